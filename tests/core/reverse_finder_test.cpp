// Tests for core/reverse_finder: every path answers with the last position, as a plain scan
// from the end does, and its counted work stays linear on repetitive data.
#include "core/search/reverse_finder.h"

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

struct Finder {
  const char* name;
  std::optional<TFinderPath> path;
};

void PrintTo(const Finder& finder, std::ostream* out) {
  *out << finder.name;
}

const Finder Finders[] = {
    {"Dispatched", std::nullopt}, {"Avx512", TFinderPath::Avx512},     {"Avx2", TFinderPath::Avx2},
    {"Sse2", TFinderPath::Sse2},  {"Portable", TFinderPath::Portable},
};

std::string FinderName(const ::testing::TestParamInfo<Finder>& param) {
  return param.param.name;
}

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

Bytes Cycle(const Bytes& unit, std::size_t length) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = unit[i % unit.size()];
  return bytes;
}

Bytes RandomBytes(std::size_t count, std::uint32_t seed, int alphabet = 256) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, alphabet - 1);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
  return bytes;
}

// The plain reverse scan: every start from the last down, byte by byte.
std::int32_t Reference(const Bytes& data, const Bytes& pattern) {
  if (pattern.empty() || pattern.size() > data.size()) return -1;
  for (std::size_t p = data.size() - pattern.size() + 1; p-- > 0;) {
    if (std::equal(pattern.begin(), pattern.end(), data.begin() + static_cast<std::ptrdiff_t>(p))) {
      return static_cast<std::int32_t>(p);
    }
  }
  return -1;
}

class ReverseFinderTest : public ::testing::TestWithParam<Finder> {
 public:
  void SetUp() override {
    const std::optional<TFinderPath> path = GetParam().path;
    if (path && !ProcessorHas(*path)) {
      GTEST_SKIP() << "this processor lacks the " << GetParam().name << " instructions";
    }
  }

  std::int32_t Find(const std::uint8_t* data, std::int32_t length, const std::uint8_t* pattern,
                    std::int32_t patternLength) const {
    const std::optional<TFinderPath> path = GetParam().path;
    return path ? FindLastPatternOn(*path, data, length, pattern, patternLength)
                : FindLastPattern(data, length, pattern, patternLength);
  }
  [[nodiscard]] std::int32_t Find(const Bytes& data, const Bytes& pattern) const {
    return Find(data.data(), Length(data), pattern.data(), Length(pattern));
  }

  // Checks the finder against the reference, which must give `expected`.
  void Expect(const std::string& name, const Bytes& data, const Bytes& pattern,
              std::int32_t expected) const {
    ASSERT_EQ(Reference(data, pattern), expected) << "the table is wrong: " << name;
    EXPECT_EQ(Find(data, pattern), expected) << name;
  }
};

TEST_P(ReverseFinderTest, TableOfCases) {
  const struct {
    const char* name;
    Bytes data;
    Bytes pattern;
    std::int32_t expected;
  } cases[] = {
      {"match at 0 only", Text("abcdef"), Text("abc"), 0},
      {"match at the last position", Text("abcdef"), Text("def"), 3},
      {"pattern is the whole data", Text("abc"), Text("abc"), 0},
      {"pattern longer than the data", Text("ab"), Text("abc"), -1},
      {"empty data", Bytes{}, Text("a"), -1},
      {"empty pattern", Text("abc"), Bytes{}, -1},
      {"last of several", Text("abcabcxx"), Text("abc"), 3},
      {"overlapping occurrences", Text("aaaa"), Text("aa"), 2},
      {"absent, all its bytes present", Text("abacabad"), Text("abadx"), -1},
      {"one byte at 0", Text("xyz"), Text("x"), 0},
      {"one byte, the last of two", Text("xyzx"), Text("x"), 3},
      {"one byte absent", Text("xyz"), Text("q"), -1},
      {"two bytes", Text("abxbaxbab"), Text("xb"), 5},
      {"two bytes at the start of a long block", Concat({Text("ab"), Repeat('a', 1000)}),
       Text("ab"), 0},
      {"first and last byte match, middle differs", Text("ayybaxxb"), Text("ayyb"), 0},
      {"bytes 0x80 and above compare unsigned", Bytes{0xFF, 0x80, 0x7F, 0xFF, 0x80, 0x7F},
       Bytes{0xFF, 0x80}, 3},
      {"odd byte then run", Concat({Bytes{1}, Repeat(0, 1000)}), Concat({Bytes{1}, Repeat(0, 100)}),
       0},
      {"run then odd byte", Concat({Repeat(0, 500), Bytes{1}, Repeat(0, 500)}),
       Concat({Repeat(0, 254), Bytes{1}}), 246},
      {"run with the odd byte inside the pattern, absent", Repeat(0, 5000),
       Concat({Repeat(0, 127), Bytes{1}, Repeat(0, 127)}), -1},
      {"periodic pattern, broken period in the data", Text("abababcababa"), Text("ababab"), 0},
      {"periodic pattern absent", Text("baabaabaabaabaa"), Text("bbaabaabaa"), -1},
  };
  for (const auto& c : cases) Expect(c.name, c.data, c.pattern, c.expected);
}

TEST_P(ReverseFinderTest, LengthBelowPatternOrNegativeFindsNothing) {
  const Bytes data = Text("abcabc");
  const Bytes pattern = Text("abc");
  EXPECT_EQ(Find(data.data(), 2, pattern.data(), 3), -1);
  EXPECT_EQ(Find(data.data(), -5, pattern.data(), 3), -1);
  EXPECT_EQ(Find(data.data(), 6, pattern.data(), -1), -1);
  // Only the given length counts: the bytes behind it are not searched.
  EXPECT_EQ(Find(data.data(), 5, pattern.data(), 3), 0);
  EXPECT_EQ(Find(data.data() + 1, 4, pattern.data(), 3), -1);
}

// Each pattern length with its first and last byte found nowhere inside it, planted at every
// position of every data length (candidates failing in the middle every m-th byte around it);
// the lengths cover each way the backward scan ends: whole rounds of eight vectors, single
// vectors, the first vector masked and the byte loop.
TEST_P(ReverseFinderTest, EveryPositionInManyLengths) {
  std::vector<std::size_t> starts;
  for (std::size_t s = 1; s <= 140; ++s) starts.push_back(s);
  for (std::size_t whole : {std::size_t{512}, std::size_t{1024}}) {
    for (std::size_t s : {whole - 1, whole, whole + 1, whole + 63, whole + 64, whole + 65}) {
      starts.push_back(s);
    }
  }
  for (std::size_t m : {std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{33}}) {
    const Bytes pattern = Concat({Bytes{0xC1}, Repeat(0xC2, m - 2), Bytes{0xC3}});
    Bytes nearMiss = pattern;
    if (m > 2) nearMiss[1] = 0x11;
    for (std::size_t s : starts) {
      const std::size_t length = s + m - 1;
      const Bytes background = Cycle(nearMiss, length);
      for (std::size_t at = 0; at + m <= length; ++at) {
        Bytes data = background;
        std::copy(pattern.begin(), pattern.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
        ASSERT_EQ(Find(data, pattern), Reference(data, pattern))
            << "m " << m << " length " << length << " at " << at;
      }
    }
  }
}

// The vector paths take a last vector of starts as the data lies, then go on down from the
// highest start on a vector boundary; a match above, across and below that point is found,
// whatever the alignment of the data's start and of its end.
TEST_P(ReverseFinderTest, EveryAlignmentOfTheData) {
  constexpr std::size_t Alignment = 64;  // the widest vector
  const Bytes pattern = Concat({Bytes{0xC1}, Repeat(0xC2, 3), Bytes{0xC3}});
  Bytes storage(2 * Alignment + 800);
  const auto past = reinterpret_cast<std::uintptr_t>(storage.data()) % Alignment;
  std::uint8_t* const aligned = storage.data() + (Alignment - past) % Alignment;
  for (std::size_t offset = 0; offset < Alignment; ++offset) {
    // Lengths ending on every alignment too, with a round of the widest path and more.
    const std::size_t length = 700 + (offset * 7) % Alignment;
    std::uint8_t* const data = aligned + offset;
    const auto find = [&] {
      return Find(data, static_cast<std::int32_t>(length), pattern.data(), Length(pattern));
    };
    std::fill(data, data + length, std::uint8_t{0x11});
    ASSERT_EQ(find(), -1) << "offset " << offset;
    for (std::size_t at = 0; at + pattern.size() <= length; ++at) {
      std::fill(data, data + length, std::uint8_t{0x11});
      std::copy(pattern.begin(), pattern.end(), data + at);
      ASSERT_EQ(find(), static_cast<std::int32_t>(at)) << "offset " << offset << " at " << at;
    }
  }
}

// Dense candidates make the filter hand the rest over to the slow path part way; a match
// anywhere before, at or after that point is the one found.
TEST_P(ReverseFinderTest, MatchAroundTheHandOverInRepetitiveData) {
  const Bytes pattern = Concat({Repeat(0, 50), Bytes{1}, Repeat(0, 49)});
  for (std::size_t at = 0; at + pattern.size() <= 3000; ++at) {
    Bytes data = Repeat(0, 3000);
    data[at + 50] = 1;
    ASSERT_EQ(Find(data, pattern), static_cast<std::int32_t>(at)) << "at " << at;
  }
}

TEST_P(ReverseFinderTest, AgreesWithThePlainReverseScanOnRandomInput) {
  std::mt19937 random(20261218);
  for (int round = 0; round < 3000; ++round) {
    const int alphabet = round % 3 == 0 ? 2 : (round % 3 == 1 ? 3 : 256);
    const auto length = static_cast<std::size_t>(random() % 2000);
    const Bytes data = RandomBytes(length, static_cast<std::uint32_t>(random()), alphabet);
    const auto m = static_cast<std::size_t>(1 + random() % 40);
    Bytes pattern;
    if (length >= m && random() % 2 == 0) {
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

// One finder over many blocks keeps its scratch between them and answers each block alone.
TEST_P(ReverseFinderTest, OneFinderManyBlocks) {
  const Bytes pattern = Concat({Repeat(0, 20), Bytes{1}});
  TReverseFinder finder(pattern.data(), Length(pattern),
                        GetParam().path.value_or(WidestFinderPath));
  for (std::size_t length : {std::size_t{5000}, std::size_t{100}, std::size_t{3000}}) {
    for (std::size_t at : {std::size_t{0}, length / 2, length - pattern.size()}) {
      Bytes data = Repeat(0, length);
      data[at + 20] = 1;
      EXPECT_EQ(finder.FindLast(data.data(), Length(data)), static_cast<std::int32_t>(at))
          << "length " << length << " at " << at;
    }
    const Bytes none = Repeat(0, length);
    EXPECT_EQ(finder.FindLast(none.data(), Length(none)), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFinder, ReverseFinderTest, ::testing::ValuesIn(Finders), FinderName);

struct Adversary {
  Bytes data;
  Bytes pattern;
  std::int32_t expected;
};

// The forward finder's adversaries turned around: repetitive data and patterns that nearly fit
// it, with candidates at every start or every other one.
const struct {
  const char* name;
  Adversary (*make)(std::size_t n, std::size_t m);
} AdversaryShapes[] = {
    {"zeros, 00..00 01",
     [](std::size_t n, std::size_t m) {
       return Adversary{Repeat(0, n), Concat({Repeat(0, m - 1), Bytes{1}}), -1};
     }},
    {"zeros, 01 00..00",
     [](std::size_t n, std::size_t m) {
       return Adversary{Repeat(0, n), Concat({Bytes{1}, Repeat(0, m - 1)}), -1};
     }},
    // First and last byte match everywhere; the only match is the first start.
    {"zeros, 00 01 00..00 at the start",
     [](std::size_t n, std::size_t m) {
       Bytes data = Repeat(0, n);
       data[1] = 1;
       return Adversary{data, Concat({Bytes{0, 1}, Repeat(0, m - 2)}), 0};
     }},
    {"zeros, 00..00 01 00..00",
     [](std::size_t n, std::size_t m) {
       return Adversary{Repeat(0, n),
                        Concat({Repeat(0, m / 2), Bytes{1}, Repeat(0, m - m / 2 - 1)}), -1};
     }},
    {"(ab)*, c(ab)..",
     [](std::size_t n, std::size_t m) {
       return Adversary{Cycle(Text("ab"), n), Concat({Text("c"), Cycle(Text("ba"), m - 1)}), -1};
     }},
    {"(ba..a)*, a..aa",
     [](std::size_t n, std::size_t m) {
       return Adversary{Cycle(Concat({Text("b"), Repeat('a', m - 1)}), n), Repeat('a', m), -1};
     }},
};

class ReverseFinderWorkTest : public ReverseFinderTest {};

// The bound, in steps a byte of data (n) and of pattern (m): the backward filter passes each
// start once (n) and verifies at most one byte a start passed beyond the allowance, save the
// candidate that tips it and a match (n + 2m); the slow path copies what is left (n) and runs
// the forward finder on it, within that finder's own bound of 8 (n + m) and one allowance.
// Without the slow path, verification costs about a pattern's length a start.
constexpr std::int64_t WorkPerByte = 11;

TEST_P(ReverseFinderWorkTest, LinearOnRepetitiveData) {
  for (const auto& shape : AdversaryShapes) {
    for (std::size_t m :
         {std::size_t{2}, std::size_t{3}, std::size_t{17}, std::size_t{255}, std::size_t{4096}}) {
      for (std::size_t n : {m + 63, std::size_t{64} << 10, std::size_t{4} << 20}) {
        const Adversary input = shape.make(n, m);
        TFindWork work;
        const std::int32_t found = FindLastPatternCounted(
            GetParam().path.value_or(WidestFinderPath), input.data.data(), Length(input.data),
            input.pattern.data(), Length(input.pattern), work);
        const std::string where = std::string(shape.name) + ", pattern " + std::to_string(m) +
                                  ", data " + std::to_string(n);
        EXPECT_EQ(found, input.expected) << where;
        EXPECT_LE(work.Total(),
                  WorkPerByte * static_cast<std::int64_t>(n + m) + 2 * FilterWorkAllowance)
            << where << ": filter " << work.filteredBytes << ", verification " << work.verifiedBytes
            << ", two-way " << work.twoWaySteps;
        EXPECT_GE(work.Total(), static_cast<std::int64_t>((n - m + 1) / m)) << where;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFinder, ReverseFinderWorkTest, ::testing::ValuesIn(Finders),
                         FinderName);

}  // namespace
}  // namespace quib
