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

bool IsTextByte(std::size_t byte) {
  return (byte >= 0x20 && byte <= 0x7E) || byte == '\t' || byte == '\n' || byte == '\r';
}

}  // namespace

void TByteCounts::Add(const std::uint8_t* bytes, std::size_t count) {
  // Four tables, so that a run of equal bytes does not wait on one counter's last increment.
  std::array<std::array<std::uint32_t, 256>, 4> lanes{};
  std::size_t done = 0;
  while (done < count) {
    // Below 2^32 per lane in any one pass.
    const std::size_t pass = std::min<std::size_t>(count - done, std::size_t{1} << 30);
    const std::uint8_t* p = bytes + done;
    std::size_t i = 0;
    for (; i + 4 <= pass; i += 4) {
      ++lanes[0][p[i]];
      ++lanes[1][p[i + 1]];
      ++lanes[2][p[i + 2]];
      ++lanes[3][p[i + 3]];
    }
    for (; i < pass; ++i) ++lanes[0][p[i]];
    for (std::size_t v = 0; v < 256; ++v) {
      counts_[v] += std::uint64_t{lanes[0][v]} + lanes[1][v] + lanes[2][v] + lanes[3][v];
      lanes[0][v] = lanes[1][v] = lanes[2][v] = lanes[3][v] = 0;
    }
    done += pass;
  }
  total_ += count;
}

double TByteCounts::Entropy() const {
  if (total_ == 0) return 0;
  const double total = static_cast<double>(total_);
  double bits = 0;
  for (const std::uint64_t count : counts_) {
    if (count == 0) continue;
    const double p = static_cast<double>(count) / total;
    bits -= p * std::log2(p);
  }
  return std::clamp(bits, 0.0, 8.0);
}

TMapRow ClassifyCounts(const TByteCounts& counts) {
  const std::uint64_t total = counts.Total();
  if (total == 0) return {};
  const double entropy = counts.Entropy();
  const auto row = [entropy](TMapClass kind) { return TMapRow{kind, static_cast<float>(entropy)}; };
  if (counts.Count(0) == total) return row(TMapClass::Zeros);
  std::uint64_t text = 0;
  for (std::size_t v = 0; v < 256; ++v) {
    if (IsTextByte(v)) text += counts.Count(static_cast<std::uint8_t>(v));
  }
  if (text * 10 >= total * 9) return row(TMapClass::Text);
  // A few bytes can never reach 8 bits: a row of 16 different bytes is as spread as it can be,
  // and a few hundred random bytes repeat some values by chance.
  const double most = std::log2(static_cast<double>(std::min<std::uint64_t>(total, 256)));
  if (entropy >= std::min(0.9 * 8, 0.85 * most)) return row(TMapClass::HighEntropy);
  return row(TMapClass::LowEntropy);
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
