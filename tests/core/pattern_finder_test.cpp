// Tests for core/pattern_finder: the vectorised finder and the portable one answer the same
// cases, always with the first position, and their counted work stays linear on repetitive
// data.
#include "core/search/pattern_finder.h"

#include "core/search/pattern_finder_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A finder under test: the dispatched one (no path) or the one of a path.
struct Finder {
  const char* name;
  std::optional<TFinderPath> path;
};

void PrintTo(const Finder& finder, std::ostream* out) {
  *out << finder.name;
}

// The finders, each path explicitly; a path the processor lacks is skipped, not passed.
const Finder Finders[] = {
    {"Dispatched", std::nullopt}, {"Avx512", TFinderPath::Avx512},     {"Avx2", TFinderPath::Avx2},
    {"Sse2", TFinderPath::Sse2},  {"Portable", TFinderPath::Portable},
};

std::string FinderName(const ::testing::TestParamInfo<Finder>& param) {
  return param.param.name;
}

// Skips the test where the processor lacks the finder's path.
class FinderFixture : public ::testing::TestWithParam<Finder> {
 protected:
  void SetUp() override {
    const std::optional<TFinderPath> path = GetParam().path;
    if (path && !ProcessorHas(*path)) {
      GTEST_SKIP() << "this processor lacks the " << GetParam().name << " instructions";
    }
  }
};

std::int32_t Length(const Bytes& bytes) {
  return static_cast<std::int32_t>(bytes.size());
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes Repeat(std::uint8_t value, std::size_t count) {
  return Bytes(count, value);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes RandomBytes(std::size_t count, std::uint32_t seed, int alphabet = 256) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, alphabet - 1);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
  return bytes;
}

// The first position by the definition, for comparison.
std::int32_t Reference(const Bytes& data, const Bytes& pattern) {
  if (pattern.empty() || pattern.size() > data.size()) return -1;
  const auto hit = std::search(data.begin(), data.end(), pattern.begin(), pattern.end());
  return hit == data.end() ? -1 : static_cast<std::int32_t>(hit - data.begin());
}

// `pattern` with byte `index` changed: it passes a filter on fewer bytes but is no match.
Bytes NearMiss(Bytes pattern, std::size_t index) {
  pattern[index] = static_cast<std::uint8_t>(pattern[index] ^ 0x5A);
  return pattern;
}

// Random data of `length` bytes holding the pattern at `at`. The data's other bytes lie below
// 0x80 and the pattern's above, so it occurs nowhere else.
struct Placed {
  Bytes data;
  Bytes pattern;
};
Placed Place(std::size_t length, std::size_t patternLength, std::size_t at, std::uint32_t seed) {
  Bytes pattern = RandomBytes(patternLength, seed + 1, 128);
  for (auto& b : pattern) b = static_cast<std::uint8_t>(b | 0x80);
  Bytes data = RandomBytes(length, seed, 128);
  std::copy(pattern.begin(), pattern.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
  return {data, pattern};
}

struct Case {
  std::string name;
  Bytes data;
  Bytes pattern;
  std::int32_t expected;
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"match at 0", Text("abcdef"), Text("abc"), 0},
      {"match at the last position", Text("abcdef"), Text("def"), 3},
      {"pattern is the whole data", Text("abc"), Text("abc"), 0},
      {"pattern longer than the data", Text("ab"), Text("abc"), -1},
      {"empty data", Bytes{}, Text("a"), -1},
      {"empty pattern", Text("abc"), Bytes{}, -1},
      {"first of several", Text("xxabcabc"), Text("abc"), 2},
      {"overlapping occurrences", Text("aaaa"), Text("aa"), 0},
      {"absent, all its bytes present", Text("abacabad"),
       Text("abad"
            "x"),
       -1},
      {"one byte at 0", Text("xyz"), Text("x"), 0},
      {"one byte at the end", Text("xyz"), Text("z"), 2},
      {"one byte absent", Text("xyz"), Text("q"), -1},
      {"one byte 0x00", Bytes{1, 2, 0, 3}, Bytes{0}, 2},
      {"two bytes", Text("abxaxbab"), Text("xb"), 4},
      {"two bytes, only the first present", Text("aaaa"), Text("ab"), -1},
      {"two bytes at the end of a long block", Concat({Repeat('a', 1000), Text("ab")}), Text("ab"),
       1000},
      {"first and last byte match, middle differs",
       Text("axxb"
            "ayyb"),
       Text("ayyb"), 4},
      {"bytes 0x80 and above compare unsigned", Bytes{0x7F, 0xFF, 0x80, 0xFF, 0x80},
       Bytes{0xFF, 0x80}, 1},
      // Repetitive data: a byte-wise filter finds a candidate at nearly every position.
      {"run then odd byte", Concat({Repeat(0, 1000), Bytes{1}}), Concat({Repeat(0, 100), Bytes{1}}),
       900},
      {"odd byte then run", Concat({Repeat(0, 500), Bytes{1}, Repeat(0, 500)}),
       Concat({Bytes{1}, Repeat(0, 254)}), 500},
      {"run with the odd byte inside the pattern, absent", Repeat(0, 5000),
       Concat({Repeat(0, 127), Bytes{1}, Repeat(0, 127)}), -1},
      {"periodic pattern, broken period in the data",
       Text("ababac"
            "ababab"),
       Text("ababab"), 6},
      {"periodic pattern after a partial period",
       Text("abaabaabb"
            "abaabaaba"),
       Text("abaabaaba"), 9},
      {"periodic pattern absent", Text("aabaabaabaabaab"), Text("aabaabaabb"), -1},
      {"pattern longer than the data, repetitive", Repeat(0, 254), Repeat(0, 255), -1},
  };

  // Lengths on both sides of one and of several 16-byte steps, at the start, inside and at
  // the end of the data, each with near misses before the match.
  for (std::size_t m :
       {std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{255}, std::size_t{4096}}) {
    const std::size_t length = 3 * m + 200;
    const auto seed = static_cast<std::uint32_t>(m);
    for (std::size_t at : {std::size_t{0}, length / 2, length - m}) {
      Placed placed = Place(length, m, at, seed);
      if (at > 0) {
        // A candidate that fails in its middle and one that fails at its next-to-last byte.
        Bytes first = NearMiss(placed.pattern, m / 2);
        Bytes second = NearMiss(placed.pattern, m - 2);
        std::copy(first.begin(), first.end(), placed.data.begin());
        if (at >= 2 * m) {
          std::copy(second.begin(), second.end(),
                    placed.data.begin() + static_cast<std::ptrdiff_t>(m));
        }
      }
      cases.push_back({"length " + std::to_string(m) + " at " + std::to_string(at), placed.data,
                       placed.pattern, static_cast<std::int32_t>(at)});
    }
    Placed absent = Place(length, m, 0, seed);
    const Bytes pattern = absent.pattern;
    absent.data = RandomBytes(length, seed, 128);
    cases.push_back({"length " + std::to_string(m) + " absent", absent.data, pattern, -1});
  }
  return cases;
}

class FinderTest : public FinderFixture {
 public:
  std::int32_t Find(const std::uint8_t* data, std::int32_t length, const std::uint8_t* pattern,
                    std::int32_t patternLength) const {
    const std::optional<TFinderPath> path = GetParam().path;
    return path ? FindPatternOn(*path, data, length, pattern, patternLength)
                : FindPattern(data, length, pattern, patternLength);
  }
  [[nodiscard]] std::int32_t Find(const Bytes& data, const Bytes& pattern) const {
    return Find(data.data(), Length(data), pattern.data(), Length(pattern));
  }
};

TEST_P(FinderTest, TableOfCases) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(Find(c.data, c.pattern), c.expected) << c.name;
    ASSERT_EQ(Reference(c.data, c.pattern), c.expected) << "the table is wrong: " << c.name;
  }
}

TEST_P(FinderTest, LengthBelowPatternOrNegativeFindsNothing) {
  const Bytes data = Text("abcabc");
  const Bytes pattern = Text("abc");
  EXPECT_EQ(Find(data.data(), 2, pattern.data(), 3), -1);
  EXPECT_EQ(Find(data.data(), -5, pattern.data(), 3), -1);
  EXPECT_EQ(Find(data.data(), 6, pattern.data(), -1), -1);
  // Only the given length counts: bytes behind it are not searched.
  EXPECT_EQ(Find(data.data() + 1, 4, pattern.data(), 3), -1);
}

// The pattern lengths for the tests of every position, and a pattern of such a length whose
// first and last byte do not occur inside it.
const std::size_t PositionPatternLengths[] = {2, 3, 5, 16, 33};

Bytes PositionPattern(std::size_t m) {
  return Concat({Bytes{0xC1}, Repeat(0xC2, m - 2), Bytes{0xC3}});
}

// In data of `length` bytes, with candidates at every m-th position that fail in the middle
// (none for m = 2), the pattern at each position in turn is found there or at an earlier
// copy.
void ExpectEveryPosition(const FinderTest& test, std::size_t m, std::size_t length) {
  const Bytes pattern = PositionPattern(m);
  Bytes nearMiss = pattern;
  if (m > 2) nearMiss[1] = 0x11;
  Bytes background(length);
  for (std::size_t i = 0; i < length; ++i) background[i] = nearMiss[i % m];
  ASSERT_EQ(test.Find(background, pattern), m == 2 ? 0 : -1) << "m " << m << " length " << length;
  for (std::size_t at = 0; at + m <= length; ++at) {
    Bytes data = background;
    std::copy(pattern.begin(), pattern.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    const std::int32_t expected = Reference(data, pattern);
    ASSERT_EQ(test.Find(data, pattern), expected)
        << "m " << m << " length " << length << " at " << at;
  }
}

// Every position of the match in every data length up to a few 64-byte rounds, so that each
// way of ending the scan (whole rounds, 16-byte steps, the last partial step) meets a match.
TEST_P(FinderTest, EveryPositionInEveryLength) {
  for (std::size_t m : PositionPatternLengths) {
    for (std::size_t length = m; length <= 200; ++length) {
      ExpectEveryPosition(*this, m, length);
      if (HasFatalFailure()) return;
    }
  }
}

// The same around one and two whole rounds of the widest path (eight vectors of 64 bytes),
// with single vectors and a partial one after them.
TEST_P(FinderTest, EveryPositionAroundTheWidestRounds) {
  constexpr std::size_t Round = 512;
  for (std::size_t m : PositionPatternLengths) {
    for (std::size_t rounds : {std::size_t{1}, std::size_t{2}}) {
      const std::size_t whole = rounds * Round;
      for (std::size_t starts :
           {whole - 1, whole, whole + 1, whole + 63, whole + 64, whole + 65, whole + Round - 1}) {
        // As many starts in data of that length.
        ExpectEveryPosition(*this, m, starts + m - 1);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// The vector paths examine a first vector as it lies, then go on from the first start on a
// vector boundary; a match before, across and after that point is found, whatever the data's
// alignment.
TEST_P(FinderTest, EveryAlignmentOfTheData) {
  constexpr std::size_t Alignment = 64;  // the widest vector
  // The first vector and a whole round of the widest path after it, and more.
  constexpr std::size_t DataLength = 700;
  const Bytes pattern = PositionPattern(5);
  const auto find = [&](const std::uint8_t* data) {
    return Find(data, static_cast<std::int32_t>(DataLength), pattern.data(), Length(pattern));
  };
  Bytes storage(2 * Alignment + DataLength);
  const auto past = reinterpret_cast<std::uintptr_t>(storage.data()) % Alignment;
  std::uint8_t* const aligned = storage.data() + (Alignment - past) % Alignment;
  for (std::size_t offset = 0; offset < Alignment; ++offset) {
    std::uint8_t* const data = aligned + offset;
    std::fill(data, data + DataLength, std::uint8_t{0x11});
    ASSERT_EQ(find(data), -1) << "offset " << offset;
    for (std::size_t at = 0; at + pattern.size() <= DataLength; ++at) {
      std::fill(data, data + DataLength, std::uint8_t{0x11});
      std::copy(pattern.begin(), pattern.end(), data + at);
      ASSERT_EQ(find(data), static_cast<std::int32_t>(at)) << "offset " << offset << " at " << at;
    }
  }
}

// Dense candidates make the vectorised finder hand over to two-way matching part way; a match
// anywhere before, at or after that point must still be the one found.
TEST_P(FinderTest, MatchAroundTheHandOverInRepetitiveData) {
  const Bytes pattern = Concat({Repeat(0, 50), Bytes{1}, Repeat(0, 49)});
  for (std::size_t at = 0; at + pattern.size() <= 3000; ++at) {
    Bytes data = Repeat(0, 3000);
    data[at + 50] = 1;
    ASSERT_EQ(Find(data, pattern), static_cast<std::int32_t>(at)) << "at " << at;
  }
}

TEST_P(FinderTest, AgreesWithTheDefinitionOnRandomInput) {
  std::mt19937 random(20240601);
  for (int round = 0; round < 3000; ++round) {
    const int alphabet = round % 3 == 0 ? 2 : (round % 3 == 1 ? 3 : 256);
    const auto length = static_cast<std::size_t>(random() % 2000);
    const Bytes data = RandomBytes(length, static_cast<std::uint32_t>(random()), alphabet);
    const auto m = static_cast<std::size_t>(1 + random() % 40);
    Bytes pattern;
    if (length >= m && random() % 2 == 0) {
      // Taken from the data, so that it is found somewhere.
      const std::size_t from = random() % (length - m + 1);
      pattern.assign(data.begin() + static_cast<std::ptrdiff_t>(from),
                     data.begin() + static_cast<std::ptrdiff_t>(from + m));
    } else {
      pattern = RandomBytes(m, static_cast<std::uint32_t>(random()), alphabet);
    }
    ASSERT_EQ(Find(data, pattern), Reference(data, pattern))
        << "round " << round << " length " << length << " m " << m;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFinder, FinderTest, ::testing::ValuesIn(Finders), FinderName);

// The linear bound is checked by counting the finders' steps, not by timing them: a count
// fails the same way on every machine and under any load.

struct Adversary {
  Bytes data;
  Bytes pattern;
  std::int32_t expected;
};

// `length` bytes repeating `unit`.
Bytes Cycle(const Bytes& unit, std::size_t length) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = unit[i % unit.size()];
  return bytes;
}

// Repetitive data and a pattern of the given lengths that nearly fits it: the benchmark's two
// adversarial pairs, and pairs where the first/last-byte filter finds a candidate at every start
// or every other one, each costing about a pattern's length to verify.
struct AdversaryShape {
  const char* name;
  Adversary (*make)(std::size_t length, std::size_t patternLength);
};

const AdversaryShape AdversaryShapes[] = {
    {"zeros, 00..00 01",
     [](std::size_t n, std::size_t m) {
       return Adversary{Repeat(0, n), Concat({Repeat(0, m - 1), Bytes{1}}), -1};
     }},
    {"zeros, 01 00..00",
     [](std::size_t n, std::size_t m) {
       return Adversary{Repeat(0, n), Concat({Bytes{1}, Repeat(0, m - 1)}), -1};
     }},
    // First and last byte match everywhere; the only match is the last start.
    {"zeros, 00..00 01 00 at the end",
     [](std::size_t n, std::size_t m) {
       Bytes data = Repeat(0, n);
       data[n - 2] = 1;
       return Adversary{data, Concat({Repeat(0, m - 2), Bytes{1, 0}}),
                        static_cast<std::int32_t>(n - m)};
     }},
    {"zeros, 00..00 01 00..00",
     [](std::size_t n, std::size_t m) {
       return Adversary{Repeat(0, n),
                        Concat({Repeat(0, m / 2), Bytes{1}, Repeat(0, m - m / 2 - 1)}), -1};
     }},
    {"(ab)*, (ab)..c",
     [](std::size_t n, std::size_t m) {
       return Adversary{Cycle(Text("ab"), n), Concat({Cycle(Text("ab"), m - 1), Text("c")}), -1};
     }},
    // The last byte is the data's at that distance, so every other start is a candidate.
    {"(ab)*, (ab)..c then the data's byte",
     [](std::size_t n, std::size_t m) {
       const Bytes data = Cycle(Text("ab"), n);
       return Adversary{data, Concat({Cycle(Text("ab"), m - 2), Text("c"), Bytes{data[m - 1]}}),
                        -1};
     }},
    {"(a..ab)*, a..aa",
     [](std::size_t n, std::size_t m) {
       return Adversary{Cycle(Concat({Repeat('a', m - 1), Text("b")}), n), Repeat('a', m), -1};
     }},
};

class FinderWorkTest : public FinderFixture {};

// The bound, in steps per byte of data (n) and of pattern (m), summed over the parts, each
// counted as if it covered all of the data:
// - the filter passes each start once: n;
// - verification costs the budget at least one byte a candidate and may not outgrow one byte
//   a start passed beyond the allowance, save the candidate that tips it and a match: n + 2m;
// - two-way matching makes at most 2n comparisons (Crochemore and Perrin), and per start at
//   most one shift, one first-byte test and one byte passed by memchr: 5n; finding its
//   critical position takes at most 2m comparisons in each of two passes, and its periodicity
//   test m more: 5m.
// That is 7n + 7m plus a few bytes of candidate cost; 8 leaves room for those. Without the
// fallback, verification costs about a pattern's length a start: 250 times n for 255 bytes.
constexpr std::int64_t WorkPerByte = 8;

TEST_P(FinderWorkTest, LinearOnRepetitiveData) {
  for (const AdversaryShape& shape : AdversaryShapes) {
    for (std::size_t m : {std::size_t{2}, std::size_t{3}, std::size_t{16}, std::size_t{17},
                          std::size_t{255}, std::size_t{4096}}) {
      // Data just past one filter round, one search block, and a few MiB.
      for (std::size_t n : {m + 63, std::size_t{64} << 10, std::size_t{4} << 20}) {
        const Adversary input = shape.make(n, m);
        TFindWork work;
        const std::int32_t found = FindPatternCounted(
            GetParam().path.value_or(WidestFinderPath), input.data.data(), Length(input.data),
            input.pattern.data(), Length(input.pattern), work);
        const std::string where = std::string(shape.name) + ", pattern " + std::to_string(m) +
                                  ", data " + std::to_string(n);
        EXPECT_EQ(found, input.expected) << where;
        EXPECT_LE(work.Total(),
                  WorkPerByte * static_cast<std::int64_t>(n + m) + FilterWorkAllowance)
            << where << ": filter " << work.filteredBytes << ", verification " << work.verifiedBytes
            << ", two-way " << work.twoWaySteps;
        // No finder rules out more than a pattern's length of starts in one step, so less
        // means the count has come loose from the search.
        EXPECT_GE(work.Total(), static_cast<std::int64_t>((n - m + 1) / m)) << where;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFinder, FinderWorkTest, ::testing::ValuesIn(Finders), FinderName);

}  // namespace
}  // namespace quib
