#include "core/map/file_map.h"

#include <algorithm>
#include <cmath>

namespace quib {

namespace {

// The first byte of row `row`: q * row plus the remainder's share, without a product that could
// leave TFileOffset (the remainder is below `rows`, and so is `row`).
TFileOffset RowStart(TFileOffset fileLength, std::int32_t rows, std::int32_t row) {
  const TFileOffset quotient = fileLength / rows;
  const TFileOffset remainder = fileLength % rows;
  return quotient * row + remainder * row / rows;
}

// Spreads the bits of a slot's offset over the whole word, so that neighbouring slots take their
// samples at unrelated places (splitmix64's finaliser).
std::uint64_t Mixed(std::uint64_t value) {
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

TMapRow Classify(std::uint64_t total, std::uint64_t zeros, std::uint64_t text,
                 const TByteCounts& histogram) {
  if (total == 0) return {};
  const double entropy = histogram.Entropy();
  const auto row = [entropy](TMapClass kind) { return TMapRow{kind, static_cast<float>(entropy)}; };
  if (zeros == total) return row(TMapClass::Zeros);
  if (text * 10 >= total * 9) return row(TMapClass::Text);
  // A few bytes can never reach 8 bits: a row of 16 different bytes is as spread as it can be,
  // and a few hundred random bytes repeat some values by chance.
  const double most =
      std::log2(static_cast<double>(std::min<std::uint64_t>(histogram.Total(), 256)));
  if (entropy >= std::min(0.9 * 8, 0.85 * most)) return row(TMapClass::HighEntropy);
  return row(TMapClass::LowEntropy);
}

}  // namespace

void TRowCounts::Add(TFileOffset offset, const std::uint8_t* bytes, std::size_t count,
                     bool sampled) {
  const TZerosAndText found = CountZerosAndText(bytes, count);
  zeros_ += found.Zeros;
  text_ += found.Text;
  total_ += count;
  if (!sampled) {
    histogram_.Add(bytes, count);
    return;
  }
  for (std::size_t slot = 0; slot < count; slot += MapSampleSlot) {
    const std::size_t length = std::min(MapSampleSlot, count - slot);
    const std::size_t piece = length / MapSampleShare;
    if (piece == 0) continue;
    const std::uint64_t at = static_cast<std::uint64_t>(offset) + slot;
    // The hash's top half scaled into the slot, without a division. The piece wraps round to the
    // slot's start, so that every byte of the slot is as likely to be taken as any other.
    const auto place = static_cast<std::size_t>((Mixed(at) >> 32) * length >> 32);
    const std::size_t first = std::min(piece, length - place);
    histogram_.Add(bytes + slot + place, first);
    histogram_.Add(bytes + slot, piece - first);
  }
}

TMapRow ClassifyCounts(const TByteCounts& counts) {
  std::uint64_t text = 0;
  for (std::size_t v = 0; v < 256; ++v) {
    if (IsTextByte(v)) text += counts.Count(static_cast<std::uint8_t>(v));
  }
  return Classify(counts.Total(), counts.Count(0), text, counts);
}

TMapRow ClassifyRow(const TRowCounts& counts) {
  return Classify(counts.Total(), counts.Zeros(), counts.Text(), counts.Histogram());
}

std::int32_t MapRowCount(TFileOffset fileLength, std::int32_t pixels) {
  if (fileLength <= 0 || pixels <= 0) return 0;
  const std::int32_t rows = std::min(pixels, MapMaxRows);
  // Below MapMaxRows, so the file's length fits a row count here.
  if (fileLength < rows) return static_cast<std::int32_t>(fileLength);
  return rows;
}

TFileSpan MapRowSpan(TFileOffset fileLength, std::int32_t rows, std::int32_t row) {
  if (rows <= 0 || row < 0 || row >= rows || fileLength <= 0) return {};
  const TFileOffset start = RowStart(fileLength, rows, row);
  const TFileOffset end = row + 1 == rows ? fileLength : RowStart(fileLength, rows, row + 1);
  return {start, end - start};
}

std::int32_t MapRowOf(TFileOffset fileLength, std::int32_t rows, TFileOffset offset) {
  if (rows <= 0 || fileLength <= 0 || offset <= 0) return 0;
  if (offset >= fileLength) return rows - 1;
  // The last row that starts at or before `offset`.
  std::int32_t low = 0;
  std::int32_t high = rows - 1;
  while (low < high) {
    const std::int32_t mid = low + (high - low + 1) / 2;
    if (RowStart(fileLength, rows, mid) <= offset) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

std::vector<TFileSpan> MapRowSamples(TFileOffset fileLength, std::int32_t rows, std::int32_t row) {
  const TFileSpan span = MapRowSpan(fileLength, rows, row);
  if (span.Length == 0) return {};
  if (fileLength <= MapFullReadLimit) return {span};
  constexpr TFileOffset Unit = 4096;
  const TFileOffset share = std::max(MapSampleMinimum, MapFullReadLimit / rows) / Unit * Unit;
  if (span.Length <= share) return {span};
  // The pieces fill the share exactly: it is k units, and they are k of one unit, or 256 of
  // 16 k bytes.
  const std::int32_t pieces =
      static_cast<std::int32_t>(std::min<TFileOffset>(share / Unit, MapMaxPieces));
  const TFileOffset piece = share / pieces;
  const TFileOffset room = span.Length - piece;
  const TFileOffset step = room / (pieces - 1);
  const TFileOffset extra = room % (pieces - 1);
  std::vector<TFileSpan> samples;
  samples.reserve(static_cast<std::size_t>(pieces));
  for (std::int32_t i = 0; i < pieces; ++i) {
    samples.push_back({span.Offset + step * i + extra * i / (pieces - 1), piece});
  }
  return samples;
}

TRowRange MapRowsTouched(TFileOffset fileLength, std::int32_t rows, TFileOffset offset,
                         TFileOffset length) {
  if (rows <= 0 || length <= 0 || offset >= fileLength) return {};
  if (offset < 0 && length <= -offset) return {};
  const TFileOffset first = std::max<TFileOffset>(offset, 0);
  // The last byte inside the file, without offset + length ever leaving TFileOffset.
  const TFileOffset last =
      (offset >= 0 && length > fileLength - offset) || (offset < 0 && offset + length > fileLength)
          ? fileLength - 1
          : offset + length - 1;
  return {MapRowOf(fileLength, rows, first), MapRowOf(fileLength, rows, last)};
}

}  // namespace quib
