// Tests for the backward search (TSearchEngine::RunSearchBackward): a real file searched through
// the core with recording hosts, its blocks seen in the file layer's log, its window calls in
// order, and its answers checked against a plain reverse scan of the file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/page/page_geometry.h"
#include "core/search/search_engine.h"
#include "core/text/conversions.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/search_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/viewer_test_door.h"

namespace quib {

namespace {

using test::FaultyFileSystem;
using test::RecordingViewerHost;
using test::TempDir;
using test::TFileOp;
using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

using test::BigFileLength;
using test::FourBytes;
using test::Holds;
using test::Join;
using test::NotFoundNotice;
using test::Progress;
using test::RecordingSearchWindow;
using test::SavedTitle;
using test::SearchCalls;
using test::Transfers;
using test::TypeFourBytesAt;

// The plain reverse scan: the last start before `top` at which the whole pattern lies in the
// file, or -1.
std::int32_t ReverseScan(const Bytes& file, const Bytes& pattern, TFileOffset top) {
  const auto m = static_cast<std::int64_t>(pattern.size());
  for (std::int64_t p = std::min<std::int64_t>(top - 1, static_cast<std::int64_t>(file.size()) - m);
       p >= 0; --p) {
    if (std::equal(pattern.begin(), pattern.end(), file.begin() + p)) {
      return static_cast<std::int32_t>(p);
    }
  }
  return -1;
}

class SearchBackwardTest : public ::testing::Test {
 public:
  SearchBackwardTest() {
    InitMessages(messages);
    viewer.InitViewerState();
  }

  void Open(const Bytes& bytes) {
    content = bytes;
    path = dir.Write("data.bin", bytes);
    viewer.OpenDataFile(path);
    ASSERT_TRUE(viewer.State().FileIsOpen);
    files.Log.clear();
    host.Calls.clear();
  }

  // A file of zeros holding the pattern at each offset of `at`, opened.
  void OpenZerosWith(std::int32_t length, const Bytes& pattern,
                     const std::vector<std::int32_t>& at) {
    Bytes bytes(static_cast<std::size_t>(length), 0);
    for (std::int32_t offset : at) {
      std::copy(pattern.begin(), pattern.end(), bytes.begin() + offset);
    }
    Open(bytes);
  }

  void SetPattern(const Bytes& pattern) {
    viewer.SetPattern(TTextKind::Hex,
                      BytesToHex(pattern.data(), static_cast<std::int32_t>(pattern.size())));
  }

  // Moves the view as a command would, then forgets the page load and the window's calls.
  void MoveTo(std::int32_t topOffset) {
    viewer.MoveViewTo(topOffset);
    files.Log.clear();
    host.Calls.clear();
    window.Log.clear();
  }

  void Search() { engine.RunSearchBackward(viewer, window); }

  TempDir dir;
  std::string path;
  Bytes content;
  TMessages messages;
  RecordingViewerHost host;
  FaultyFileSystem files;
  TViewer viewer{host, messages, files};
  TSearchEngine engine;
  RecordingSearchWindow window{viewer};
};

TEST_F(SearchBackwardTest, FortyByteFile) {
  Bytes forty(40);
  for (std::size_t i = 0; i < forty.size(); ++i) forty[i] = static_cast<std::uint8_t>(i);
  const struct {
    const char* name;
    std::int32_t topOffset;
    Bytes pattern;
    std::int32_t expectedMatch;  // -1: not found
    std::int32_t blockLength;    // 0: no block read
  } cases[] = {
      {"the byte before the top line", 32, {31}, 31, 32},
      {"starts before the top line and ends in it", 32, {30, 31, 32, 33}, 30, 35},
      {"starts in the top line", 32, {32, 33}, -1, 33},
      {"the first byte of the file", 16, {0, 1}, 0, 17},
      {"the whole of the file before the top line", 32, Bytes(forty.begin(), forty.begin() + 32), 0,
       40},
      {"the top line at the file's start: nothing before it", 0, {0}, -1, 0},
      {"only behind the top line", 16, {20}, -1, 16},
      {"longer than the file", 32, Bytes(41, 0), -1, 0},
      // From the last line, the highest start is the last at which the pattern fits.
      {"from the last line, the highest start where the pattern fits", 32,
       Bytes(forty.begin() + 20, forty.begin() + 32), 20, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(forty);
    MoveTo(c.topOffset);
    SetPattern(c.pattern);
    ASSERT_EQ(ReverseScan(content, c.pattern, c.topOffset), c.expectedMatch) << "table is wrong";

    Search();

    const bool found = c.expectedMatch >= 0;
    const std::int32_t line = c.expectedMatch & ~15;
    Calls expectedLog;
    if (c.blockLength > 0) expectedLog = Transfers({{0, c.blockLength}});
    if (found) expectedLog = Join(expectedLog, Transfers({{line, 40 - line}}));
    EXPECT_EQ(files.Log, expectedLog);
    EXPECT_EQ(window.Log, SearchCalls(c.blockLength > 0 ? std::vector<std::int32_t>{0}
                                                        : std::vector<std::int32_t>{},
                                      found));
    EXPECT_EQ(viewer.State().TopOffset, found ? line : c.topOffset);
    if (found) {
      ASSERT_FALSE(window.Marked.empty());
      EXPECT_EQ(window.Marked.back(),
                std::make_pair(c.expectedMatch, static_cast<std::int32_t>(c.pattern.size())));
    }
    EXPECT_FALSE(engine.IsRunning());
  }
}

// From the last line of a 200000-byte file with a 4-byte pattern, the blocks are read at
// 134451 (up to the highest start 199983 and its three bytes), 68918, 3385 and 0: each ends
// PatternLength - 1 bytes into the one read before it.
TEST_F(SearchBackwardTest, BlockEdges) {
  constexpr std::int32_t Top = 199984;
  const Calls first = Transfers({{134451, 65536}});
  const Calls second = Transfers({{68918, 65536}});
  const Calls rest = Transfers({{3385, 65536}, {0, 3388}});
  const struct {
    const char* name;
    std::vector<std::int32_t> at;
    Calls blocks;
    std::vector<std::int32_t> starts;
  } cases[] = {
      {"the highest start, the byte before the top line", {199983}, first, {134451}},
      {"the first block's lowest start", {134451}, first, {134451}},
      {"across the first block's start: found whole in the second",
       {134450},
       Join(first, second),
       {134451, 68918}},
      {"the first block's start minus three: its last byte in the first block",
       {134448},
       Join(first, second),
       {134451, 68918}},
      {"the file's first byte", {0}, Join(Join(first, second), rest), {134451, 68918, 3385, 0}},
      {"of two in one block, the later one", {140000, 150000}, first, {134451}},
      {"of two in different blocks, the later one",
       {1000, 70000},
       Join(first, second),
       {134451, 68918}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(BigFileLength, FourBytes, c.at);
    MoveTo(Top);
    SetPattern(FourBytes);
    const std::int32_t expected = ReverseScan(content, FourBytes, Top);
    ASSERT_EQ(expected, *std::max_element(c.at.begin(), c.at.end()));

    Search();

    const std::int32_t line = expected & ~15;
    EXPECT_EQ(viewer.State().TopOffset, line);
    EXPECT_EQ(files.Log, Join(c.blocks, Transfers({{line, std::min(4096, BigFileLength - line)}})));
    EXPECT_EQ(window.Log, SearchCalls(c.starts, true));
    EXPECT_EQ(window.Marked.back(), std::make_pair(expected, 4));
    EXPECT_EQ(viewer.State().PageBuffer[static_cast<std::size_t>(expected - line)], 1);
  }
}

TEST_F(SearchBackwardTest, NoMatchShowsTheNoticeAfterEveryBlock) {
  OpenZerosWith(BigFileLength, FourBytes, {});
  MoveTo(199984);
  SetPattern(FourBytes);
  const Bytes pageBefore(viewer.State().PageBuffer.get(), viewer.State().PageBuffer.get() + 4096);

  Search();

  EXPECT_EQ(window.Log, SearchCalls({134451, 68918, 3385, 0}, false));
  EXPECT_EQ(files.Log, Transfers({{134451, 65536}, {68918, 65536}, {3385, 65536}, {0, 3388}}));
  EXPECT_EQ(viewer.State().TopOffset, 199984);
  EXPECT_EQ(Bytes(viewer.State().PageBuffer.get(), viewer.State().PageBuffer.get() + 4096),
            pageBefore);
  EXPECT_TRUE(host.Calls.empty());
  EXPECT_EQ(window.Title, SavedTitle);
}

// Repeated searches walk back through every match, one line at a time: a match in the line of
// one just found is passed over, as the forward search passes over one in its top line.
TEST_F(SearchBackwardTest, RepeatedSearchesWalkBackLineByLine) {
  const std::vector<std::int32_t> at = {5, 40, 45, 70000, 131071, 199970};
  OpenZerosWith(BigFileLength, FourBytes, at);
  MoveTo(BigFileLength & ~15);
  SetPattern(FourBytes);
  std::vector<std::int32_t> found;
  for (int i = 0; i < 7; ++i) {
    const std::int32_t expected = ReverseScan(content, FourBytes, viewer.State().TopOffset);
    window.Reset();
    Search();
    if (expected < 0) {
      EXPECT_EQ(window.Log.back(), "SetAppTitle(data.bin)");
      EXPECT_NE(std::find(window.Log.begin(), window.Log.end(), NotFoundNotice), window.Log.end());
      break;
    }
    ASSERT_FALSE(window.Marked.empty());
    EXPECT_EQ(window.Marked.back().first, expected);
    EXPECT_EQ(viewer.State().TopOffset, expected & ~15);
    found.push_back(expected);
  }
  // 40 and 45 share a line: the search from 45's line finds 5 next.
  EXPECT_EQ(found, (std::vector<std::int32_t>{199970, 131071, 70000, 45, 5}));
}

// Repetitive data: zeros, with the patterns that make a byte filter verify at every start,
// planted at a few places; every answer is the reverse scan's, and each search reads each block
// once.
TEST_F(SearchBackwardTest, RepetitiveDataAgreesWithTheReverseScan) {
  Bytes zerosThenOne(255, 0);
  zerosThenOne.back() = 1;
  Bytes oneThenZeros(255, 0);
  oneThenZeros.front() = 1;
  for (const Bytes& pattern : {zerosThenOne, oneThenZeros}) {
    for (std::int32_t at : {-1, 0, 65000, 65400, 150000}) {
      SCOPED_TRACE("pattern starting " + std::to_string(pattern[0]) + ", at " + std::to_string(at));
      OpenZerosWith(BigFileLength, pattern,
                    at < 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{at});
      MoveTo(BigFileLength & ~15);
      SetPattern(pattern);
      window.Reset();
      const auto top = static_cast<std::int32_t>(viewer.State().TopOffset);
      const std::int32_t expected = ReverseScan(content, pattern, top);
      ASSERT_EQ(expected, at);

      Search();

      if (expected >= 0) {
        ASSERT_FALSE(window.Marked.empty());
        EXPECT_EQ(window.Marked.back().first, expected);
        EXPECT_EQ(viewer.State().TopOffset, expected & ~15);
      } else {
        EXPECT_TRUE(window.Marked.empty());
        EXPECT_EQ(viewer.State().TopOffset, top);
      }
    }
  }
}

// Small random files, patterns and top lines, each answer against the reverse scan.
TEST_F(SearchBackwardTest, RandomCasesAgreeWithTheReverseScan) {
  std::mt19937 random(1812);
  for (int round = 0; round < 150; ++round) {
    const auto length = static_cast<std::size_t>(1 + random() % 300000);
    Bytes bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 3);
    const auto m = static_cast<std::size_t>(1 + random() % std::min<std::size_t>(length, 20));
    Bytes pattern(m);
    const std::size_t from = random() % (length - m + 1);
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from),
              bytes.begin() + static_cast<std::ptrdiff_t>(from + m), pattern.begin());
    Open(bytes);
    MoveTo(static_cast<std::int32_t>(random() % length));
    SetPattern(pattern);
    window.Reset();
    const auto top = static_cast<std::int32_t>(viewer.State().TopOffset);
    const std::int32_t expected = ReverseScan(content, pattern, top);

    Search();

    SCOPED_TRACE("round " + std::to_string(round));
    if (expected >= 0) {
      ASSERT_FALSE(window.Marked.empty());
      EXPECT_EQ(window.Marked.back().first, expected);
      EXPECT_EQ(viewer.State().TopOffset, expected & ~15);
    } else {
      EXPECT_TRUE(window.Marked.empty());
      EXPECT_EQ(viewer.State().TopOffset, top);
    }
  }
}

TEST_F(SearchBackwardTest, AbortDuringTheFirstBlocksEventProcessing) {
  const struct {
    const char* name;
    std::int32_t at;
    bool found;
  } cases[] = {
      {"match in the first block is still shown", 150000, true},
      {"match only in a later block: the notice", 34464, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(BigFileLength, FourBytes, {c.at});
    MoveTo(199984);
    SetPattern(FourBytes);
    window.Reset();
    window.OnEvents = [this](int round) {
      if (round == 1) engine.SearchAborted = true;
    };

    Search();

    EXPECT_EQ(window.Log, SearchCalls({134451}, c.found));
    const Calls block = Transfers({{134451, 65536}});
    const std::int32_t line = c.at & ~15;
    EXPECT_EQ(files.Log, c.found ? Join(block, Transfers({{line, 4096}})) : block);
    EXPECT_EQ(viewer.State().TopOffset, c.found ? line : 199984);
  }
}

TEST_F(SearchBackwardTest, AbortChosenBeforeTheSearchIsForgotten) {
  OpenZerosWith(BigFileLength, FourBytes, {1000});
  MoveTo(199984);
  SetPattern(FourBytes);
  engine.SearchAborted = true;

  Search();

  EXPECT_FALSE(engine.SearchAborted);
  EXPECT_EQ(viewer.State().TopOffset, 992);
}

// Each nested search runs inside the last one's event processing; at MaxRunningSearches the
// next one does nothing at all, neither title nor notice, and the ones below go on.
TEST_F(SearchBackwardTest, NestingBound) {
  OpenZerosWith(BigFileLength, FourBytes, {});
  MoveTo(64);
  SetPattern(FourBytes);
  int deepest = 0;
  int started = 0;
  window.OnEvents = [&](int) {
    const int level = ++started;  // the depth of the search whose events these are
    deepest = std::max(deepest, level);
    if (level <= MaxRunningSearches) {
      const std::size_t before = window.Log.size();
      Search();
      if (level == MaxRunningSearches) {
        EXPECT_FALSE(engine.CanStart());
        EXPECT_EQ(window.Log.size(), before) << "the search past the bound did something";
      }
    }
  };

  Search();

  EXPECT_EQ(deepest, MaxRunningSearches);
  const auto notices =
      std::count(window.Log.begin(), window.Log.end(), std::string(NotFoundNotice));
  EXPECT_EQ(notices, MaxRunningSearches);
  EXPECT_EQ(window.Title, SavedTitle);
  EXPECT_FALSE(engine.IsRunning());
  EXPECT_TRUE(engine.CanStart());
}

// A backward search inside a forward one's event processing, and the other way round: each keeps
// its own start and direction, and the two share the abort flag and the bound.
TEST_F(SearchBackwardTest, NestedInsideAForwardSearchAndAround) {
  OpenZerosWith(BigFileLength, FourBytes, {100, 150000});
  MoveTo(70000 & ~15);
  SetPattern(FourBytes);
  std::vector<TFileOffset> innerTops;
  window.OnEvents = [&](int round) {
    if (round != 1) return;
    engine.RunSearchBackward(viewer, window);
    innerTops.push_back(viewer.State().TopOffset);
  };

  engine.RunSearch(viewer, window);

  // The nested backward search found 100 from the view at 69984; the forward one kept its start
  // and found 150000.
  EXPECT_EQ(innerTops, (std::vector<TFileOffset>{96}));
  EXPECT_EQ(viewer.State().TopOffset, 150000 & ~15);
  EXPECT_EQ(window.Marked,
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{100, 4}, {150000, 4}}));
}

TEST_F(SearchBackwardTest, AFileClosedOrReplacedDuringEventProcessingIsNotReadOn) {
  const struct {
    const char* name;
    bool replace;
  } cases[] = {{"closed by a failed open", false}, {"replaced by another file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(BigFileLength, FourBytes, {1000});
    MoveTo(199984);
    SetPattern(FourBytes);
    const std::string other = dir.Write("other.bin", Bytes(BigFileLength, 0));
    window.Reset();
    window.OnEvents = [&](int round) {
      if (round == 1) viewer.OpenDataFile(c.replace ? other : dir.File("missing.bin"));
      files.Log.clear();
    };

    Search();

    EXPECT_EQ(viewer.State().FileIsOpen, c.replace);
    EXPECT_TRUE(files.Log.empty());
    EXPECT_EQ(window.Log, SearchCalls({134451}, false));
  }
}

TEST_F(SearchBackwardTest, FailedTransferRestoresTheTitleAndPassesTheErrorOn) {
  const std::error_code io = std::make_error_code(std::errc::io_error);
  const struct {
    const char* name;
    std::function<void(SearchBackwardTest&)> arrange;
    std::error_code expected;
    std::vector<std::int32_t> starts;
  } cases[] = {
      {"the file shrinks under the search",
       [](SearchBackwardTest& t) {
         t.window.OnEvents = [&t](int) { std::filesystem::resize_file(t.path, 1000); };
       },
       MakeErrorCode(TFileLayerError::ReadBeyondEnd),
       {134451}},
      {"the second block's seek fails",
       [io](SearchBackwardTest& t) { t.files.FailNth(TFileOp::Seek, 2, io); },
       io,
       {134451, 68918}},
      {"the first block's read fails",
       [io](SearchBackwardTest& t) { t.files.FailNth(TFileOp::Read, 1, io); },
       io,
       {134451}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(BigFileLength, FourBytes, {10});
    MoveTo(199984);
    SetPattern(FourBytes);
    window.Reset();
    c.arrange(*this);

    EXPECT_THROW(
        {
          try {
            Search();
          } catch (const IoError& error) {
            EXPECT_EQ(error.code(), c.expected);
            throw;
          }
        },
        IoError);

    EXPECT_EQ(window.Log,
              Join(Join(Calls{"GetAppTitle"}, Progress(c.starts)), Calls{"SetAppTitle(data.bin)"}));
    EXPECT_EQ(viewer.State().TopOffset, 199984);
    EXPECT_FALSE(engine.IsRunning());
  }
}

TEST_F(SearchBackwardTest, WithoutAFileOrAPatternNothingIsRead) {
  SetPattern({1});
  Search();
  EXPECT_TRUE(files.Log.empty());
  EXPECT_EQ(window.Log, SearchCalls({}, false));

  OpenZerosWith(100, FourBytes, {0});
  MoveTo(64);
  for (std::int32_t length : {0, -1, DefaultPatternCapacity + 1}) {
    SCOPED_TRACE(length);
    TViewerTestDoor::State(viewer).PatternLength = length;
    window.Reset();
    Search();
    EXPECT_TRUE(files.Log.empty());
    EXPECT_EQ(window.Log, SearchCalls({}, false));
    EXPECT_EQ(viewer.State().TopOffset, 64);
  }
}

// A search long enough that its later blocks, further towards the file's start, are read and
// examined ahead on other threads while the block above them is read and examined.
class BackwardReadAheadTest : public SearchBackwardTest {
 protected:
  // Helpers always begin their blocks, however slowly the system starts them, so every block
  // after the first sixteen is read ahead.
  BackwardReadAheadTest() {
    TSearchEngineTestDoor::SetReadAheadPatience(engine, std::chrono::hours(1));
  }

  static constexpr std::int32_t Length = 2 << 20;
  // The search starts from the last line, with a 4-byte pattern.
  static constexpr std::int32_t Top = Length - 16;
  // Where block `k` ends and starts: each ends 3 bytes after the next one's start.
  static std::int64_t BlockEnd(int k) {
    return Top - 1 + 4 - std::int64_t{k} * (SearchBlockSize - 3);
  }
  static std::int64_t BlockStart(int k) {
    return std::max<std::int64_t>(0, BlockEnd(k) - SearchBlockSize);
  }
  // The first block read ahead: the 16 before it are read where they are examined.
  static constexpr int FirstAhead = 16;
  // A match in it alone, away from its ends.
  static constexpr std::int32_t InFirstAhead = 1000004;

  static std::string ReadAtCall(int k) {
    return "ReadCachedAt(" + std::to_string(BlockStart(k)) + ",65536)";
  }
  static std::string SeekCall(int k) { return "Seek(" + std::to_string(BlockStart(k)) + ")"; }
  static std::vector<std::int32_t> Starts(int blocks) {
    std::vector<std::int32_t> starts;
    starts.reserve(static_cast<std::size_t>(blocks));
    for (int k = 0; k < blocks; ++k) starts.push_back(static_cast<std::int32_t>(BlockStart(k)));
    return starts;
  }

  // Opens the file of zeros, with the pattern at InFirstAhead when `inFile`, from the last line.
  void Arrange(bool inFile) {
    OpenZerosWith(Length, FourBytes,
                  inFile ? std::vector<std::int32_t>{InFirstAhead} : std::vector<std::int32_t>{});
    MoveTo(Top);
    SetPattern(FourBytes);
    window.Reset();
  }
};

// As forward: every block read ahead is examined whole, a match at either of its ends found.
// The file's start is in block 32, which is read ahead too.
TEST_F(BackwardReadAheadTest, AMatchAtEitherEndOfABlockReadAheadIsFound) {
  constexpr int Last = 32;
  for (const std::int32_t patternLength : {1, 2, 5}) {
    const Bytes pattern = test::CountingPattern(patternLength);
    // From the top line down: each block ends with the last start not yet examined, the
    // pattern's length less one byte into the block above. Block 32 ends near the file's start.
    const std::int64_t step = SearchBlockSize - (patternLength - 1);
    const std::int64_t top = (1000 + 1 - patternLength + Last * step) & ~std::int64_t{15};
    const auto end = [&](int k) { return top - 1 + patternLength - k * step; };
    const auto start = [&](int k) { return std::max<std::int64_t>(0, end(k) - SearchBlockSize); };
    ASSERT_EQ(start(Last), 0);
    ASSERT_GT(start(Last - 1), 0);
    for (const int block : {FirstAhead + 1, FirstAhead + 2, Last}) {
      for (const std::int64_t at : {end(block) - patternLength, start(block)}) {
        SCOPED_TRACE("pattern of " + std::to_string(patternLength) + ", block " +
                     std::to_string(block) + ", offset " + std::to_string(at));
        OpenZerosWith(static_cast<std::int32_t>(top + 16), pattern,
                      {static_cast<std::int32_t>(at)});
        MoveTo(static_cast<std::int32_t>(top));
        SetPattern(pattern);
        window.Reset();
        Search();
        test::ExpectFoundAheadAt(window.Marked, files.Log, at, patternLength,
                                 "ReadCachedAt(" + std::to_string(start(block)) + "," +
                                     std::to_string(end(block) - start(block)) + ")");
      }
    }
  }
}

TEST_F(BackwardReadAheadTest, ABlockReadAheadIsReadAgainAfterAWriteBackInItsEventPass) {
  ASSERT_LE(BlockStart(FirstAhead), InFirstAhead);
  ASSERT_LE(InFirstAhead + 4, BlockEnd(FirstAhead));
  ASSERT_LT(InFirstAhead + 4, BlockStart(FirstAhead - 1));
  ASSERT_GT(InFirstAhead, BlockEnd(FirstAhead + 1));
  const struct {
    const char* name;
    bool inFile;                          // the pattern is in the file from the start
    std::function<void(TViewer&)> write;  // during the first block read ahead's event pass
    bool found;
  } cases[] = {
      {"nothing written: the block read ahead is taken as read", true, nullptr, true},
      {"Save Buffer", false, [](TViewer& v) { v.WritePage(); }, true},
      {"the write-back question answered Yes", false, [](TViewer& v) { v.OfferPendingEdits(); },
       true},
      {"the pattern written away again", true, [](TViewer& v) { v.WritePage(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Arrange(c.inFile);
    bool readAheadBeforeItsPass = false;
    std::size_t logAtWrite = 0;
    window.OnEvents = [&](int round) {
      if (round != FirstAhead + 1) return;
      readAheadBeforeItsPass = Holds(files.Log, ReadAtCall(FirstAhead));
      if (!c.write) return;
      // Scrolling and typing work during a search; then the page is written into the block.
      TypeFourBytesAt(viewer, InFirstAhead, c.inFile ? "00 00 00 00" : "01 02 03 04");
      logAtWrite = files.Log.size();
      c.write(viewer);
    };

    Search();

    EXPECT_TRUE(readAheadBeforeItsPass);
    EXPECT_EQ(viewer.State().TopOffset, c.found || c.write ? InFirstAhead & ~15 : Top);
    if (c.found) {
      EXPECT_EQ(window.Log, SearchCalls(Starts(FirstAhead + 1), true));
      ASSERT_FALSE(window.Marked.empty());
      EXPECT_EQ(window.Marked.back(), std::make_pair(InFirstAhead, 4));
    } else {
      // Every block to the file's start, the last of them read ahead too.
      EXPECT_EQ(window.Log.back(), "SetAppTitle(data.bin)");
      EXPECT_TRUE(Holds(window.Log, NotFoundNotice));
      EXPECT_TRUE(Holds(window.Log, "SetAppTitle(" + OffsetToHex(0) + ")"));
    }
    const Calls afterWrite(files.Log.begin() + static_cast<std::ptrdiff_t>(logAtWrite),
                           files.Log.end());
    // Read again, with one seek and one read, only when something was written.
    EXPECT_EQ(Holds(afterWrite, "Write(4)"), c.write != nullptr);
    EXPECT_EQ(Holds(afterWrite, SeekCall(FirstAhead)), c.write != nullptr);
    EXPECT_EQ(std::count(files.Log.begin(), files.Log.end(), ReadAtCall(FirstAhead)), 1);
  }
}

TEST_F(BackwardReadAheadTest, AFileReopenedDuringTheSearchIsNotReadOn) {
  Arrange(true);
  window.OnEvents = [this](int round) {
    // The blocks ahead fail to read; the file is reopened in the first one's event pass.
    if (round == FirstAhead) {
      files.FailAlways(TFileOp::ReadCachedAt, std::make_error_code(std::errc::io_error));
    }
    if (round == FirstAhead + 1) {
      viewer.OpenDataFile(path);
      files.Log.clear();
    }
  };

  EXPECT_NO_THROW(Search());

  // The failed reads ahead belonged to the file as it was: nothing is reported, nothing read.
  EXPECT_EQ(window.Log, SearchCalls(Starts(FirstAhead + 1), false));
  EXPECT_TRUE(files.Log.empty());
  EXPECT_FALSE(engine.IsRunning());
}

TEST_F(BackwardReadAheadTest, AFailedReadAheadIsReportedForItsBlockAfterItsEventPass) {
  const struct {
    const char* name;
    bool writeInItsPass;  // a write-back in the first block ahead's event pass
    int failingBlock;
    int readAtsBeforeItsPass;
  } cases[] = {
      {"every read ahead fails", false, FirstAhead, 3},
      // The failed block is read again, and the next blocks ahead fail in their turn.
      {"every read ahead fails, a write-back in the first one's pass", true, FirstAhead + 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Arrange(false);
    files.FailAlways(TFileOp::ReadCachedAt, std::make_error_code(std::errc::io_error));
    const int readAtsBefore = files.Count(TFileOp::ReadCachedAt);
    int readAtsInTheFailingPass = -1;
    window.OnEvents = [&](int round) {
      if (c.writeInItsPass && round == FirstAhead + 1) {
        viewer.StoreTyped(TTextKind::Hex, 0, viewer.PageText(TTextKind::Hex, 0, 1), "05");
        viewer.WritePage();
      }
      if (round == c.failingBlock + 1) {
        readAtsInTheFailingPass = files.Count(TFileOp::ReadCachedAt) - readAtsBefore;
      }
    };

    try {
      Search();
      ADD_FAILURE() << "no IoError";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), std::make_error_code(std::errc::io_error));
    }

    // The failure had happened before the block's event pass; it is reported after it, and
    // the block is not read again.
    EXPECT_EQ(readAtsInTheFailingPass, c.readAtsBeforeItsPass);
    EXPECT_EQ(window.Log, Join(Join(Calls{"GetAppTitle"}, Progress(Starts(c.failingBlock + 1))),
                               Calls{"SetAppTitle(data.bin)"}));
    EXPECT_EQ(Holds(files.Log, SeekCall(FirstAhead)), c.writeInItsPass);
    EXPECT_FALSE(Holds(files.Log, SeekCall(c.failingBlock)));
    EXPECT_EQ(viewer.State().TopOffset, Top);
    EXPECT_FALSE(engine.IsRunning());
  }
}

}  // namespace
}  // namespace quib
