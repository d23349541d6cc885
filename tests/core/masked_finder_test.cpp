// Tests for core/search/masked_finder: the first and the last match of patterns with wildcards,
// half-bytes and letters in either case, each against a plain scan position by position, and
// the work on data made to defeat the filter staying linear in the block.
#include "core/search/masked_finder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/text/byte_pattern.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;

TFileOffset PlainFirst(const Bytes& data, const TBytePattern& pattern) {
  const TFileOffset m = pattern.Length();
  for (TFileOffset p = 0; m >= 1 && p + m <= std::ssize(data); ++p) {
    if (pattern.Matches(data.data() + p)) return p;
  }
  return -1;
}

TFileOffset PlainLast(const Bytes& data, const TBytePattern& pattern) {
  const TFileOffset m = pattern.Length();
  for (auto p = static_cast<TFileOffset>(std::ssize(data)) - m; m >= 1 && p >= 0; --p) {
    if (pattern.Matches(data.data() + p)) return p;
  }
  return -1;
}

Bytes Hex(const std::string& text) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 3) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

struct Case {
  const char* name;
  const char* data;     // hex, "XX " a byte
  const char* pattern;  // as typed in Search(Hex)
  TFileOffset first;
  TFileOffset last;
};

const Case Cases[] = {
    {"WildcardInTheMiddle", "4D 5A 90 00 50 45 4D 5A 00 00 50 45 ", "4D 5A ?? ?? 50 45", 0, 6},
    {"WildcardFirst", "01 02 03 01 02 03 ", "?? 02", 0, 3},
    {"WildcardLast", "01 02 03 01 02 03 ", "03 ??", 2, 2},
    {"AllWildcards", "01 02 03 04 ", "?? ??", 0, 2},
    {"AllWildcardsLongerThanData", "01 02 ", "?? ?? ??", -1, -1},
    {"HighHalfFixed", "3F 41 4F 50 ", "4?", 1, 2},
    {"LowHalfFixed", "1F 2E 3F 4F ", "?F", 0, 3},
    {"HalvesBeside", "12 34 1A B4 ", "1? ?4", 0, 2},
    {"NoneAtAll", "00 11 22 33 ", "11 ?? 00", -1, -1},
    {"MatchEndsAtTheLastByte", "00 00 00 AA BB ", "?? AA BB", 2, 2},
    {"RepetitiveData", "61 61 61 61 61 61 62 61 61 61 62 ", "61 61 ?? 62", 3, 7},
};

class MaskedFinderCases : public ::testing::TestWithParam<Case> {};

TEST_P(MaskedFinderCases, FirstAndLastMatchAsAPlainScanFindsThem) {
  const Case& c = GetParam();
  const Bytes data = Hex(c.data);
  const TBytePattern pattern = HexToBytePattern(c.pattern, 4096);
  const TMaskedFinder finder(pattern);
  const auto n = static_cast<TFileOffset>(data.size());
  EXPECT_EQ(finder.FindFirst(data.data(), n), c.first);
  EXPECT_EQ(finder.FindLast(data.data(), n), c.last);
  EXPECT_EQ(PlainFirst(data, pattern), c.first);
  EXPECT_EQ(PlainLast(data, pattern), c.last);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, MaskedFinderCases, ::testing::ValuesIn(Cases), CaseName);

// Random patterns over a small alphabet, so that matches and near misses are many; lengths
// around one shift-and word and past it, every kind of position.
TEST(MaskedFinder, RandomPatternsAgreeWithAPlainScanBothWays) {
  std::mt19937 random(27);
  for (int round = 0; round < 600; ++round) {
    const int length = static_cast<int>(random() % 300);
    Bytes data(static_cast<std::size_t>(length));
    for (auto& b : data) b = static_cast<std::uint8_t>(0x40 + random() % 3);
    const int m = 1 + static_cast<int>(random() % (round % 3 == 0 ? 140 : 6));
    TBytePattern pattern;
    for (int k = 0; k < m; ++k) {
      switch (random() % 5) {
        case 0:
          pattern.AddMasked(0, 0);
          break;
        case 1:
          pattern.AddMasked(0x40, 0xF0);
          break;
        case 2:
          pattern.AddMasked(0x01, 0x0F);
          break;
        default:
          pattern.AddByte(static_cast<std::uint8_t>(0x40 + random() % 3));
          break;
      }
    }
    // A planted match, so that long patterns are found as well as missed.
    if (length >= m && random() % 2 == 0) {
      const auto at = static_cast<std::size_t>(random() % static_cast<unsigned>(length - m + 1));
      for (int k = 0; k < m; ++k) {
        for (unsigned b = 0; b < 256; ++b) {
          if (pattern.At(k).test(b)) {
            data[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(b);
            break;
          }
        }
      }
    }
    const TMaskedFinder finder(pattern);
    SCOPED_TRACE("round " + std::to_string(round) + ", m " + std::to_string(m));
    ASSERT_EQ(finder.FindFirst(data.data(), length), PlainFirst(data, pattern));
    ASSERT_EQ(finder.FindLast(data.data(), length), PlainLast(data, pattern));
  }
}

// A block of 61s with a pattern whose exact run (61 61) lies everywhere and whose whole lies
// nowhere: each check would cost the pattern's length, m times the block in all. The finder's
// work stays within a few steps a byte.
TEST(MaskedFinder, WorkOnDataThatDefeatsTheFilterStaysLinear) {
  const TFileOffset n = 1 << 20;
  const Bytes data(static_cast<std::size_t>(n), 0x61);
  struct Adversary {
    const char* pattern;
  };
  const Adversary adversaries[] = {
      {"61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 ?? 62"},
      {"62 ?? 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61"},
      {"6? 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 "
       "61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 "
       "61 61 61 61 61 61 61 61 ?2"},
  };
  for (const Adversary& a : adversaries) {
    SCOPED_TRACE(a.pattern);
    const TMaskedFinder finder(HexToBytePattern(a.pattern, 4096));
    TFindWork forward;
    TFindWork backward;
    EXPECT_EQ(finder.FindFirst(data.data(), n, &forward), -1);
    EXPECT_EQ(finder.FindLast(data.data(), n, &backward), -1);
    // Two words a byte for the 70-position pattern, and the filter's allowance.
    EXPECT_LE(forward.Total(), 6 * std::int64_t{n} + FilterWorkAllowance);
    EXPECT_LE(backward.Total(), 6 * std::int64_t{n} + FilterWorkAllowance);
  }
}

}  // namespace
}  // namespace quib
