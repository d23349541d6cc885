// The subcommands through RunSubcommand, against definitions written here and the core's own
// answers: the window's search, dump lines and inspector, and its file layer failing each call.
#include "core/cli/subcommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/cli/cli_support.h"
#include "core/cli/match_scanner.h"
#include "core/page/dump_layout.h"
#include "core/search/search_engine.h"
#include "core/text/byte_pattern.h"
#include "core/text/conversions.h"
#include "core/text/data_inspector.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/search_test_support.h"
#include "tests/support/sparse_file.h"
#include "tests/support/temp_dir.h"

namespace quib::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Offsets = std::vector<std::int64_t>;
using test::FaultyFileSystem;
using test::ReadAll;
using test::TempDir;
using test::TFileOp;

// What one run of a subcommand leaves behind. The status starts at -1, which no case here expects,
// so a value that was not set cannot pass for an answer: the tests look for 0, 1 or 2.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the subcommand within the test process and catches both of its streams as strings. The
// first argument is the subcommand's name. A test that must count, log or fail file calls passes
// its own file system; the others go through the real one.
Result Quib(const std::vector<std::string>& arguments, TFileSystem& files = PosixFileSystem()) {
  std::ostringstream out;
  std::ostringstream err;
  Result result;
  result.status = RunSubcommand(arguments, out, err, files);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// A subcommand's table: its arguments after the subcommand's name, the status and the output.
struct TCommandCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string out;
};

// Runs each row and compares the whole output, not a part of it. Standard error must stay empty,
// so rows for refused input (status 2, one line there) cannot go through here; status 1, for no
// match or a difference, can.
void ExpectCases(const std::string& subcommand, const std::vector<TCommandCase>& cases) {
  for (const TCommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = {subcommand};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Result result = Quib(arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
  }
}

// Every offset where `pattern` lies in `data`, overlapping ones too: Python's bytes.find from
// each match plus one.
Offsets PlainMatches(const Bytes& data, const Bytes& pattern) {
  Offsets found;
  // An empty pattern must leave here: std::equal over an empty range is true, so the loop would
  // report each offset, the one just past the data included.
  if (pattern.empty() || pattern.size() > data.size()) return found;
  for (std::size_t i = 0; i + pattern.size() <= data.size(); ++i) {
    if (std::equal(pattern.begin(), pattern.end(), data.begin() + static_cast<std::ptrdiff_t>(i))) {
      found.push_back(static_cast<std::int64_t>(i));
    }
  }
  return found;
}

// The width is a least width: setw pads short numbers and cuts none, so 14 gives 0000000E while 4
// GiB gives the nine digits 100000000. Files whose offsets need more than eight digits take a
// wider value, so that smaller offsets are padded alike.
std::string HexOffset(std::int64_t offset, int width = 8) {
  std::ostringstream text;
  text << std::hex << std::uppercase << std::setw(width) << std::setfill('0') << offset;
  return text.str();
}

// The lines find prints for these offsets, in the order given: 14 becomes "0000000E 14". An empty
// list gives an empty string, which is also the expected output when nothing matches. The prefix
// holds the path and a colon when several files are searched.
std::string MatchLines(const Offsets& offsets, const std::string& prefix = {}) {
  std::string lines;
  for (const std::int64_t offset : offsets) {
    lines += prefix + HexOffset(offset) + " " + std::to_string(offset) + "\n";
  }
  return lines;
}

std::string Hex(const Bytes& bytes) {
  return BytesToHex(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

// Hex digits without blanks, as a script's columns take them.
std::string Tight(const Bytes& bytes) {
  std::string text = Hex(bytes);
  std::erase(text, ' ');
  return text;
}

// Counts line breaks, so text without a closing one counts one less than it shows. An error text
// that must count 1 therefore has to end its message with a break.
int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// --- reading the arguments ---

TEST(ReadHexBytesTest, TableOfCases) {
  struct Case {
    const char* text;
    Bytes bytes;  // empty: refused
  };
  // Blanks may stand between pairs of digits but not inside one: "41 42" is two bytes while "4 1"
  // is refused. Input with no digits is refused too, so no accepted row has an empty result, and
  // the empty list is free to mark refusal.
  const std::vector<Case> cases = {
      {"41", {0x41}},
      {"4142", {0x41, 0x42}},
      {"41 42", {0x41, 0x42}},
      {" aB\tcd ", {0xAB, 0xCD}},
      {"4", {}},
      {"414", {}},
      {"4 1", {}},
      {"zz", {}},
      {"4g", {}},
      {"", {}},
      {"  ", {}},
      {"0x41", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.bytes.empty()) {
      EXPECT_THROW(ReadHexBytes(c.text, "HEX"), TCliError);
    } else {
      EXPECT_EQ(ReadHexBytes(c.text, "HEX"), c.bytes);
    }
  }
  // The limit counts bytes, not digits: two digits for each of MaxPatternBytes bytes still pass,
  // and one more pair is refused.
  EXPECT_EQ(ReadHexBytes(std::string(2 * MaxPatternBytes, 'a'), "HEX").size(), MaxPatternBytes);
  EXPECT_THROW(ReadHexBytes(std::string(2 * MaxPatternBytes + 2, 'a'), "HEX"), TCliError);
}

TEST(ReadOffsetTest, TableOfCases) {
  struct Case {
    const char* text;
    std::int64_t offset;  // -1: refused
  };
  // The largest accepted offset is the largest signed 64-bit value, in decimal and in hex. One
  // above it is refused rather than wrapped to a negative number. A sign, a trailing blank, a bare
  // "0x" and hex digits without the prefix are refused as well.
  const std::vector<Case> cases = {
      {"0", 0},
      {"16", 16},
      {"0x10", 16},
      {"0X1f", 31},
      {"007", 7},
      {"0x7fffffffffffffff", 0x7fffffffffffffff},
      {"9223372036854775807", 0x7fffffffffffffff},
      {"9223372036854775808", -1},
      {"0x8000000000000000", -1},
      {"-1", -1},
      {"+1", -1},
      {"0x", -1},
      {"1a", -1},
      {"", -1},
      {"1 ", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.offset < 0) {
      EXPECT_THROW(ReadOffset(c.text, "OFFSET"), TCliError);
    } else {
      EXPECT_EQ(ReadOffset(c.text, "OFFSET"), c.offset);
    }
  }
}

// --- every match in a block ---

TEST(MatchScannerTest, PeriodOfPatterns) {
  // The period is the smallest shift at which the pattern agrees with itself where the two copies
  // overlap. "abaab" moved by 3 lays "ab" over "ab", so it is 3; "abc" agrees at no shorter shift,
  // so its period is its length.
  const std::vector<std::pair<std::string, int>> cases = {
      {"a", 1}, {"aaaa", 1}, {"abab", 2}, {"aba", 2}, {"abc", 3}, {"abaab", 3}, {"aabaa", 3},
  };
  for (const auto& [pattern, period] : cases) {
    EXPECT_EQ(TMatchScanner(Bytes(pattern.begin(), pattern.end())).Period(), period) << pattern;
  }
}

TEST(MatchScannerTest, AgreesWithTheDefinitionOnRepetitiveAndRandomData) {
  // The seed is fixed and the standard defines this generator's sequence, so a failing round
  // number leads to the same data and pattern on the next run.
  std::mt19937 random(2828);
  for (int round = 0; round < 400; ++round) {
    // Two letters make periodic patterns and runs of overlapping matches likely.
    const unsigned letters = round % 3 == 0 ? 2U : (round % 3 == 1 ? 3U : 256U);
    // The data may be empty, and may be shorter than the pattern of 1 to 12 bytes made below. The
    // scanner then has to report nothing, as the definition does.
    Bytes data(random() % 600);
    for (auto& byte : data) byte = static_cast<std::uint8_t>('a' + random() % letters);
    Bytes pattern(1 + random() % 12);
    for (auto& byte : pattern) byte = static_cast<std::uint8_t>('a' + random() % letters);
    // Each round divisible by 8 is also divisible by 4, so there both pattern and data are made of
    // the letter a alone. Each offset where the pattern still fits is then a match, the densest
    // overlap there can be.
    if (round % 4 == 0) pattern.assign(1 + random() % 6, 'a');
    if (round % 8 == 0) std::fill(data.begin(), data.end(), 'a');
    const TMatchScanner scanner(pattern);
    Offsets found;
    // The callback gets positions counted from the start of the buffer, and returns true to have
    // the scan go on. Order matters in the comparison below: the matches must come in rising
    // offsets, with none twice.
    scanner.Scan(data.data(), static_cast<std::int32_t>(data.size()), [&](std::int32_t p) {
      found.push_back(p);
      return true;
    });
    ASSERT_EQ(found, PlainMatches(data, pattern)) << "round " << round;
  }
}

TEST(MatchScannerTest, StopsWhenAskedTo) {
  const Bytes data(100, 'a');
  const TMatchScanner scanner(Bytes{'a', 'a'});
  int calls = 0;
  // A hundred equal bytes hold 99 overlapping pairs. The callback returns false on its third call,
  // so Scan has to hand that on as its own result and make no fourth call.
  EXPECT_FALSE(scanner.Scan(data.data(), 100, [&](std::int32_t) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
}

// --- find ---

class FindTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so files of the same name in different tests do
  // not meet.
  TempDir dir;
};

TEST_F(FindTest, TableOfCasesAgainstTheDefinition) {
  const std::string text = "abcabcab--ABC\nabc";
  const Bytes data(text.begin(), text.end());
  const std::string path = dir.Write("data.bin", data);
  const Offsets abc = PlainMatches(data, Bytes{'a', 'b', 'c'});
  // Pins the helper itself to offsets worked out by hand, since other rows are compared with what
  // it returns.
  ASSERT_EQ(abc, (Offsets{0, 3, 14}));
  // The text lies as "abcabcab" at 0 to 7, "--" at 8, "ABC" at 10, the line break at 13 and "abc"
  // at 14, 17 bytes in all. Two wildcard bytes thus have 16 starts. A search without a match gives
  // status 1, even when counting prints a 0. The first "--" ends the options, which makes the
  // second one the pattern.
  const std::vector<TCommandCase> cases = {
      {"text, every match", {"abc", path}, 0, MatchLines(abc)},
      {"--all is the default", {"--all", "abc", path}, 0, MatchLines(abc)},
      {"--text", {"--text", "abc", path}, 0, MatchLines(abc)},
      {"hex", {"--hex", "61 62 63", path}, 0, MatchLines(abc)},
      {"hex without blanks", {"-x", "616263", path}, 0, MatchLines(abc)},
      // "a?c" in either case of b: 61 62 63 and 41 42 43 differ in their high halves.
      {"hex with a wildcard", {"--hex", "61 ?? 63", path}, 0, MatchLines(abc)},
      {"hex with half-bytes", {"--hex", "?1 4? ?3", path}, 0, MatchLines({10})},
      {"hex with wildcards, backward",
       {"-b", "--hex", "?? 62 ??", path},
       0,
       MatchLines({14, 6, 3, 0})},
      {"hex all wildcards, counted",
       {"-c", "--hex", "????", path},
       0,
       std::to_string(text.size() - 1) + "\n"},
      {"overlapping", {"abcab", path}, 0, MatchLines({0, 3})},
      {"count", {"--count", "abc", path}, 0, "3\n"},
      {"first", {"--first", "abc", path}, 0, MatchLines({0})},
      {"backward", {"--backward", "abc", path}, 0, MatchLines({14, 3, 0})},
      {"backward first: the last", {"-b", "--first", "abc", path}, 0, MatchLines({14})},
      {"a line break", {"--hex", "0a", path}, 0, MatchLines({13})},
      {"the whole file", {text, path}, 0, MatchLines({0})},
      {"longer than the file", {text + "x", path}, 1, ""},
      {"none", {"xyz", path}, 1, ""},
      {"none counted", {"-c", "xyz", path}, 1, "0\n"},
      {"after the end of the options", {"--", "--", path}, 0, MatchLines({8})},
      {"several files name them", {"-c", "abc", path, path}, 0, path + ":3\n" + path + ":3\n"},
      {"several files, each match",
       {"--first", "ABC", path, path},
       0,
       MatchLines({10}, path + ":") + MatchLines({10}, path + ":")},
  };
  ExpectCases("find", cases);
}

TEST_F(FindTest, NumberTypesAreTheInspectorsEncodings) {
  // Laid out so that byte order decides the offset: 258 is 0x0102, stored as 02 01 at 1 and 3 in
  // little-endian order, and as 01 02 at 2 in big-endian order. The float 1 is 00 00 80 3F at 5,
  // and 16908546 is 0x01020102, four bytes from 1.
  const Bytes data = {0x00, 0x02, 0x01, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 'A'};
  const std::string path = dir.Write("data.bin", data);
  struct Case {
    std::string type;
    std::string value;
    Offsets offsets;
  };
  const std::vector<Case> cases = {
      {"int16le", "258", {1, 3}},   {"uint16be", "258", {2}},   {"int16be", "0x0102", {2}},
      {"float32le", "1", {5}},      {"windows-1252", "A", {9}}, {"uint8", "65", {9}},
      {"int32le", "16908546", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.value);
    // The bytes the inspector would store for the value are the pattern.
    const auto field = std::find_if(InspectorFields().begin(), InspectorFields().end(),
                                    [&](const TInspectorField& f) {
                                      // The option's type name is the inspector's field name in
                                      // lower case without blanks, so "Int16 LE" is asked for as
                                      // "int16le". Renaming a field changes what the command line
                                      // accepts.
                                      std::string name;
                                      for (char ch : FieldName(f)) {
                                        if (ch != ' ') name += static_cast<char>(std::tolower(ch));
                                      }
                                      return name == c.type;
                                    });
    // The iterator is compared with the end from another call, so InspectorFields has to return
    // the same container each time.
    ASSERT_NE(field, InspectorFields().end());
    const TInspectorEdit edit = EncodeField(*field, c.value, 4096);
    ASSERT_TRUE(edit.Accepted());
    // The encoded bytes are looked up by the plain definition first. A wrong offset in the table
    // then fails here, apart from any failure of find itself.
    ASSERT_EQ(PlainMatches(data, edit.bytes), c.offsets);
    const Result result = Quib({"find", "--number", c.type, c.value, path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, MatchLines(c.offsets));
  }
  // An unknown type is refused in a single line that still names the types there are; finding one
  // of them in it stands for the list.
  const Result unknown = Quib({"find", "--number", "int128", "1", path});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(LineCount(unknown.err), 1);
  EXPECT_NE(unknown.err.find("int16le"), std::string::npos) << unknown.err;
  // A value outside the type's range is refused. Cut to a byte, 256 would become 0 and match other
  // data.
  EXPECT_EQ(Quib({"find", "--number", "uint8", "256", path}).status, 2);
}

// Matches across the blocks find reads, at both ends of each, forward and backward.
TEST_F(FindTest, MatchesAcrossBlocksInBothDirections) {
  constexpr std::int64_t Block = std::int64_t{1} << 20;
  Bytes data(static_cast<std::size_t>(3 * Block + 5000), 'x');
  const Bytes pattern = {'N', 'e', 'e', 'd', 'l', 'e'};
  const Offsets at = {0,
                      Block - 6,
                      Block - 5,
                      Block - 1,
                      Block,
                      2 * Block - 3,
                      2 * Block + 17,
                      3 * Block - 6 + 1,
                      3 * Block + 4994};
  for (const std::int64_t offset : at) {
    std::copy(pattern.begin(), pattern.end(), data.begin() + offset);
  }
  // The copies around the first block's end overlap and a later one overwrites an earlier: of the
  // four that start from Block - 6 to Block, the last alone stays whole. The expected offsets are
  // therefore searched for in the finished data instead of being taken from the list, and six must
  // remain.
  const Offsets expected = PlainMatches(data, pattern);
  ASSERT_GE(expected.size(), 6U);
  const std::string path = dir.Write("big.bin", data);
  const Result forward = Quib({"find", "Needle", path});
  EXPECT_EQ(forward.out, MatchLines(expected));
  const Result backward = Quib({"find", "--backward", "Needle", path});
  EXPECT_EQ(backward.out, MatchLines(Offsets(expected.rbegin(), expected.rend())));
  // A repetitive file: every offset but the last few is a match.
  const std::string same = dir.Write("same.bin", Bytes(static_cast<std::size_t>(Block + 100), 'a'));
  // A pattern of 4096 equal bytes matches at each start where it still fits: 1048676 - 4096 + 1 =
  // 1044581 times. A match dropped or counted twice where two blocks meet would change the number,
  // and the backward walk has to reach the same one.
  const Result count = Quib({"find", "-c", std::string(4096, 'a'), same});
  EXPECT_EQ(count.out, std::to_string(Block + 100 - 4096 + 1) + "\n");
  const Result countBack = Quib({"find", "-c", "-b", std::string(4096, 'a'), same});
  EXPECT_EQ(countBack.out, count.out);
  // With wildcards, every position of it matching.
  std::string masked;
  for (int i = 0; i < 64; ++i) masked += i % 3 == 0 ? "?? " : "6? ";
  const Result countMasked = Quib({"find", "-c", "--hex", masked, same});
  EXPECT_EQ(countMasked.out, std::to_string(Block + 100 - 64 + 1) + "\n");
}

// The window's Search Next, from the top of the file each time the match before it is shown:
// the matches it stops at are those find lists, one a line.
TEST_F(FindTest, TheSameMatchesAsTheWindowsSearch) {
  std::mt19937 random(28);
  Bytes data(300000);
  // With four byte values, five given bytes in a row occur about once in 1024 offsets, so the
  // 300000 bytes hold some 290 matches: enough for several to share a line or follow closely.
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random() % 4);
  const Bytes pattern = {1, 2, 3, 0, 1};
  const std::string path = dir.Write("data.bin", data);
  const Result found = Quib({"find", "--hex", Hex(pattern), path});
  ASSERT_EQ(found.status, 0);
  const Offsets all = PlainMatches(data, pattern);
  ASSERT_EQ(found.out, MatchLines(all));

  TMessages messages;
  InitMessages(messages);
  test::RecordingViewerHost host;
  TViewer viewer(host, messages);
  viewer.InitViewerState();
  viewer.OpenDataFile(path);
  viewer.SetPattern(TTextKind::Hex, Hex(pattern));
  TSearchEngine engine;
  test::RecordingSearchWindow window(viewer);
  // The engine starts at the second line of the view: from the top, the first match at 16 or
  // later, then the first on a line after the one shown.
  Offsets expected;
  // Clearing the low four bits gives the start of the match's line, and 16 more the start of the
  // next. After a match at 37 the search goes on from 48, so another at 40, on the same line, is
  // listed by find but not stopped at by the window.
  std::int64_t from = 16;
  for (const std::int64_t offset : all) {
    if (offset < from) continue;
    expected.push_back(offset);
    from = (offset & ~std::int64_t{15}) + 16;
  }
  Offsets shown;
  // The viewer is not reset between rounds, so each search goes on from where the one before left
  // the view. At most 200 stops are followed, and the expected list is cut to as many below.
  for (std::size_t i = 0; i < expected.size() && i < 200; ++i) {
    window.Marked.clear();
    engine.RunSearch(viewer, window);
    // One search must mark one match. Reading the first mark without this check would be out of
    // bounds when nothing was found.
    ASSERT_EQ(window.Marked.size(), 1U);
    shown.push_back(window.Marked[0].first);
  }
  expected.resize(shown.size());
  EXPECT_EQ(shown, expected);
  viewer.ReleaseViewerState();
}

// Over a sparse file the holes are passed over unread, and every answer is the one a read of
// every byte gives: matches that reach from a hole into data and from data into one, patterns
// of zeros and wildcards that take a zero (which match in a hole), and those that take none.
TEST_F(FindTest, OverHolesTheAnswersOfAFullRead) {
  if (!test::HolesAreTold(dir)) GTEST_SKIP() << "this file system does not tell its holes";
  constexpr std::int64_t KiB = 1024;
  // Data lies at 0, 128, 196, 204 and 300 KiB, 4 KiB each. The holes between are 124, 64, 4 and 92
  // KiB long, and the last one runs 16 KiB to the end.
  constexpr std::int64_t Length = 320 * KiB;
  Bytes first = test::Filled(4 * KiB, 0xFF);
  first[4 * KiB - 3] = first[4 * KiB - 2] = first[4 * KiB - 1] = 0;  // zeros up to the hole
  Bytes edge = test::Filled(4 * KiB, 0x11);
  edge[0] = 0xAB;  // the data after a hole begins with AB CD
  edge[1] = 0xCD;
  edge[4 * KiB - 2] = 0xEF;  // and ends with EF 01 before the next one
  edge[4 * KiB - 1] = 0x01;
  Bytes needle = test::Filled(4 * KiB, 0x22);
  const std::string text = "Needle";
  std::copy(text.begin(), text.end(), needle.end() - 6);  // up to the hole to the end
  // 01 02 03 in the middle of the data touches no hole, so its match must be found without any
  // help from the zeros around the data.
  needle[5] = 1;
  needle[6] = 2;
  needle[7] = 3;
  // Holes longer than a block of the walk, one of 4 KiB between data, and one to the end.
  const std::string path = test::MakeSparse(dir, "sparse.bin", Length,
                                            {{0, first},
                                             {128 * KiB, edge},
                                             {196 * KiB, test::Filled(4 * KiB, 0xFF)},
                                             {204 * KiB, test::Filled(4 * KiB, 0xFF)},
                                             {300 * KiB, needle}});
  // An ordinary read returns the holes as zeros. The expected matches are worked out on these
  // bytes, without any knowledge of where the holes are.
  const Bytes data = ReadAll(path);
  ASSERT_EQ(static_cast<std::int64_t>(data.size()), Length);
  const struct {
    const char* name;
    bool hex;
    // Hex digits with wildcards when the flag before it is set, otherwise the text as it stands;
    // the same string is handed to the command.
    std::string typed;
  } patterns[] = {
      {"from a hole into data", true, "00 00 AB CD"},
      {"from data into a hole", true, "EF 01 00 00"},
      {"the hole's last bytes and the data's first", true, "00 00 00 AB"},
      {"the data's last byte and a hole's first", true, "01 00 00 00"},
      {"in data alone", true, "01 02 03"},
      {"zeros", true, Hex(Bytes(8, 0))},
      {"one zero", true, "00"},
      {"zeros as long as the short hole", true, Hex(Bytes(4096, 0))},
      {"zeros around data", true, "00 00 FF"},
      {"absent", true, "09 09 09"},
      {"any two bytes", true, "????"},
      {"half-bytes that take a zero", true, "0? ?0"},
      {"a wildcard, then data after a hole", true, "?? ?? AB"},
      {"a half-byte that takes no zero", true, "4? ??"},
      {"text up to the hole at the end", false, text},
      {"text, its end", false, "le"},
      {"text, absent", false, "Haystack"},
  };
  // The order within a row is relied on below: "--backward" is looked for at the end of a mode,
  // "--first" and "--count" at its start.
  const std::vector<std::vector<std::string>> modes = {
      {}, {"--backward"}, {"--first"}, {"--first", "--backward"}, {"--count"}};
  for (const auto& p : patterns) {
    const TBytePattern pattern = p.hex ? HexToBytePattern(p.typed, 8192)
                                       : TBytePattern(Bytes(p.typed.begin(), p.typed.end()));
    const auto m = static_cast<std::size_t>(pattern.Length());
    // An exact pattern is compared with its bytes directly; one with wildcards asks the pattern
    // itself, which gets a pointer without a length. The loop's bound keeps a whole pattern's
    // length of data behind that pointer.
    const bool exact = pattern.IsExact();
    Offsets all;
    for (std::size_t i = 0; i + m <= data.size(); ++i) {
      if (exact ? std::equal(pattern.Shown().begin(), pattern.Shown().end(),
                             data.begin() + static_cast<std::ptrdiff_t>(i))
                : pattern.Matches(data.data() + i)) {
        all.push_back(static_cast<std::int64_t>(i));
      }
    }
    for (const std::vector<std::string>& mode : modes) {
      SCOPED_TRACE(std::string(p.name) + (mode.empty() ? "" : " " + mode[0]) +
                   (mode.size() > 1 ? " " + mode[1] : ""));
      std::vector<std::string> arguments = {"find"};
      arguments.insert(arguments.end(), mode.begin(), mode.end());
      if (p.hex) arguments.emplace_back("--hex");
      arguments.push_back(p.typed);
      arguments.push_back(path);
      const bool backward = !mode.empty() && mode.back() == "--backward";
      std::string expected;
      if (mode.empty() || mode[0] != "--count") {
        Offsets order = all;
        // Reversing must come before the cut to one entry: "--first" with "--backward" means the
        // match nearest the end. Cut first, the list would keep the match nearest the start.
        if (backward) std::reverse(order.begin(), order.end());
        if (!mode.empty() && mode[0] == "--first" && !order.empty()) order.resize(1);
        expected = MatchLines(order);
      } else {
        // A count is printed even when it is 0, while the status still says that nothing was
        // found.
        expected = std::to_string(all.size()) + "\n";
      }
      test::CountedFileSystem told;
      const Result result = Quib(arguments, told);
      EXPECT_EQ(result.status, all.empty() ? 1 : 0) << result.err;
      EXPECT_EQ(result.out, expected);
      // The same walk with the holes read as the zeros they hold.
      test::CountedFileSystem untold;
      untold.Count.tellHoles = false;
      EXPECT_EQ(Quib(arguments, untold).out, expected);
    }
  }
}

// A terabyte with a few bytes of data: every match, the count and the first in both directions
// while reading a few blocks, matches of zeros in the holes counted unread.
TEST_F(FindTest, ATerabyteWithLittleDataIsSearchedReadingLittle) {
  if (!test::HolesAreTold(dir)) GTEST_SKIP() << "this file system does not tell its holes";
  constexpr std::int64_t TiB = std::int64_t{1} << 40;
  constexpr std::int64_t FourGiB = std::int64_t{1} << 32;
  const std::string text = "Needle";
  const Bytes needle(text.begin(), text.end());
  // Across 4 GiB, and the file's last bytes.
  const std::string path =
      test::MakeSparse(dir, "tera.bin", TiB, {{FourGiB - 3, needle}, {TiB - 6, needle}});
  // The last offset of a terabyte file, FFFFFFFFFF, has ten digits, and each line of the file is
  // padded to that width, the line for offset 0 included.
  const auto line = [](std::int64_t offset) {
    return HexOffset(offset, 10) + " " + std::to_string(offset) + "\n";
  };
  // "Needle" begins at two places, so its letter e is counted 3 + 3 = 6 times, and "edl", two
  // bytes in, is last found at TiB - 6 + 2 = TiB - 4. The zeros number TiB - 12. Data followed by
  // a zero is found once, since the second "Needle" ends with the file.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {"every match", {"Needle"}, line(FourGiB - 3) + line(TiB - 6)},
      {"every match, backward", {"-b", "Needle"}, line(TiB - 6) + line(FourGiB - 3)},
      {"with wildcards", {"--hex", "4E ?? 65 ?? 6C 65"}, line(FourGiB - 3) + line(TiB - 6)},
      {"the first", {"--first", "Needle"}, line(FourGiB - 3)},
      {"the last", {"--first", "-b", "edl"}, line(TiB - 4)},
      {"counted", {"-c", "e"}, "6\n"},
      {"zeros counted", {"-c", "--hex", "00"}, std::to_string(TiB - 12) + "\n"},
      {"pairs of zeros counted, backward",
       {"-c", "-b", "--hex", "00 00"},
       std::to_string(TiB - 12 - 2) + "\n"},  // two runs of zeros, each one start fewer
      {"any byte counted", {"-c", "--hex", "??"}, std::to_string(TiB) + "\n"},
      {"the first zero", {"--first", "--hex", "00"}, line(0)},
      {"the last zero", {"--first", "-b", "--hex", "00"}, line(TiB - 7)},
      {"zeros then data", {"--hex", "00 00 4E 65"}, line(FourGiB - 5) + line(TiB - 8)},
      {"data then zeros", {"-b", "--hex", "6C 65 00"}, line(FourGiB + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::CountedFileSystem files;
    files.Count.ReadLimit = std::int64_t{4} << 20;
    std::vector<std::string> arguments = {"find"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back(path);
    const Result result = Quib(arguments, files);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    // The right answers alone would not show that holes were skipped. Reading less than 1 MiB of 1
    // TiB does: the zeros were counted from the length of the holes.
    EXPECT_LT(files.Count.bytes.load(), std::int64_t{1} << 20);
  }
}

// --- dump ---

// The window's line for `count` bytes at `offset`, as FormatDumpLine makes it, its characters
// in UTF-8, ended by a line break.
std::string WindowLine(std::int32_t offset, const std::uint8_t* data, std::int32_t count) {
  // The character field has one code page byte for each data byte, and conversion may make it
  // longer. Its place is therefore taken from the unconverted line, never from the UTF-8 text. The
  // offset is a 32-bit number here, so lines beyond that range need another way.
  const std::string line = FormatDumpLine(offset, data, count);
  std::string utf8 = line.substr(0, CharFieldColumn);
  AppendCodePageText(utf8, line.substr(CharFieldColumn, static_cast<std::size_t>(count)));
  return utf8 +
         line.substr(static_cast<std::size_t>(CharFieldColumn) + static_cast<std::size_t>(count)) +
         "\n";
}

TEST(DumpTest, TheWindowsLinesForEveryByte) {
  TempDir dir;
  // The first 256 bytes hold each value once. The 37 after them make 293 bytes, or 18 full lines
  // and one of 5, so that a short last line is covered too.
  Bytes data(256 + 37);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = 0; i < 256; ++i) data[i] = static_cast<std::uint8_t>(i);
  const std::string path = dir.Write("data.bin", data);
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::int32_t from;
    std::int32_t to;
  };
  const std::vector<Case> cases = {
      {"the whole file", {}, 0, static_cast<std::int32_t>(data.size())},
      {"from an offset, lines from it",
       {"-s", "0x13"},
       0x13,
       static_cast<std::int32_t>(data.size())},
      {"a length", {"-s", "5", "-n", "20"}, 5, 25},
      {"a length past the end",
       {"--skip=280", "--length=100"},
       280,
       static_cast<std::int32_t>(data.size())},
      {"at the end: nothing",
       {"-s", std::to_string(data.size())},
       static_cast<std::int32_t>(data.size()),
       static_cast<std::int32_t>(data.size())},
      {"a length of 0", {"-n", "0"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected;
    // Lines are counted from the first byte asked for, not from multiples of 16. From 0x13 the
    // first line holds 0x13 to 0x22; from 5 with a length of 20 there is a line of 16 bytes and
    // one of 4.
    for (std::int32_t at = c.from; at < c.to; at += 16) {
      expected += WindowLine(at, data.data() + at, std::min(16, c.to - at));
    }
    std::vector<std::string> arguments = {"dump"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(path);
    const Result result = Quib(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
  }
  // No byte reaches the terminal as a control character.
  const std::string all = Quib({"dump", path}).out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto c = static_cast<unsigned char>(all[i]);
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F)) << i;
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < all.size()) {
      EXPECT_GE(static_cast<unsigned char>(all[i + 1]), 0xA0) << i;
    }
  }
}

TEST(DumpTest, SqueezeFoldsRunsOfEqualLines) {
  TempDir dir;
  Bytes data;
  const auto line = [&](std::uint8_t value, std::size_t count = 16) {
    data.insert(data.end(), count, value);
  };
  // Nine lines, at 0, 16 and so on up to 128. The star after 16 stands for the lines at 32 and 48,
  // the one after 64 for the single line at 80, the one after 96 for 112. The line at 128 equals
  // its neighbour too but shows, being the last.
  line(1), line(2), line(2), line(2), line(3), line(3), line(2), line(2), line(2);
  const std::string path = dir.Write("data.bin", data);
  // Takes the vector's address afresh at each call. Appending the short line below may move the
  // bytes, and a pointer kept from before would then dangle.
  const auto at = [&](std::int32_t offset) { return WindowLine(offset, data.data() + offset, 16); };
  // The last line always shows, so that the dump's end is seen.
  EXPECT_EQ(Quib({"dump", "--squeeze", path}).out,
            at(0) + at(16) + "*\n" + at(64) + "*\n" + at(96) + "*\n" + at(128));
  // Five more bytes make a short line at 144 the last one. The line at 128 now falls under the
  // star with 112. The short line has the same byte value as those before it, but it is not
  // folded.
  line(2, 5);
  dir.Write("data.bin", data);
  EXPECT_EQ(Quib({"dump", "--squeeze", path}).out, at(0) + at(16) + "*\n" + at(64) + "*\n" +
                                                       at(96) + "*\n" +
                                                       WindowLine(144, data.data() + 144, 5));
  const std::string xxd = Quib({"dump", "--squeeze", "--xxd", path}).out;
  // The squeezing is the same in the other format: the lines at 0, 16, 64, 96 and 144 and three
  // stars make eight.
  EXPECT_EQ(LineCount(xxd), 8);
  EXPECT_EQ(xxd.substr(0, 10), "00000000: ");
}

TEST(DumpTest, XxdLines) {
  TempDir dir;
  const std::string path = dir.Write("data.bin", std::string("Hello\n\x7f\x80~ ", 10));
  // Each byte missing from a line of 16 leaves three columns blank, and two more part the digits
  // from the characters. Ten bytes give 6 * 3 + 2 = 20 blanks; the four bytes below give 12 * 3 +
  // 2 = 38.
  EXPECT_EQ(Quib({"dump", "--xxd", path}).out,
            "00000000: 48 65 6c 6c 6f 0a 7f 80 7e 20" + std::string(20, ' ') + "Hello...~ \n");
  EXPECT_EQ(Quib({"dump", "--xxd", "-s", "6", path}).out,
            "00000006: 7f 80 7e 20" + std::string(38, ' ') + "..~ \n");
}

// A file of more than 4 GiB (sparse) has offsets of nine digits in the window's lines.
TEST(DumpTest, WiderOffsetsForLargerFiles) {
  TempDir dir;
  const std::string path = dir.File("sparse.bin");
  { std::ofstream create(path, std::ios::binary); }
  std::error_code error;
  // resize_file needs a file that exists, hence the empty one created first. The 16 bytes beyond 4
  // GiB leave two lines from 0xFFFFFFF0 on, one before that border and one at it.
  std::filesystem::resize_file(path, (std::uint64_t{1} << 32) + 16, error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  const Result result = Quib({"dump", "-s", "0xFFFFFFF0", path});
  const Bytes zeros(16, 0);
  // Both lines hold zeros, so a line made for offset 0 serves for the two once its eight offset
  // digits are cut off. The nine-digit offsets are put before it by hand.
  const std::string body = WindowLine(0, zeros.data(), 16).substr(8);
  EXPECT_EQ(result.out, "0FFFFFFF0" + body + "100000000" + body);
  const Result xxd = Quib({"dump", "--xxd", "-s", "0xFFFFFFF0", path});
  // In this format each line's offset takes the digits it needs, at least eight: the first line
  // keeps eight though the next has nine. The window's format above pads both to nine.
  EXPECT_EQ(xxd.out.substr(0, 10), "fffffff0: ");
  EXPECT_NE(xxd.out.find("\n100000000: 00"), std::string::npos) << xxd.out;
}

// --- diff ---

TEST(DiffTest, TableOfCases) {
  TempDir dir;
  const std::string a = dir.Write("a", std::string("abcdefgh"));
  const std::string same = dir.Write("same", std::string("abcdefgh"));
  const std::string b = dir.Write("b", std::string("Abcd12gh"));
  const std::string longer = dir.Write("longer", std::string("abcdefghXY"));
  // A line gives the offset of a run of differing bytes and its length: "ef" against "12" is 2
  // bytes at 4. What the longer file has beyond the shorter one's end is a run of its own, from
  // offset 8 here. The status is 1 for any difference, 0 for none.
  const std::vector<TCommandCase> cases = {
      {"the same", {a, same}, 0, ""},
      {"runs", {a, b}, 1, "00000000 1\n00000004 2\n"},
      {"with their bytes", {"-v", a, b}, 1, "00000000 1 61 | 41\n00000004 2 65 66 | 31 32\n"},
      {"the first only", {"--first", a, b}, 1, "00000000 1\n"},
      {"B longer", {a, longer}, 1, "00000008 2 only in B\n"},
      {"A longer, its bytes", {"-v", longer, a}, 1, "00000008 2 58 59 only in A\n"},
      {"both", {b, longer}, 1, "00000000 1\n00000004 2\n00000008 2 only in B\n"},
  };
  ExpectCases("diff", cases);
}

// --- patch ---

class PatchTest : public ::testing::Test {
 protected:
  // A file of `length` counting bytes.
  std::string Counting(std::int64_t length) { return dir.WriteCounting("data.bin", length); }
  std::string Script(const std::string& text) { return dir.Write("script.txt", text); }

  TempDir dir;
};

TEST_F(PatchTest, WritesOnlyWhatChangesAndSyncs) {
  const std::string path = Counting(10000);
  FaultyFileSystem files;
  // The third byte is already what it becomes: only two runs are written.
  const Bytes old = test::CountingBytes(100, 4);
  // The bytes at 100 and 101 change, 102 keeps its value and 103 changes. That splits the patch
  // into a write of 2 bytes and one of 1.
  const Bytes now = {0xAA, 0xBB, old[2], 0xCC};
  const Result result = Quib({"patch", path, "100", Hex(now), "--expect", Hex(old)}, files);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  Bytes expected = test::CountingBytes(0, 10000);
  std::copy(now.begin(), now.end(), expected.begin() + 100);
  EXPECT_EQ(ReadAll(path), expected);
  std::vector<std::string> writes;
  // The log holds the other file calls as well. What stays after this filter must be the two
  // writes and then the sync, so the new bytes are flushed before success is reported.
  for (const std::string& call : files.Log) {
    if (call.starts_with("Write") || call == "Sync") writes.push_back(call);
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"Write(2)", "Write(1)", "Sync"}));
}

// A sparse file of 1 TiB: the last byte's old value checked, the new one written there alone;
// the dry run names the offset in the file's own width.
TEST_F(PatchTest, TheLastByteOfATerabyteFile) {
  constexpr std::int64_t TiB = std::int64_t{1} << 40;
  const std::string path = dir.File("huge.bin");
  { std::ofstream create(path, std::ios::binary); }
  std::error_code error;
  std::filesystem::resize_file(path, static_cast<std::uint64_t>(TiB), error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  // The old byte is shown as 00 because a hole reads as zeros, though nothing was stored there.
  const Result dry = Quib({"patch", "--dry-run", path, "0xFFFFFFFFFF", "5A"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "FFFFFFFFFF 00 5A\n");
  FaultyFileSystem files;
  const Result result = Quib({"patch", path, "0xFFFFFFFFFF", "5A", "--expect", "00"}, files);
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<std::string> writes;
  for (const std::string& call : files.Log) {
    if (call.starts_with("Write") || call.starts_with("Seek") || call == "Sync") {
      writes.push_back(call);
    }
  }
  // Looked at from the end, because the seeks that belong to reading the old byte come earlier in
  // the list. The last three calls must be the seek to the byte, its write and the sync.
  EXPECT_EQ(writes.back(), "Sync");
  EXPECT_EQ(writes[writes.size() - 2], "Write(1)");
  EXPECT_EQ(writes[writes.size() - 3], "Seek(" + std::to_string(TiB - 1) + ")");
  // Read back through a plain stream, so the check does not rest on the file layer that did the
  // writing.
  std::ifstream in(path, std::ios::binary);
  in.seekg(TiB - 1);
  EXPECT_EQ(in.get(), 0x5A);
}

TEST_F(PatchTest, ScriptsAcrossPagesAndTheirOldBytes) {
  const std::string path = Counting(10000);
  const Bytes before = ReadAll(path);
  // Twelve bytes from 4090 reach to 4101, over the multiple of 4096 between them, so the run has
  // to be handled in two parts.
  const std::string old4090 = Tight(test::CountingBytes(4090, 12));
  const std::string script = Script("# a comment\n\n0x10 0102\n4090 " + old4090 + " " +
                                    std::string(24, 'f') + "  # across a page's end\n9999 00\n");
  const Result dry = Quib({"patch", "--dry-run", path, "--script", script});
  EXPECT_EQ(dry.status, 0) << dry.err;
  // The dry run prints offset, old bytes and new bytes for each run, also for those whose script
  // line gave no old bytes. Offsets come out in hex, whichever way they were written: 4090 is
  // 00000FFA and 9999 is 0000270F.
  EXPECT_EQ(dry.out, "00000010 " + Tight(test::CountingBytes(16, 2)) + " 0102\n00000FFA " +
                         old4090 + " " + std::string(24, 'F') + "\n0000270F " +
                         Tight(test::CountingBytes(9999, 1)) + " 00\n");
  EXPECT_EQ(ReadAll(path), before);

  const Result result = Quib({"patch", path, "-f", script});
  EXPECT_EQ(result.status, 0) << result.err;
  Bytes expected = before;
  expected[16] = 1;
  expected[17] = 2;
  std::fill(expected.begin() + 4090, expected.begin() + 4102, 0xFF);
  expected[9999] = 0;
  EXPECT_EQ(ReadAll(path), expected);
}

// Every old byte is checked, and every line read, before the first byte is written.
TEST_F(PatchTest, AllOrNothing) {
  const std::string path = Counting(10000);
  const Bytes before = ReadAll(path);
  // Picks two bytes that surely differ from those at 5000, whatever the counting pattern holds
  // there.
  const std::string wrongOld = Tight(test::CountingBytes(5000, 2)) == "0000" ? "1111" : "0000";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases = {
      {"--expect differs", {path, "100", "0000", "--expect", "0000"}},
      {"a later OLD differs", {path, "-f", Script("0 00\n5000 " + wrongOld + " 0000\n")}},
      {"a later run past the end", {path, "-f", Script("0 00\n9999 0000\n")}},
      {"a later line is bad", {path, "-f", Script("0 00\n10 0g\n")}},
      {"runs overlap", {path, "-f", Script("0 0000\n1 00\n")}},
      {"OLD and NEW of different lengths", {path, "-f", Script("0 00 0000\n")}},
      {"a line of four columns", {path, "-f", Script("0 00 00 00\n")}},
      {"an empty script", {path, "-f", Script("# nothing\n")}},
      {"no such script", {path, "-f", dir.File("none.txt")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = {"patch"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    FaultyFileSystem files;
    const Result result = Quib(arguments, files);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
    EXPECT_TRUE(result.err.starts_with("quib patch: ")) << result.err;
    EXPECT_EQ(files.Count(TFileOp::Write), 0);
    // Stricter than counting writes: a refusal has to come before the file is even opened for
    // writing.
    EXPECT_EQ(files.Count(TFileOp::OpenForWriting), 0);
    EXPECT_EQ(ReadAll(path), before);
  }
}

TEST_F(PatchTest, AFileThatCannotBeWrittenIsRefused) {
  const std::string path = Counting(100);
  const int code = dir.MakeUnwritable(path);
  // The code is the error the system is to give for this file, and the message expected below is
  // built from it. With 0 there is no refusal to test.
  if (code == 0) GTEST_SKIP() << "this system cannot make a file unwritable";
  const Result result = Quib({"patch", path, "0", "ff"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "quib patch: " + path + ": " + std::generic_category().message(code) + "\n");
  EXPECT_EQ(ReadAll(path), test::CountingBytes(0, 100));
  // A dry run only reads.
  EXPECT_EQ(Quib({"patch", "-n", path, "0", "ff"}).status, 0);
}

// Each write, sync and step around them failing in turn: the file is the old one, the new one,
// or the old one with exactly the runs the message names as on the disk (those it names as
// perhaps on the disk may hold either).
TEST_F(PatchTest, FaultSweep) {
  constexpr std::int64_t Length = 20000;
  struct Run3 {
    std::int64_t offset;
    Bytes bytes;
  };
  // One run in the middle of a page, one from 4094 to 4099 across a multiple of 4096, one of a
  // single byte, and one on the file's last byte.
  const std::vector<Run3> runs = {
      {10, {0xA1, 0xA2}}, {4094, Bytes(6, 0xB1)}, {9000, {0xC1}}, {19999, {0xD1}}};
  std::string script;
  for (const Run3& run : runs) script += std::to_string(run.offset) + " " + Tight(run.bytes) + "\n";
  const Bytes before = test::CountingBytes(0, Length);
  // Has to give a run just as the error message does, for instance "0000000A (2 bytes)" for the
  // first; the checks below look for this text to learn which runs the message claims.
  const auto name = [](const Run3& run) {
    return HexOffset(run.offset) + " (" + std::to_string(run.bytes.size()) +
           (run.bytes.size() == 1 ? " byte)" : " bytes)");
  };
  int failures = 0;
  for (const TFileOp op : {TFileOp::OpenReadWrite, TFileOp::Size, TFileOp::Seek, TFileOp::Read,
                           TFileOp::CheckSameFile, TFileOp::OpenForWriting, TFileOp::Write,
                           TFileOp::Sync, TFileOp::CloseForWriting, TFileOp::Close}) {
    // The loop has no bound of its own, since the number of calls is not known beforehand. It ends
    // in the round where the operation was called fewer than nth times, which means that no fault
    // was met.
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(test::FileOpName(op)) + " #" + std::to_string(nth));
      // The file is made anew each round, because a fault in the round before may have left some
      // of its runs on the disk.
      const std::string path = Counting(Length);
      const std::string scriptPath = Script(script);
      FaultyFileSystem files;
      files.FailNth(op, nth, std::make_error_code(std::errc::io_error));
      const Result result = Quib({"patch", path, "--script", scriptPath}, files);
      const Bytes after = ReadAll(path);
      if (files.Count(op) < nth) {
        // The sweep is past this operation's last call: the patch went through whole.
        ASSERT_EQ(result.status, 0) << result.err;
        break;
      }
      ++failures;
      // Each fault must be reported, also one in the sync or in a close after the last write, when
      // the bytes may look as if they had arrived.
      ASSERT_EQ(result.status, 2);
      ASSERT_EQ(LineCount(result.err), 1) << result.err;
      ASSERT_EQ(after.size(), before.size());
      // The semicolon at the start of both search texts keeps them apart: without it, the shorter
      // one would also be found inside the longer. The list of runs on the disk ends where the
      // uncertain ones begin.
      const std::size_t perhapsAt = result.err.find("; perhaps on the disk: ");
      const std::size_t onDiskAt = result.err.find("; on the disk: ");
      if (onDiskAt == std::string::npos) {
        // Refused before anything was written.
        EXPECT_EQ(after, before) << result.err;
        continue;
      }
      ASSERT_NE(perhapsAt, std::string::npos) << result.err;
      const std::string onDisk = result.err.substr(onDiskAt, perhapsAt - onDiskAt);
      const std::string perhaps = result.err.substr(perhapsAt);
      // Starts as the old file and takes over the bytes found at the runs' places, which are
      // checked one by one. Comparing it with the whole file at the end then shows any change
      // elsewhere.
      Bytes lowest = before;
      for (const Run3& run : runs) {
        const bool written = onDisk.find(name(run)) != std::string::npos;
        const bool maybe = perhaps.find(name(run)) != std::string::npos;
        // The two lists must not share a run: a write is either known to be on the disk or in
        // doubt.
        EXPECT_FALSE(written && maybe) << result.err;
        for (std::size_t i = 0; i < run.bytes.size(); ++i) {
          const auto at = static_cast<std::size_t>(run.offset) + i;
          if (written) {
            EXPECT_EQ(after[at], run.bytes[i]) << result.err << " at " << at;
          } else if (maybe) {
            EXPECT_TRUE(after[at] == run.bytes[i] || after[at] == before[at]) << result.err;
          } else {
            EXPECT_EQ(after[at], before[at]) << result.err << " at " << at;
          }
          lowest[at] = after[at];
        }
      }
      // Nothing outside the runs changed.
      EXPECT_EQ(after, lowest);
    }
  }
  // Guards the sweep itself: if the faults stopped reaching the patch, each inner loop would end
  // at its first round and the test would pass without having tried anything.
  EXPECT_GT(failures, 10);
}

// --- inspect ---

TEST(InspectTest, TheInspectorsValuesOneALine) {
  TempDir dir;
  const Bytes data = {0xE2, 0x82, 0xAC, 0x41, 0x00, 0x00, 0x80, 0x3F, 0x97, 0x01, 0x02, 0x03};
  const std::string path = dir.Write("data.bin", data);
  for (const std::int64_t offset : {0, 4, 11}) {
    SCOPED_TRACE(offset);
    // The value column starts two blanks after the longest field name, so the width must be known
    // before the first line is made.
    std::size_t width = 0;
    for (const TInspectorField& field : InspectorFields()) {
      width = std::max(width, FieldName(field).size());
    }
    std::string expected;
    // Tells the decoder how many bytes are left from the offset, so that a field near the end is
    // not read past the data. At offset 11 a single byte remains.
    const auto available =
        static_cast<std::int32_t>(data.size() - static_cast<std::size_t>(offset));
    for (const TInspectorField& field : InspectorFields()) {
      std::string value;
      AppendCodePageText(value, DecodeField(field, data.data() + offset, available).text);
      expected +=
          FieldName(field) + std::string(width + 2 - FieldName(field).size(), ' ') + value + "\n";
    }
    const Result result = Quib({"inspect", path, std::to_string(offset)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
  }
  // These two checks hold literal text, so an error shared by the command and the loop above would
  // still show. Their runs of blanks depend on the longest field name and have to follow if a
  // longer one is added.
  const std::string euro = Quib({"inspect", path, "0"}).out;
  EXPECT_NE(euro.find("UTF-8            '\xE2\x82\xAC' U+20AC\n"), std::string::npos) << euro;
  // A value past the end shows as the em dash.
  const std::string last = Quib({"inspect", path, "0xb"}).out;
  EXPECT_NE(last.find("Int16 LE         \xE2\x80\x94\n"), std::string::npos) << last;
}

// --- bad input: one line on standard error, status 2, nothing written ---

TEST(BadInputTest, OneLineStatusTwoAndNothingWritten) {
  TempDir dir;
  const std::string file = dir.WriteCounting("data.bin", 100);
  const std::string missing = dir.File("missing.bin");
  const std::string fifo = dir.File("fifo");
  // A plain open of a FIFO for reading waits until a writer comes, and none does here. A
  // subcommand that opened it that way would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string longPattern(MaxPatternBytes + 1, 'a');
  // The file has 100 bytes, which sets the edges: a dump may start at 100 and print nothing, but
  // not at 101; a patch or an inspection needs a byte at its offset, so 100 is refused; two bytes
  // at 99 would reach past the end.
  const std::vector<std::vector<std::string>> cases = {
      {"find", "abc", missing},
      {"find", "abc", dir.Path()},
      {"find", "abc", fifo},
      {"find", "--hex", "414", file},
      {"find", "--hex", "61 ?", file},
      {"find", longPattern, file},
      {"find", "--hex", Hex(Bytes(MaxPatternBytes + 1, 1)), file},
      {"find", "abc"},
      {"find", "--hex", "--text", "abc", file},
      {"find", "--count", "--first", "abc", file},
      {"find", "--frobnicate", "abc", file},
      {"dump", missing},
      {"dump", dir.Path()},
      {"dump", fifo},
      {"dump", "-s", "101", file},
      {"dump", "-s", "-1", file},
      {"dump", "-s", file},
      {"diff", file, missing},
      {"diff", dir.Path(), file},
      {"diff", file, fifo},
      {"diff", file},
      {"patch", missing, "0", "00"},
      {"patch", dir.Path(), "0", "00"},
      {"patch", fifo, "0", "00"},
      {"patch", file, "100", "00"},
      {"patch", file, "99", "0000"},
      {"patch", file, "0", "000"},
      {"patch", file, "0", "00", "--expect", "0"},
      {"patch", file, "0", "00", "--expect", "0000"},
      {"patch", file, "0", Hex(Bytes(MaxPatternBytes + 1, 1))},
      {"patch", file, "zero", "00"},
      {"inspect", missing, "0"},
      {"inspect", dir.Path(), "0"},
      {"inspect", fifo, "0"},
      {"inspect", file, "100"},
      {"inspect", file},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::string trace;
    // Each argument is cut to 40 characters, since some patterns here are longer than the limit
    // and would bury the rest of a failure's trace.
    for (const std::string& argument : arguments) trace += argument.substr(0, 40) + " ";
    SCOPED_TRACE(trace);
    FaultyFileSystem files;
    const Result result = Quib(arguments, files);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
    EXPECT_TRUE(result.err.starts_with("quib " + arguments[0] + ": ")) << result.err;
    EXPECT_EQ(files.Count(TFileOp::Write), 0);
  }
  // The cases share this file, so one look after the last of them covers them together.
  EXPECT_EQ(ReadAll(file), test::CountingBytes(0, 100));
  const Result fifoFind = Quib({"find", "abc", fifo});
  EXPECT_NE(fifoFind.err.find(fifo), std::string::npos) << fifoFind.err;
}

TEST(HelpTest, EachSubcommandHasItsHelp) {
  for (const char* name : {"find", "dump", "diff", "patch", "inspect"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsSubcommand(name));
    for (const char* option : {"-h", "--help"}) {
      // The operands are incomplete or wrong for these subcommands, yet asking for help comes
      // first: it goes to standard output with status 0, not to standard error as a refusal.
      const Result result = Quib({name, "x", option});
      EXPECT_EQ(result.status, 0);
      EXPECT_TRUE(result.out.starts_with(std::string("Usage: quib ") + name)) << result.out;
      EXPECT_EQ(result.err, "");
    }
  }
  // Names are matched in their exact case, and an option in the first place is not taken for a
  // subcommand.
  EXPECT_FALSE(IsSubcommand("--help"));
  EXPECT_FALSE(IsSubcommand("Find"));
  // After the end of the options, --help is an operand.
  EXPECT_EQ(Quib({"find", "--", "--help", "/nonexistent"}).status, 2);
}

}  // namespace
}  // namespace quib::cli
