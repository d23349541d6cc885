/*
 * Checks the map that divides a file into rows and gives each a class and an entropy. The tests
 * cover a row's whole course: MapRowCount and MapRowSpan cut the file, MapRowSamples picks the
 * bytes to read, the counters add them up, and ClassifyCounts or ClassifyRow turns the counts into
 * a TMapRow. Small generators make bytes from a pattern, a fixed seed or a counter, so that the
 * expected entropy can be worked out, and the fast counts are held against plain loops. The last
 * test goes from an edit back to the rows it touches.
 */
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

// The last copy of unit is cut short when length is no multiple of its size. An empty unit with a
// length above 0 would divide by zero.
std::vector<std::uint8_t> Repeat(const std::string& unit, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<std::uint8_t>(unit[i % unit.size()]);
  return bytes;
}

// The same seed gives the same bytes in each run, since the C++ standard fixes the output of
// mt19937. The narrow entropy bounds below rely on that.
std::vector<std::uint8_t> Random(std::size_t length, unsigned seed) {
  std::mt19937 engine(seed);
  std::vector<std::uint8_t> bytes(length);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(engine() & 0xFF);
  return bytes;
}

// Gives up to 256 different values in near-equal numbers. When period divides length, the entropy
// is exactly log2(period): 4 bits for 16, 8 bits for 256.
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
  // One such byte in 4096 rules out Zeros, though the entropy is only about 0.003 bits.
  oneNonZero[100] = 1;
  std::vector<std::uint8_t> textWithBinary = Repeat("plain words, ", 4096);
  // This turns 512 of the 4096 bytes into 0x01, which leaves 87.5 percent text, too little for the
  // class Text.
  for (std::size_t i = 0; i < textWithBinary.size(); i += 8) textWithBinary[i] = 0x01;
  std::vector<std::uint8_t> lines = Repeat("line one\tcol\r\n", 4000);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    TMapClass expected;
    // Bits per byte. Entropy alone does not settle the class: sixteen values over 65536 bytes and
    // sixteen different bytes both have 4 bits, yet the second is HighEntropy, because a row of 16
    // bytes can have no more.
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
         // Zero fills a little over half the row and adds about 0.5 bits. The 255 other values,
         // each near 1/512 of it, add 255 * 9 / 512, about 4.48 bits, so the sum is close to 4.98.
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
    // The margin of 1e-4 lets cases whose two bounds are equal, such as 4 and 4, pass in spite of
    // rounding.
    EXPECT_GE(row.Entropy, c.entropyLow - 1e-4);
    EXPECT_LE(row.Entropy, c.entropyHigh + 1e-4);
  }
}

TEST(FileMapTest, NothingCountedIsPending) {
  // With a total of zero there are no shares to work out an entropy from, so the result must equal
  // a default-constructed row.
  EXPECT_EQ(ClassifyCounts(TByteCounts{}), TMapRow{});
}

TEST(FileMapTest, CountsAddUpAcrossCalls) {
  const auto bytes = Random(10007, 11);
  TByteCounts whole;
  whole.Add(bytes.data(), bytes.size());
  TByteCounts parts;
  // The cuts at 3 and 5003 make the later calls start at odd offsets; no byte may be lost or
  // counted twice at a cut.
  parts.Add(bytes.data(), 3);
  parts.Add(bytes.data() + 3, 5000);
  parts.Add(bytes.data() + 5003, bytes.size() - 5003);
  std::vector<std::uint64_t> plain(256, 0);
  for (const std::uint8_t b : bytes) ++plain[b];
  ASSERT_EQ(parts.Total(), bytes.size());
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int v = 0; v < 256; ++v) {
    const auto value = static_cast<std::uint8_t>(v);
    EXPECT_EQ(whole.Count(value), plain[value]) << v;
    EXPECT_EQ(parts.Count(value), plain[value]) << v;
  }
}

TEST(FileMapTest, ZerosAndTextAreThoseOfAPlainCount) {
  std::vector<std::uint8_t> edges;  // each side of every boundary of the text's ranges
  for (const int v :
       {0x00, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xA0, 0xFF})
    edges.push_back(static_cast<std::uint8_t>(v));
  const struct {
    const char* name;
    std::vector<std::uint8_t> unit;
  } fills[] = {{"zeros", {0}}, {"spaces", {0x20}}, {"FF", {0xFF}}, {"edges", edges}};
  // Lengths about the vector loop's width, and runs long enough to fill a lane's count.
  for (const std::size_t length :
       {0UL, 1UL, 31UL, 32UL, 33UL, 32UL * 127, 32UL * 127 + 1, 32UL * 300 + 7, 100000UL}) {
    for (const auto& fill : fills) {
      SCOPED_TRACE(std::string(fill.name) + ", " + std::to_string(length) + " bytes");
      std::vector<std::uint8_t> bytes(length);
      // A fill of one value hits each position alike: over 32 * 300 + 7 zeros, each of 32 columns
      // sees at least 300 matches, more than eight bits can hold.
      for (std::size_t i = 0; i < length; ++i) bytes[i] = fill.unit[i % fill.unit.size()];
      std::uint64_t zeros = 0;
      std::uint64_t text = 0;
      for (const std::uint8_t b : bytes) {
        zeros += b == 0 ? 1U : 0U;
        // The conditional operator binds more loosely than ||, so the whole chain is its condition
        // and a byte adds 1 at most.
        text += (b >= 0x20 && b <= 0x7E) || b == 0x09 || b == 0x0A || b == 0x0D ? 1U : 0U;
      }
      for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "sixteen at a time");
        const TZerosAndText counted = CountZerosAndTextOn(wide, bytes.data(), bytes.size());
        EXPECT_EQ(counted.Zeros, zeros);
        EXPECT_EQ(counted.Text, text);
      }
    }
  }
}

// A long row counted as the map counts it: zeros and text over every byte, the entropy over the
// sample, in the builder's 64 KiB reads from file offset `offset`.
TRowCounts SampledRow(const std::vector<std::uint8_t>& bytes, TFileOffset offset) {
  const bool sampled = MapRowIsSampled(static_cast<TFileOffset>(bytes.size()));
  EXPECT_TRUE(sampled);
  TRowCounts counts;
  for (std::size_t at = 0; at < bytes.size(); at += 65536) {
    const std::size_t count = std::min<std::size_t>(65536, bytes.size() - at);
    // Each piece goes in with its own file offset, not its offset in the row. A row of 256 KiB
    // arrives in four calls.
    counts.Add(offset + static_cast<TFileOffset>(at), bytes.data() + at, count, sampled);
  }
  return counts;
}

TEST(FileMapTest, ALongRowsSampledEntropyClassesItAsAFullCountDoes) {
  constexpr std::size_t Short = std::size_t{256} * 1024;  // the shortest row that is sampled
  constexpr std::size_t Long = std::size_t{1024} * 1024;  // a row of a 1 GiB file in 1000
  const auto halves = [] {
    auto b = Random(Long / 2, 3);
    b.resize(Long, 0);
    return b;
  };
  // 16 random bytes and 32 zeros a record.
  const auto records = [] {
    // Zeros end up as slightly more than two thirds of the row, since some random bytes are zero
    // too; the entropy is near 3.57 bits.
    auto b = Random(Long, 9);
    for (std::size_t i = 0; i < b.size(); ++i)
      if (i % 48 >= 16) b[i] = 0;
    return b;
  };
  // 256 random bytes at the start of every 4 KiB, AA elsewhere: a sample taken at one place of
  // each slot would see only one of the two.
  const auto slotAligned = [] {
    auto b = Random(Long, 13);
    for (std::size_t i = 0; i < b.size(); ++i)
      if (i % 4096 >= 256) b[i] = 0xAA;
    return b;
  };
  // One byte that is not zero, which a sample would most likely miss.
  const auto lastNotZero = [] {
    std::vector<std::uint8_t> b(Short, 0);
    // The class has to come from the zeros counted over the whole row, 262143 of 262144: a
    // histogram without this byte would look like that of a row of zeros.
    b.back() = 0x41;
    return b;
  };
  // Text, then 12 in 100 bytes from 80 up: no longer nine in ten text.
  const auto textThenBinary = [] {
    auto b = Repeat("Counting every byte of a row. ", Long);
    // The last 125829 of 1048576 bytes take values 0x80 to 0xFF, none of them text, so about 88
    // percent of the row is still text.
    for (std::size_t i = Long - Long * 12 / 100; i < Long; ++i)
      b[i] = static_cast<std::uint8_t>(0x80 + i % 128);
    return b;
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    TMapClass expected;
  } cases[] = {
      {"random, shortest sampled row", Random(Short, 1), TMapClass::HighEntropy},
      {"random", Random(Long, 2), TMapClass::HighEntropy},
      {"every value in turn", Counting(Long, 256), TMapClass::HighEntropy},
      {"text", Repeat("The quick brown fox jumps over the lazy dog.\r\n", Long), TMapClass::Text},
      {"text, one byte in eight a control byte", Repeat("plain w\x01", Short),
       TMapClass::LowEntropy},
      {"text, then 12 % high bytes", textThenBinary(), TMapClass::LowEntropy},
      {"half random, half zeros", halves(), TMapClass::LowEntropy},
      {"records", records(), TMapClass::LowEntropy},
      {"random runs at each slot's start", slotAligned(), TMapClass::LowEntropy},
      {"sixteen values repeated", Counting(Long, 16), TMapClass::LowEntropy},
      {"zeros but the last byte", lastNotZero(), TMapClass::LowEntropy},
      {"zeros", std::vector<std::uint8_t>(Short, 0), TMapClass::Zeros},
  };
  for (const auto& c : cases) {
    // The second offset lies beyond 32 bits and 3 bytes past a multiple of 4096, so the result may
    // not hang on where in the file the row starts.
    for (const TFileOffset offset : {TFileOffset{0}, TFileOffset{(TFileOffset{1} << 40) + 4099}}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset));
      TByteCounts full;
      full.Add(c.bytes.data(), c.bytes.size());
      const TRowCounts sampled = SampledRow(c.bytes, offset);
      EXPECT_EQ(sampled.Total(), full.Total());
      EXPECT_EQ(sampled.Zeros(), full.Count(0));
      std::uint64_t text = 0;
      for (const std::uint8_t b : c.bytes) text += IsTextByte(b) ? 1U : 0U;
      EXPECT_EQ(sampled.Text(), text);
      // The sample is a sixteenth of the row.
      EXPECT_EQ(sampled.Histogram().Total(), full.Total() / MapSampleShare);
      const TMapRow fromSample = ClassifyRow(sampled);
      const TMapRow fromAll = ClassifyCounts(full);
      EXPECT_EQ(fromAll.Class, c.expected);
      // Both classes are compared with the expected one, so the two counts cannot pass by being
      // wrong in the same way.
      EXPECT_EQ(fromSample.Class, c.expected);
      EXPECT_NEAR(fromSample.Entropy, fromAll.Entropy, 0.15);
    }
  }
}

// A short row's histogram takes every byte, so its entropy is the full count's.
TEST(FileMapTest, AShortRowsEntropyIsTheFullCounts) {
  const auto bytes = Random(MapEntropySampleFrom - 1, 17);
  // One byte below the threshold must count as unsampled, or the false given to Add below would
  // contradict MapRowIsSampled.
  ASSERT_FALSE(MapRowIsSampled(static_cast<TFileOffset>(bytes.size())));
  TRowCounts row;
  row.Add(0, bytes.data(), bytes.size(), false);
  TByteCounts full;
  full.Add(bytes.data(), bytes.size());
  EXPECT_EQ(row.Histogram().Values(), full.Values());
  EXPECT_EQ(ClassifyRow(row), ClassifyCounts(full));
}

// The lengths a map is made of: tiny files, lengths that do not divide, the largest a file
// offset holds (up to 1 TiB, as far as TFileOffset reaches).
std::vector<TFileOffset> Lengths() {
  // The minimum is taken in 64 bits before the cast, so the result fits either way: a 32-bit
  // TFileOffset would give its own maximum, a 64-bit one gives 2^40.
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
      // No row may be empty, so a file of 15 bytes gets at most 15 rows even with 600 pixels.
      ASSERT_LE(TFileOffset{rows}, length);
      TFileOffset next = 0;
      TFileOffset shortest = length;
      TFileOffset longest = 0;
      for (std::int32_t row = 0; row < rows; ++row) {
        const TFileSpan span = MapRowSpan(length, rows, row);
        // Each row must start where the one before it ended, which leaves no gap or overlap. Cut
        // into 7 rows, 1000 bytes make six rows of 143 and one of 142, within the one byte of
        // difference allowed below.
        ASSERT_EQ(span.Offset, next) << row;
        ASSERT_GE(span.Length, 1) << row;
        shortest = std::min(shortest, span.Length);
        longest = std::max(longest, span.Length);
        // MapRowOf must undo MapRowSpan at the first and last byte of a row, where a rounding
        // error would show.
        ASSERT_EQ(MapRowOf(length, rows, span.Offset), row);
        ASSERT_EQ(MapRowOf(length, rows, span.Offset + span.Length - 1), row);
        next = span.Offset + span.Length;
      }
      EXPECT_EQ(next, length);
      EXPECT_LE(longest - shortest, 1);
      // A row number outside 0 to rows - 1 gives a default span, while MapRowOf below moves an
      // offset outside the file to the nearest row.
      EXPECT_EQ(MapRowSpan(length, rows, rows), TFileSpan{});
      EXPECT_EQ(MapRowSpan(length, rows, -1), TFileSpan{});
      EXPECT_EQ(MapRowOf(length, rows, -5), 0);
      EXPECT_EQ(MapRowOf(length, rows, length), rows - 1);
    }
  }
  // No bytes or no pixels means no rows. These cases stand apart because the loop above requires
  // at least one row.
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
          // Comparing with the room left after the piece's start avoids adding a length not yet
          // checked to an offset near the type's limit.
          ASSERT_LE(samples[i].Length, span.Offset + span.Length - samples[i].Offset);
          if (i > 0) {
            ASSERT_GE(samples[i].Offset, samples[i - 1].Offset + samples[i - 1].Length);
          }
          rowRead += samples[i].Length;
        }
        read += rowRead;
        if (length <= MapFullReadLimit) {
          // Within the limit a row is read whole as one piece, so the sampling rules below do not
          // apply.
          ASSERT_EQ(samples, std::vector<TFileSpan>{span});
          continue;
        }
        // A row shorter than MapSampleMinimum cannot supply that many bytes; reading all of it is
        // enough.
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
          // At least two pieces are left here, since none and one were dealt with above, so there
          // is a gap to measure and both extremes get set.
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
        // Row lengths differ by at most one byte, so either each row can supply the minimum, which
        // gives rows * MapSampleMinimum, or none is longer than it and the whole file is read.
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
    // First and last row touched; 0 and -1 mean none, so a loop from first to last does nothing.
    // Bytes 99 and 100 touch rows 0 and 1. An edit at -50 of 60 bytes keeps bytes 0 to 9, hence
    // row 0, but one of 50 bytes ends before the file starts.
    std::int32_t first, last;
  } cases[] = {
      {0, 1, 0, 0},     {99, 2, 0, 1},   {150, 4096, 1, 9},
      {999, 1, 9, 9},   {-50, 60, 0, 0}, {-50, 50, 0, -1},
      {1000, 5, 0, -1}, {500, 0, 0, -1}, {0, std::numeric_limits<TFileOffset>::max(), 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.count));
    // Edits that run past the end are clipped to the last row, even with the largest count the
    // type can hold.
    const TRowRange touched = MapRowsTouched(Length, Rows, c.offset, c.count);
    EXPECT_EQ(touched.First, c.first);
    EXPECT_EQ(touched.Last, c.last);
  }
}

}  // namespace
}  // namespace quib
