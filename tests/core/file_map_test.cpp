#include "core/map/file_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quib {
namespace {

std::vector<std::uint8_t> Repeat(const std::string& unit, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<std::uint8_t>(unit[i % unit.size()]);
  return bytes;
}

std::vector<std::uint8_t> Random(std::size_t length, unsigned seed) {
  std::mt19937 engine(seed);
  std::vector<std::uint8_t> bytes(length);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(engine() & 0xFF);
  return bytes;
}

std::vector<std::uint8_t> Counting(std::size_t length, std::size_t period) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i % period);
  return bytes;
}

TMapRow Classify(const std::vector<std::uint8_t>& bytes) {
  TByteCounts counts;
  counts.Add(bytes.data(), bytes.size());
  return ClassifyCounts(counts);
}

TEST(FileMapTest, ClassifiesWhatARowHolds) {
  std::vector<std::uint8_t> oneNonZero(4096, 0);
  oneNonZero[100] = 1;
  std::vector<std::uint8_t> textWithBinary = Repeat("plain words, ", 4096);
  for (std::size_t i = 0; i < textWithBinary.size(); i += 8) textWithBinary[i] = 0x01;
  std::vector<std::uint8_t> lines = Repeat("line one\tcol\r\n", 4000);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    TMapClass expected;
    double entropyLow, entropyHigh;
  } cases[] = {
      {"zeros", std::vector<std::uint8_t>(65536, 0), TMapClass::Zeros, 0, 0},
      {"one byte not zero", oneNonZero, TMapClass::LowEntropy, 0, 0.02},
      {"text", Repeat("The quick brown fox jumps over the lazy dog. ", 65536), TMapClass::Text, 3.5,
       4.6},
      {"text with tabs and line breaks", lines, TMapClass::Text, 2, 4},
      {"one byte in eight a control byte", textWithBinary, TMapClass::LowEntropy, 2, 4.5},
      {"random", Random(65536, 7), TMapClass::HighEntropy, 7.99, 8},
      {"sixteen values repeated", Counting(65536, 16), TMapClass::LowEntropy, 4, 4},
      {"every value repeated", Counting(65536, 256), TMapClass::HighEntropy, 8, 8},
      {"all FF", std::vector<std::uint8_t>(4096, 0xFF), TMapClass::LowEntropy, 0, 0},
      {"sixteen different bytes", Counting(16, 256), TMapClass::HighEntropy, 4, 4},
      // A row of a few hundred bytes, as a small file's are: chance repeats some values.
      {"221 random bytes", Random(221, 5), TMapClass::HighEntropy, 6.6, 7.8},
      {"221 bytes of 64 values", Counting(221, 64), TMapClass::LowEntropy, 5.9, 6.0},
      {"half random, half zeros",
       [] {
         auto b = Random(32768, 3);
         b.resize(65536, 0);
         return b;
       }(),
       TMapClass::LowEntropy, 4.5, 5.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TMapRow row = Classify(c.bytes);
    EXPECT_EQ(row.Class, c.expected);
    EXPECT_GE(row.Entropy, c.entropyLow - 1e-4);
    EXPECT_LE(row.Entropy, c.entropyHigh + 1e-4);
  }
}

TEST(FileMapTest, NothingCountedIsPending) {
  EXPECT_EQ(ClassifyCounts(TByteCounts{}), TMapRow{});
}

TEST(FileMapTest, CountsAddUpAcrossCalls) {
  const auto bytes = Random(10007, 11);
  TByteCounts whole;
  whole.Add(bytes.data(), bytes.size());
  TByteCounts parts;
  parts.Add(bytes.data(), 3);
  parts.Add(bytes.data() + 3, 5000);
  parts.Add(bytes.data() + 5003, bytes.size() - 5003);
  std::vector<std::uint64_t> plain(256, 0);
  for (const std::uint8_t b : bytes) ++plain[b];
  ASSERT_EQ(parts.Total(), bytes.size());
  for (int v = 0; v < 256; ++v) {
    const auto value = static_cast<std::uint8_t>(v);
    EXPECT_EQ(whole.Count(value), plain[value]) << v;
    EXPECT_EQ(parts.Count(value), plain[value]) << v;
  }
}

// The lengths a map is made of: tiny files, lengths that do not divide, the largest a file
// offset holds (up to 1 TiB, as far as TFileOffset reaches).
std::vector<TFileOffset> Lengths() {
  const auto largest = static_cast<TFileOffset>(
      std::min<std::int64_t>(std::numeric_limits<TFileOffset>::max(), std::int64_t{1} << 40));
  return {1, 15, 16, 1000, 4097, MapFullReadLimit, MapFullReadLimit + 1, largest};
}

TEST(FileMapTest, RowsCutTheFileIntoEvenRunsAndFindTheirOffsets) {
  for (const TFileOffset length : Lengths()) {
    for (const std::int32_t pixels : {1, 7, 600, MapMaxRows, MapMaxRows + 1000}) {
      SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(pixels) + " pixels");
      const std::int32_t rows = MapRowCount(length, pixels);
      ASSERT_GE(rows, 1);
      ASSERT_LE(rows, std::min(pixels, MapMaxRows));
      ASSERT_LE(TFileOffset{rows}, length);
      TFileOffset next = 0;
      TFileOffset shortest = length;
      TFileOffset longest = 0;
      for (std::int32_t row = 0; row < rows; ++row) {
        const TFileSpan span = MapRowSpan(length, rows, row);
        ASSERT_EQ(span.Offset, next) << row;
        ASSERT_GE(span.Length, 1) << row;
        shortest = std::min(shortest, span.Length);
        longest = std::max(longest, span.Length);
        ASSERT_EQ(MapRowOf(length, rows, span.Offset), row);
        ASSERT_EQ(MapRowOf(length, rows, span.Offset + span.Length - 1), row);
        next = span.Offset + span.Length;
      }
      EXPECT_EQ(next, length);
      EXPECT_LE(longest - shortest, 1);
      EXPECT_EQ(MapRowSpan(length, rows, rows), TFileSpan{});
      EXPECT_EQ(MapRowSpan(length, rows, -1), TFileSpan{});
      EXPECT_EQ(MapRowOf(length, rows, -5), 0);
      EXPECT_EQ(MapRowOf(length, rows, length), rows - 1);
    }
  }
  EXPECT_EQ(MapRowCount(0, 600), 0);
  EXPECT_EQ(MapRowCount(1000, 0), 0);
}

TEST(FileMapTest, UpToTheLimitEveryByteIsReadAboveItAnEvenSampleOfEachRow) {
  for (const TFileOffset length : Lengths()) {
    for (const std::int32_t pixels : {1, 7, 600, MapMaxRows}) {
      SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(pixels) + " pixels");
      const std::int32_t rows = MapRowCount(length, pixels);
      std::int64_t read = 0;
      for (std::int32_t row = 0; row < rows; ++row) {
        const TFileSpan span = MapRowSpan(length, rows, row);
        const std::vector<TFileSpan> samples = MapRowSamples(length, rows, row);
        ASSERT_FALSE(samples.empty());
        TFileOffset rowRead = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
          ASSERT_GE(samples[i].Offset, span.Offset);
          ASSERT_LE(samples[i].Length, span.Offset + span.Length - samples[i].Offset);
          if (i > 0) {
            ASSERT_GE(samples[i].Offset, samples[i - 1].Offset + samples[i - 1].Length);
          }
          rowRead += samples[i].Length;
        }
        read += rowRead;
        if (length <= MapFullReadLimit) {
          ASSERT_EQ(samples, std::vector<TFileSpan>{span});
          continue;
        }
        ASSERT_GE(rowRead, std::min(span.Length, MapSampleMinimum));
        if (samples.size() == 1) {
          ASSERT_EQ(samples[0], span);
          continue;
        }
        ASSERT_GE(samples.size(), static_cast<std::size_t>(MapMinPieces));
        ASSERT_LE(samples.size(), static_cast<std::size_t>(MapMaxPieces));
        EXPECT_EQ(samples.front().Offset, span.Offset);
        EXPECT_EQ(samples.back().Offset + samples.back().Length, span.Offset + span.Length);
        // Evenly spread: the gaps between the pieces' starts differ by at most one byte.
        TFileOffset smallest = span.Length;
        TFileOffset largest = 0;
        for (std::size_t i = 1; i < samples.size(); ++i) {
          const TFileOffset gap = samples[i].Offset - samples[i - 1].Offset;
          smallest = std::min(smallest, gap);
          largest = std::max(largest, gap);
        }
        EXPECT_LE(largest - smallest, 1);
      }
      if (length <= MapFullReadLimit) {
        EXPECT_EQ(read, length);
      } else {
        // About the limit in all, whatever the file's length.
        EXPECT_LE(read, std::int64_t{MapFullReadLimit} + std::int64_t{rows} * MapSampleMinimum);
        EXPECT_GE(read, std::min<std::int64_t>(length, std::int64_t{rows} * MapSampleMinimum));
      }
    }
  }
}

TEST(FileMapTest, AnEditTouchesTheRowsOfItsBytes) {
  constexpr TFileOffset Length = 1000;
  constexpr std::int32_t Rows = 10;  // 100 bytes each
  const struct {
    TFileOffset offset, count;
    std::int32_t first, last;
  } cases[] = {
      {0, 1, 0, 0},     {99, 2, 0, 1},   {150, 4096, 1, 9},
      {999, 1, 9, 9},   {-50, 60, 0, 0}, {-50, 50, 0, -1},
      {1000, 5, 0, -1}, {500, 0, 0, -1}, {0, std::numeric_limits<TFileOffset>::max(), 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.count));
    const TRowRange touched = MapRowsTouched(Length, Rows, c.offset, c.count);
    EXPECT_EQ(touched.First, c.first);
    EXPECT_EQ(touched.Last, c.last);
  }
}

}  // namespace
}  // namespace quib
