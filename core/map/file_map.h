// The map of the whole file: the file cut into rows (one a pixel of the window's strip), each
// row's bytes counted and named by what they mostly are. No threads here; map_builder.h runs it
// in the background.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/file/file_offset.h"
#include "core/map/byte_counts.h"

namespace quib {

// What a row of the map holds.
enum class TMapClass : std::uint8_t {
  Pending,      // not counted yet
  Zeros,        // every byte read is 0
  Text,         // mostly printable ASCII, tabs and line breaks
  LowEntropy,   // anything else: code, tables, structured data
  HighEntropy,  // compressed or encrypted: the bytes are nearly evenly spread
  Unreadable,   // the file layer failed, or the file ended early
};

// A row as the strip shows it.
struct TMapRow {
  TMapClass Class = TMapClass::Pending;
  float Entropy = 0;  // bits per byte, 0 to 8, of the bytes read
  bool operator==(const TMapRow&) const = default;
};

// A run of the file: its first byte and its length, in bytes.
struct TFileSpan {
  TFileOffset Offset = 0;
  TFileOffset Length = 0;
  bool operator==(const TFileSpan&) const = default;
};

// The rows as they stand, for the window to draw.
struct TMapSnapshot {
  std::vector<TMapRow> Rows;
  TFileOffset FileLength = 0;
  bool Complete = false;  // every row counted, none waits to be counted again
};

// Up to this length every byte of the file is read; above it each row is sampled.
inline constexpr TFileOffset MapFullReadLimit = TFileOffset{1} << 30;
// The least a sampled row reads, in bytes.
inline constexpr TFileOffset MapSampleMinimum = 64 * 1024;
// A sampled row reads this many pieces at least, and at most MapMaxPieces, evenly spread.
inline constexpr std::int32_t MapMinPieces = 16;
inline constexpr std::int32_t MapMaxPieces = 256;
// The most rows a map has; a taller strip shows each row on several pixels.
inline constexpr std::int32_t MapMaxRows = 8192;

// A row whose reads come to at least this many bytes takes the entropy of a sample of them.
inline constexpr TFileOffset MapEntropySampleFrom = 256 * 1024;
// The sample: from each slot of this many bytes of a read, one run of a sixteenth of them.
inline constexpr std::size_t MapSampleSlot = 1024;
inline constexpr std::size_t MapSampleShare = 16;

// What a row's reads found: the zeros and the text among every byte, and the 256 values of the
// bytes the entropy is taken from.
//
// A sampled row's histogram takes, from each MapSampleSlot bytes of a read, one run of
// 1/MapSampleShare of them, starting where a hash of the slot's file offset says and wrapping
// round to the slot's start: every byte is as likely to be taken, and the places do not follow
// the data's own period. The row's entropy is the sample's: below the whole row's by about
// (k - 1) / (2 n ln 2) bits for k values among n sampled bytes (at most 0.011 bits for the
// 16 KiB of the shortest sampled row, 0.003 for the 64 KiB of a row of 1 MiB), give or take a
// spread that data in runs of a few hundred bytes widens to a tenth of a bit; the tests hold the
// difference within 0.15 bits on such fixtures, and their classes the same, far from the
// 7.2 bits that part high entropy from low. Zeros and text are counted over every byte, so those
// classes are exact.
class TRowCounts {
 public:
  // Adds `bytes[0, count)`, read at file offset `offset`; with `sampled` the histogram takes the
  // sample above, else every byte.
  void Add(TFileOffset offset, const std::uint8_t* bytes, std::size_t count, bool sampled);
  [[nodiscard]] std::uint64_t Total() const { return total_; }
  [[nodiscard]] std::uint64_t Zeros() const { return zeros_; }
  [[nodiscard]] std::uint64_t Text() const { return text_; }
  // The bytes the entropy is taken from.
  [[nodiscard]] const TByteCounts& Histogram() const { return histogram_; }

 private:
  TByteCounts histogram_;
  std::uint64_t total_ = 0;
  std::uint64_t zeros_ = 0;
  std::uint64_t text_ = 0;
};

// Whether a row whose reads come to `bytesRead` bytes takes a sample for its entropy.
constexpr bool MapRowIsSampled(TFileOffset bytesRead) {
  return bytesRead >= MapEntropySampleFrom;
}

// The row the counts describe: Zeros when every byte is 0, Text when at least nine in ten are
// printable ASCII, tab, CR or LF, HighEntropy when the entropy reaches 7.2 bits, or 85 in 100 of
// the most that so few bytes can have (log2 of their count), LowEntropy otherwise; Pending for
// none.
TMapRow ClassifyCounts(const TByteCounts& counts);
// The same of a row's counts, its entropy that of its histogram.
TMapRow ClassifyRow(const TRowCounts& counts);

// How many rows a map of `fileLength` bytes has for a strip `pixels` high: one a pixel, at most
// MapMaxRows, never more than the file has bytes; 0 for an empty file or no pixels.
std::int32_t MapRowCount(TFileOffset fileLength, std::int32_t pixels);

// The bytes row `row` of `rows` stands for: the file cut into `rows` runs whose lengths differ
// by at most one byte. An empty span for a row outside [0, rows).
TFileSpan MapRowSpan(TFileOffset fileLength, std::int32_t rows, std::int32_t row);

// The row whose span holds `offset`, clamped into [0, rows - 1]; 0 without rows.
std::int32_t MapRowOf(TFileOffset fileLength, std::int32_t rows, TFileOffset offset);

// The runs a row reads, in order and inside its span: the whole span up to MapFullReadLimit of
// file, or where the row is no longer than its share of MapFullReadLimit (at least
// MapSampleMinimum); otherwise that share in evenly spread pieces, the first at the row's start
// and the last ending at its end.
std::vector<TFileSpan> MapRowSamples(TFileOffset fileLength, std::int32_t rows, std::int32_t row);

// The rows of `rows` that any byte of [offset, offset + length) lies in: [first, last], or an
// empty range (first > last) for no byte of the file.
struct TRowRange {
  std::int32_t First = 0;
  std::int32_t Last = -1;
};
TRowRange MapRowsTouched(TFileOffset fileLength, std::int32_t rows, TFileOffset offset,
                         TFileOffset length);

}  // namespace quib
