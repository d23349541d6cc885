// Tests for core/sums and the byte walk behind Edit > Checksum and View > Statistics: the sums
// against published vectors, against coreutils' tools and plain loops over files with the
// page's pending edits, and the walk's abort, interruption and nesting bound.
#include "core/sums/byte_sums.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/command/commands.h"
#include "core/sums/byte_statistics.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TempDir;

std::string SumOf(TSumKind kind, const std::string& text, std::size_t piece = 0) {
  TByteSum sum(kind);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (piece == 0) piece = text.size() + 1;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    sum.Consume(bytes + at, std::min(piece, text.size() - at));
  }
  return sum.Hex();
}

struct TVector {
  TSumKind kind;
  const char* text;
  const char* sum;
};

// Published test vectors (RFC 1321, FIPS 180-2, the CRC catalogue's check value, RFC 1950's
// example word).
const TVector Vectors[] = {
    {TSumKind::Crc32, "", "00000000"},
    {TSumKind::Crc32, "123456789", "cbf43926"},
    {TSumKind::Adler32, "", "00000001"},
    {TSumKind::Adler32, "Wikipedia", "11e60398"},
    {TSumKind::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {TSumKind::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {TSumKind::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {TSumKind::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {TSumKind::Sha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {TSumKind::Sha512, "abc",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
};

TEST(ByteSumTest, KnownVectorsWholeAndInPieces) {
  for (const TVector& v : Vectors) {
    EXPECT_EQ(SumOf(v.kind, v.text), v.sum) << SumName(v.kind) << " of \"" << v.text << '"';
    // Fed three bytes at a time, the running state carries over between blocks.
    EXPECT_EQ(SumOf(v.kind, v.text, 3), v.sum) << SumName(v.kind) << " in pieces";
  }
}

// CRC-32 (reflected, polynomial EDB88320) and Adler-32 as their definitions give them, a bit
// and a byte at a time: independent of the library.
std::uint32_t PlainCrc32(const Bytes& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const std::uint8_t b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320 : 0);
  }
  return ~crc;
}
std::uint32_t PlainAdler32(const Bytes& bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}
std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// The digest a coreutils tool prints for `path`.
std::string ToolSum(const std::string& tool, const std::string& path) {
  const std::string command = tool + " '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  if (!read) return "";
  std::string text(line);
  return text.substr(0, text.find(' '));
}

// What each sum of AllSumKinds should be for the bytes of `path`, which hold `bytes`.
std::vector<std::string> ExpectedSums(const Bytes& bytes, const std::string& path) {
  return {Hex8(PlainCrc32(bytes)),  Hex8(PlainAdler32(bytes)),  ToolSum("md5sum", path),
          ToolSum("sha1sum", path), ToolSum("sha256sum", path), ToolSum("sha512sum", path)};
}

// Larger than two walk blocks, so that blocks follow one another and the last is short; no
// byte value repeats with the block's period.
Bytes TestFile(std::size_t length = (std::size_t{2} << 20) + 4099) {
  Bytes bytes(length);
  std::uint32_t x = 12345;
  for (auto& b : bytes) {
    x = x * 1103515245 + 12345;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

class WalkTest : public testing::Test {
 public:
  WalkTest() {
    InitMessages(messages_);
    viewer_.InitViewerState();
  }
  void Open(const Bytes& bytes, std::int32_t top = 0) {
    path_ = dir_.Write("data.bin", bytes);
    viewer_.OpenDataFile(path_);
    ASSERT_TRUE(viewer_.State().FileIsOpen);
    viewer_.SetViewSize(160);
    viewer_.MoveViewTo(top);
    editor_.ViewChanged();
    host_.Calls.clear();
  }
  // Stores `bytes` at page index `index` as a pending edit.
  void Edit(std::int32_t index, const Bytes& bytes) {
    ASSERT_EQ(viewer_.StoreBytes(index, bytes.data(), static_cast<std::int32_t>(bytes.size())),
              static_cast<std::int32_t>(bytes.size()));
  }
  std::vector<std::string> Values(const TCommands::TSums& sums) {
    return {sums.Values.begin(), sums.Values.end()};
  }

  TempDir dir_;
  std::string path_;
  TMessages messages_;
  TMenuCaptions captions_;
  test::RecordingViewerHost host_;
  TViewer viewer_{host_, messages_};
  TSearchEngine search_;
  TCommandRunner runner_{[this] { return search_.IsRunning(); },
                         [this] { search_.SearchAborted = true; }, [](const std::exception&) {}};
  TCommands commands_{viewer_, host_, search_, host_, runner_, captions_};
  TByteEditor editor_{viewer_};
};

TEST_F(WalkTest, SumsOfTheFileAsShownWithItsPendingEditsAgreeWithTheTools) {
  Bytes bytes = TestFile();
  // A page in the second block, so that the walk meets the page's edits between file reads.
  constexpr std::int32_t Top = (1 << 20) + 4000;
  Open(bytes, Top);
  const Bytes onDisk = bytes;
  Edit(3, {0xDE, 0xAD});
  bytes[Top + 3] = 0xDE;
  bytes[Top + 4] = 0xAD;
  const std::string edited = dir_.Write("edited.bin", bytes);

  const std::optional<TCommands::TSums> sums = commands_.Checksum(editor_);
  ASSERT_TRUE(sums.has_value());
  EXPECT_FALSE(sums->Run.Selection);
  EXPECT_EQ(sums->Run.Length, static_cast<TFileOffset>(bytes.size()));
  EXPECT_EQ(Values(*sums), ExpectedSums(bytes, edited));
  // Summing writes nothing and leaves the edits pending.
  EXPECT_EQ(test::ReadAll(path_), onDisk);
  EXPECT_TRUE(viewer_.State().Modified);
  EXPECT_EQ(host_.AppTitle, "data.bin");
}

TEST_F(WalkTest, SumsOfTheSelectionTakeItsBytesAlone) {
  Bytes bytes = TestFile(std::size_t{4096} * 3);
  Open(bytes, 4096);
  Edit(10, {0x00});
  bytes[4096 + 10] = 0x00;
  editor_.Place({TDumpField::Hex, 5}, false);
  editor_.Place({TDumpField::Hex, 100}, true);
  const Bytes selected(bytes.begin() + 4096 + 5, bytes.begin() + 4096 + 101);
  const std::string part = dir_.Write("part.bin", selected);

  const std::optional<TCommands::TSums> sums = commands_.Checksum(editor_);
  ASSERT_TRUE(sums.has_value());
  EXPECT_TRUE(sums->Run.Selection);
  EXPECT_EQ(sums->Run.From, 4096 + 5);
  EXPECT_EQ(sums->Run.Length, 96);
  EXPECT_EQ(Values(*sums), ExpectedSums(selected, part));
}

TEST_F(WalkTest, AnEmptyFileHasTheSumsOfNoBytes) {
  Open({});
  const std::optional<TCommands::TSums> sums = commands_.Checksum(editor_);
  ASSERT_TRUE(sums.has_value());
  EXPECT_EQ(sums->Values[0], "00000000");
  EXPECT_EQ(sums->Values[4], "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(WalkTest, ProgressTitleAndEventsBeforeEachBlock) {
  const Bytes bytes = TestFile();
  Open(bytes);
  ASSERT_TRUE(commands_.Checksum(editor_).has_value());
  std::vector<std::string> titles;
  for (TFileOffset at = 0; at < static_cast<TFileOffset>(bytes.size()); at += ByteWalkBlockSize) {
    titles.push_back(OffsetToHex(at));
  }
  const std::size_t blocks = titles.size();
  titles.insert(titles.end(), {"QUIB", "data.bin"});
  EXPECT_EQ(host_.CallsNamed("SetAppTitle"), titles);
  EXPECT_EQ(host_.CallsNamed("ProcessPendingEvents").size(), blocks);
}

// What an event pass does during the walk, and what the walk then gives.
struct TInterruption {
  const char* name;
  std::function<void(WalkTest&)> during;  // in the second event pass
  bool notice;                            // ftBytesChanged shown
};

TEST_F(WalkTest, AbortedOrChangedOnTheWayGivesNoSums) {
  const TInterruption cases[] = {
      {"F4", [](WalkTest& t) { t.commands_.AbortSearch(); }, false},
      {"a byte typed", [](WalkTest& t) { t.Edit(0, {0x55}); }, true},
      {"Save Buffer",
       [](WalkTest& t) {
         t.Edit(0, {0x55});
         t.viewer_.WritePage();
       },
       true},
      {"the view moved", [](WalkTest& t) { t.viewer_.MoveViewTo(4096); }, true},
  };
  for (const TInterruption& c : cases) {
    SCOPED_TRACE(c.name);
    Open(TestFile());
    host_.Notices.clear();
    int passes = 0;
    host_.OnEvents = [&](int /*round*/) {
      if (++passes == 2) c.during(*this);
    };
    EXPECT_FALSE(commands_.Checksum(editor_).has_value());
    // The walk ended at the pass: no block was read after it.
    EXPECT_EQ(passes, 2);
    host_.OnEvents = nullptr;
    EXPECT_EQ(host_.Notices.size(), c.notice ? 1U : 0U);
    if (c.notice) {
      EXPECT_EQ(host_.Notices[0], FixedText(TFixedText::ftBytesChanged));
    }
    // The title is the file's again.
    EXPECT_EQ(host_.AppTitle, "data.bin");
  }
}

TEST_F(WalkTest, WalksNestInEventPassesUpToTheSearchesBound) {
  Open(TestFile(5000));
  int started = 0;
  int summed = 0;
  // Each walk's event pass starts another, as a held key would, until the bound refuses one.
  host_.OnEvents = [&](int /*round*/) {
    ++started;
    if (commands_.Checksum(editor_).has_value()) ++summed;
  };
  ASSERT_TRUE(commands_.Checksum(editor_).has_value());
  host_.OnEvents = nullptr;
  // The outer walk and fifteen nested ones ran to their end; the sixteenth nested start found
  // the bound and read nothing.
  EXPECT_EQ(started, MaxRunningSearches);
  EXPECT_EQ(summed, MaxRunningSearches - 1);
  EXPECT_FALSE(search_.IsRunning());
}

TEST_F(WalkTest, TheCountsAreThoseOfAPlainCountWithThePendingEdits) {
  Bytes bytes = TestFile();
  Open(bytes, 8192);
  Edit(0, {0x00, 0x00, 0x00});
  std::fill_n(bytes.begin() + 8192, 3, 0x00);
  TByteValueCounts plain{};
  for (const std::uint8_t b : bytes) ++plain[b];
  const std::optional<TCommands::TCounted> counted = commands_.CountBytes(editor_);
  ASSERT_TRUE(counted.has_value());
  EXPECT_EQ(counted->Counts, plain);
}

TByteValueCounts CountsOf(const std::string& text) {
  TByteHistogram histogram;
  // Fed in two parts of odd length, so that the four-lane loop meets its tail.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t half = text.size() / 2 + (text.size() % 2 == 0 && !text.empty() ? 1 : 0);
  histogram.Consume(bytes, half);
  histogram.Consume(bytes + half, text.size() - half);
  return histogram.Counts();
}

TEST(ByteStatisticsTest, WhatTheCountsSay) {
  std::string everyValue;
  for (int v = 0; v < 256; ++v) everyValue += static_cast<char>(v);
  struct TCase {
    const char* name;
    std::string bytes;
    double entropy;
    std::uint8_t most;
    std::uint8_t least;
    double text;
    double zeros;
  };
  const TCase cases[] = {
      {"nothing", "", 0, 0x00, 0x00, 0, 0},
      {"zeros", std::string(1000, '\0'), 0, 0x00, 0x01, 0, 1},
      {"every value once", everyValue, 8, 0x00, 0x00, 98.0 / 256, 1.0 / 256},
      // -(2/3 log2 2/3 + 1/3 log2 1/3)
      {"text", "aab", 0.9182958340544896, 'a', 0x00, 1, 0},
      // Seven values once each; 7F is no text.
      {"lines of text", "ab\tc\r\n\x7f", 2.807354922057604, 0x09, 0x00, 6.0 / 7, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TByteValueCounts counts = CountsOf(c.bytes);
    const TByteStatistics stats = StatisticsOf(counts);
    EXPECT_EQ(stats.Total, c.bytes.size());
    EXPECT_NEAR(stats.Entropy, c.entropy, 1e-9);
    EXPECT_EQ(stats.MostFrequent, c.most);
    EXPECT_EQ(stats.LeastFrequent, c.least);
    EXPECT_NEAR(stats.TextShare, c.text, 1e-12);
    EXPECT_NEAR(stats.ZeroShare, c.zeros, 1e-12);
  }
}

TEST(ByteStatisticsTest, TheDocksLines) {
  TByteValueCounts counts{};
  counts[0x00] = 3;
  counts['a'] = 1;
  const auto lines = DescribeStatistics(StatisticsOf(counts), counts);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Bytes", "4"},
      {"Entropy", "0.811 bits per byte"},
      {"Most frequent", "00 (3)"},
      {"Least frequent", "01 (0)"},
      {"Text", "25.0 %"},
      {"Zeros", "75.0 %"}};
  EXPECT_EQ(lines, expected);
}

TEST(ByteStatisticsTest, BarHeights) {
  struct TCase {
    std::uint64_t count, most;
    bool logarithmic;
    int height, bar;
  };
  const TCase cases[] = {
      {0, 100, false, 100, 0},
      {100, 100, false, 100, 100},
      {50, 100, false, 100, 50},
      // One among millions still shows.
      {1, 1000000, false, 100, 1},
      // log(1 + 9) / log(1 + 99) = 1/2
      {9, 99, true, 100, 50},
      {0, 0, true, 100, 0},
      {5, 5, true, 0, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(BarHeight(c.count, c.most, c.logarithmic, c.height), c.bar)
        << c.count << " of " << c.most << (c.logarithmic ? " log" : "");
  }
}

}  // namespace
}  // namespace quib
