// The map of the whole file: the file cut into rows (one a pixel of the window's strip), each
// row's bytes counted and named by what they mostly are. No threads here; map_builder.h runs it
// in the background.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/file/file_offset.h"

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

// The counts of the 256 byte values of what a row read.
class TByteCounts {
 public:
  // Adds every byte of `bytes[0, count)`.
  void Add(const std::uint8_t* bytes, std::size_t count);
  // How many bytes were added.
  [[nodiscard]] std::uint64_t Total() const { return total_; }
  // How many of them had the value `byte`.
  [[nodiscard]] std::uint64_t Count(std::uint8_t byte) const { return counts_[byte]; }
  // The Shannon entropy of the counts in bits per byte (0 to 8); 0 with nothing added.
  [[nodiscard]] double Entropy() const;

 private:
  std::array<std::uint64_t, 256> counts_{};
  std::uint64_t total_ = 0;
};

// The row the counts describe: Zeros when every byte is 0, Text when at least nine in ten are
// printable ASCII, tab, CR or LF, HighEntropy when the entropy reaches 7.2 bits, or 85 in 100 of
// the most that so few bytes can have (log2 of their count), LowEntropy otherwise; Pending for
// none.
TMapRow ClassifyCounts(const TByteCounts& counts);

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
