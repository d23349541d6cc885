/*
 * Checks the comparer of two files against lists of differing runs, some written out by hand and
 * some found by a plain byte-by-byte walk. Compare writes both inputs to a temporary directory,
 * opens them and draws runs from Next until none is left. Two tests work without it: one calls the
 * scans for the first difference and first equality directly, the other makes a read fail.
 */
#include "core/file/file_comparer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Runs = std::vector<TDifferingRun>;
using test::FaultyFileSystem;
using test::TempDir;

// The runs by definition: every maximal stretch of the common length where the bytes differ.
Runs PlainRuns(const Bytes& a, const Bytes& b) {
  Runs runs;
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    // A difference that starts where the last run ends lengthens that run; otherwise a new one
    // begins. For {1, 2, 3, 4, 5} and {0, 2, 0, 0, 5}, index 0 gives {0, 1}, index 2 gives {2, 1},
    // and index 3 equals 2 + 1, so that run grows to {2, 2}.
    if (!runs.empty() && runs.back().Offset + runs.back().Length == static_cast<std::int64_t>(i)) {
      ++runs.back().Length;
    } else {
      runs.push_back({static_cast<std::int64_t>(i), 1});
    }
  }
  return runs;
}

Runs Compare(const TempDir& dir, const Bytes& a, const Bytes& b, std::size_t blockSize) {
  const auto fileA = PosixFileSystem().Open(dir.Write("a", a), TOpenMode::ReadOnly);
  const auto fileB = PosixFileSystem().Open(dir.Write("b", b), TOpenMode::ReadOnly);
  TFileComparer comparer(*fileA, *fileB, blockSize);
  EXPECT_EQ(comparer.SizeA(), static_cast<std::int64_t>(a.size()));
  EXPECT_EQ(comparer.SizeB(), static_cast<std::int64_t>(b.size()));
  EXPECT_EQ(comparer.CommonLength(), static_cast<std::int64_t>(std::min(a.size(), b.size())));
  Runs runs;
  while (const auto run = comparer.Next()) runs.push_back(*run);
  // A call after the end must return nothing again rather than start over.
  EXPECT_FALSE(comparer.Next());
  return runs;
}

struct CompareCase {
  const char* name;
  Bytes a;
  Bytes b;
  Runs runs;
};

TEST(FileComparerTest, TableOfCases) {
  const std::vector<CompareCase> cases = {
      {"both empty", {}, {}, {}},
      {"one empty", {1, 2}, {}, {}},
      {"the same", {1, 2, 3}, {1, 2, 3}, {}},
      {"first byte", {9, 2, 3}, {1, 2, 3}, {{0, 1}}},
      {"last byte", {1, 2, 3}, {1, 2, 9}, {{2, 1}}},
      {"all bytes", {1, 2, 3}, {4, 5, 6}, {{0, 3}}},
      {"two runs", {1, 2, 3, 4, 5}, {0, 2, 0, 0, 5}, {{0, 1}, {2, 2}}},
      {"only the common length", {1, 2, 3}, {1, 9, 3, 4, 5}, {{1, 1}}},
  };
  TempDir dir;
  for (const CompareCase& c : cases) {
    // Blocks of 1 to 3 bytes put block edges inside runs: with blocks of 1, the case of all bytes
    // must still give the one run {0, 3}, not three.
    for (const std::size_t blockSize :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, TFileComparer::DefaultBlockSize}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(blockSize));
      EXPECT_EQ(Compare(dir, c.a, c.b, blockSize), c.runs);
    }
  }
}

// Runs that cross blocks, the word-wise and the stride-wise scans' edges.
TEST(FileComparerTest, AgreesWithTheDefinitionOnRandomFiles) {
  TempDir dir;
  std::mt19937 random(28);
  for (int round = 0; round < 40; ++round) {
    const std::size_t length = random() % 3000;
    Bytes a(length);
    for (auto& byte : a) byte = static_cast<std::uint8_t>(random());
    Bytes b = a;
    // Sparse changes and a few long runs, so both scans are crossed at every alignment.
    for (std::size_t i = 0; i < length; ++i) {
      // The XOR value lies in 1 to 255, never 0, so a chosen byte does change.
      if (random() % 97 == 0) b[i] ^= static_cast<std::uint8_t>(1 + random() % 255);
    }
    if (length > 600 && round % 2 == 0) {
      const std::size_t from = random() % (length - 600);
      // The bound is drawn anew at each step, so the run is 300 to 599 bytes long. As from is at
      // most length - 601, it ends inside b.
      for (std::size_t i = from; i < from + 300 + random() % 300; ++i) b[i] = ~a[i];
    }
    if (round % 5 == 0) b.resize(random() % (length + 10), 0x5A);
    const std::size_t blockSize = 1 + random() % 700;
    SCOPED_TRACE("round " + std::to_string(round) + ", blocks of " + std::to_string(blockSize));
    EXPECT_EQ(Compare(dir, a, b, blockSize), PlainRuns(a, b));
  }
}

TEST(FileComparerTest, FirstDifferenceAndEqualityAtEveryIndex) {
  for (std::size_t count = 0; count < 600; count += 7) {
    const Bytes a(count, 1);
    for (std::size_t at = 0; at < count; ++at) {
      Bytes b = a;
      b[at] = 2;
      ASSERT_EQ(FirstDifference(a.data(), b.data(), count), at) << count;
      const Bytes c(count, 3);
      Bytes d = c;
      for (auto& byte : d) byte = 4;
      d[at] = 3;
      ASSERT_EQ(FirstEquality(c.data(), d.data(), count), at) << count;
    }
    // With nothing found the answer is count. For a count of 0 this is the sole check, as the
    // inner loop does not run.
    EXPECT_EQ(FirstDifference(a.data(), a.data(), count), count);
  }
}

TEST(FileComparerTest, AFailedReadPassesOut) {
  TempDir dir;
  FaultyFileSystem files;
  const auto a = files.Open(dir.Write("a", Bytes(100, 1)), TOpenMode::ReadOnly);
  const auto b = files.Open(dir.Write("b", Bytes(100, 2)), TOpenMode::ReadOnly);
  files.FailNth(test::TFileOp::Read, 2, std::make_error_code(std::errc::io_error));
  TFileComparer comparer(*a, *b);
  // The second read fails, and Next must throw: an empty result would look like the end of the
  // runs.
  EXPECT_THROW(comparer.Next(), IoError);
}

}  // namespace
}  // namespace quib
