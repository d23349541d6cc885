// Tests for core/search_engine: a real file searched through the core with recording hosts,
// its blocks seen in the file layer's log and its window calls in order.
#include "core/search/search_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/page/page_geometry.h"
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

// Public, so that the tables of cases can arrange a test through it.
class SearchEngineTest : public ::testing::Test {
 public:
  SearchEngineTest() {
    InitMessages(messages);
    viewer.InitViewerState();
  }

  // Opens the file and forgets what opening did in the file layer and the host.
  void Open(const std::string& fileName) {
    viewer.OpenDataFile(fileName);
    ASSERT_TRUE(viewer.State().FileIsOpen);
    files.Log.clear();
    host.Calls.clear();
  }

  // A file of zeros holding the pattern at `at`, opened.
  void OpenZerosWith(std::int32_t length, const Bytes& pattern,
                     const std::vector<std::int32_t>& at) {
    Bytes bytes(static_cast<std::size_t>(length), 0);
    for (std::int32_t offset : at) {
      std::copy(pattern.begin(), pattern.end(), bytes.begin() + offset);
    }
    path = dir.Write("data.bin", bytes);
    Open(path);
  }

  // The 40-byte file holding the values 0 to 39, opened.
  void OpenFortyBytes() {
    Bytes bytes(40);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    path = dir.Write("data.bin", bytes);
    Open(path);
  }

  void SetPattern(const Bytes& pattern) {
    viewer.SetPattern(TTextKind::Hex,
                      BytesToHex(pattern.data(), static_cast<std::int32_t>(pattern.size())));
  }

  // Moves the view as a command would, then forgets the page load.
  void MoveTo(std::int32_t topOffset) {
    viewer.MoveViewTo(topOffset);
    files.Log.clear();
  }

  void Search() { engine.RunSearch(viewer, window); }

  TempDir dir;
  std::string path;
  TMessages messages;
  RecordingViewerHost host;
  FaultyFileSystem files;
  TViewer viewer{host, messages, files};
  TSearchEngine engine;
  RecordingSearchWindow window{viewer};
};

struct FortyByteCase {
  const char* name;
  std::int32_t topOffset;
  Bytes pattern;
  std::int32_t expectedTop;  // -1: not found
  bool blockRead;
};

TEST_F(SearchEngineTest, FortyByteFile) {
  Bytes behindTopLine;
  for (std::uint8_t b = 16; b < 40; ++b) behindTopLine.push_back(b);
  Bytes fromFifteen = behindTopLine;
  fromFifteen.insert(fromFifteen.begin(), 15);

  const std::vector<FortyByteCase> cases = {
      {"one byte at the last offset", 0, {39}, 32, true},
      {"two bytes ending at the last byte", 0, {38, 39}, 32, true},
      {"match at 16 becomes the top line", 0, {16, 17}, 16, true},
      {"only within the top line", 0, {5, 6}, -1, true},
      {"starts in the top line, ends in the next", 0, {15, 16, 17}, -1, true},
      {"exactly what lies behind the top line", 0, behindTopLine, 16, true},
      {"longer than what lies behind the top line", 0, fromFifteen, -1, false},
      {"from a later top line, match before its second line", 16, {20}, -1, true},
      {"from a later top line, match in its second line", 16, {33}, 32, true},
  };
  for (const FortyByteCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFortyBytes();
    MoveTo(c.topOffset);
    SetPattern(c.pattern);
    window.Log.clear();

    Search();

    const bool found = c.expectedTop >= 0;
    const std::int32_t start = c.topOffset + 16;
    Calls expectedLog;
    if (c.blockRead) expectedLog = Transfers({{start, 40 - start}});
    if (found) expectedLog = Join(expectedLog, Transfers({{c.expectedTop, 40 - c.expectedTop}}));
    EXPECT_EQ(files.Log, expectedLog);
    if (c.blockRead) {
      EXPECT_EQ(window.Log, SearchCalls({start}, found));
    } else {
      EXPECT_EQ(window.Log, SearchCalls({}, found));
    }
    EXPECT_EQ(viewer.State().TopOffset, found ? c.expectedTop : c.topOffset);
    if (found) {
      EXPECT_EQ(viewer.State().PageLength, 40 - c.expectedTop);
      EXPECT_EQ(viewer.State().PageBuffer[0], c.expectedTop);
      // Each byte holds its offset: the match starts at the pattern's first byte.
      ASSERT_FALSE(window.Marked.empty());
      EXPECT_EQ(window.Marked.back(), std::make_pair(std::int32_t{c.pattern[0]},
                                                     static_cast<std::int32_t>(c.pattern.size())));
    }
    EXPECT_FALSE(engine.IsRunning());
  }
}

TEST_F(SearchEngineTest, MatchesAroundTheFirstBlocksEnd) {
  struct Case {
    const char* name;
    std::int32_t at;
    Calls blocks;
    std::vector<std::int32_t> starts;
  };
  const Calls first = Transfers({{16, 65536}});
  const Calls second = Transfers({{65549, 65536}});
  const std::vector<Case> cases = {
      {"last start of the first block", 16 + 65532, first, {16}},
      {"one byte over the first block's end", 16 + 65533, Join(first, second), {16, 65549}},
      {"two bytes before the end (block start + 65534)",
       16 + 65534,
       Join(first, second),
       {16, 65549}},
      {"ending at the file's last byte",
       BigFileLength - 4,
       Join(Join(first, second), Transfers({{131082, 65536}, {196615, 3385}})),
       {16, 65549, 131082, 196615}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(BigFileLength, FourBytes, {c.at});
    SetPattern(FourBytes);
    window.Log.clear();

    Search();

    const std::int32_t line = c.at & ~15;
    EXPECT_EQ(viewer.State().TopOffset, line);
    EXPECT_EQ(files.Log, Join(c.blocks, Transfers({{line, std::min(4096, BigFileLength - line)}})));
    EXPECT_EQ(window.Log, SearchCalls(c.starts, true));
    EXPECT_EQ(viewer.State().PageBuffer[static_cast<std::size_t>(c.at - line)], 1);
  }
}

TEST_F(SearchEngineTest, NoMatchShowsTheNoticeAfterEveryBlock) {
  OpenZerosWith(BigFileLength, FourBytes, {});
  SetPattern(FourBytes);
  const Bytes pageBefore(viewer.State().PageBuffer.get(), viewer.State().PageBuffer.get() + 4096);

  Search();

  // Each block starts PatternLength - 1 bytes before the previous one's end.
  EXPECT_EQ(window.Log, SearchCalls({0x10, 0x1000D, 0x2000A, 0x30007}, false));
  EXPECT_EQ(files.Log, Transfers({{16, 65536}, {65549, 65536}, {131082, 65536}, {196615, 3385}}));
  EXPECT_EQ(viewer.State().TopOffset, 0);
  EXPECT_EQ(viewer.State().PageLength, 4096);
  EXPECT_EQ(Bytes(viewer.State().PageBuffer.get(), viewer.State().PageBuffer.get() + 4096),
            pageBefore);
  EXPECT_TRUE(host.Calls.empty());
  EXPECT_EQ(window.Title, SavedTitle);
}

// Also records the progress beside the title, as "Progress(from,at,to)" and "EndProgress".
class ProgressSearchWindow : public RecordingSearchWindow {
 public:
  using RecordingSearchWindow::RecordingSearchWindow;
  void ShowSearchProgress(std::int64_t from, std::int64_t at, std::int64_t to) override {
    Log.push_back("Progress(" + std::to_string(from) + "," + std::to_string(at) + "," +
                  std::to_string(to) + ")");
  }
  void EndSearchProgress() override { Log.push_back("EndProgress"); }
};

TEST_F(SearchEngineTest, ProgressGoesFromTheStartToTheEndOfTheWayAndEndsBeforeTheNotice) {
  OpenZerosWith(BigFileLength, FourBytes, {});
  SetPattern(FourBytes);
  const auto progressOf = [](const std::vector<std::int32_t>& starts, std::int64_t from,
                             const std::vector<std::int64_t>& ats, std::int64_t to) {
    Calls calls = {"GetAppTitle"};
    for (std::size_t i = 0; i < starts.size(); ++i) {
      calls.push_back("SetAppTitle(" + OffsetToHex(starts[i]) + ")");
      calls.push_back("Progress(" + std::to_string(from) + "," + std::to_string(ats[i]) + "," +
                      std::to_string(to) + ")");
      calls.push_back("ProcessPendingEvents");
    }
    return Join(calls, {"EndProgress", "SetAppTitle(QUIB)", NotFoundNotice,
                        "SetAppTitle(" + std::string(SavedTitle) + ")"});
  };

  ProgressSearchWindow forward(viewer);
  engine.RunSearch(viewer, forward);
  EXPECT_EQ(forward.Log, progressOf({0x10, 0x1000D, 0x2000A, 0x30007}, 16,
                                    {0x10, 0x1000D, 0x2000A, 0x30007}, BigFileLength));

  // Backward the way ends at the file's start; each block is reported by its end.
  MoveTo(BigFileLength - 16);
  ProgressSearchWindow backward(viewer);
  engine.RunSearchBackward(viewer, backward);
  EXPECT_EQ(backward.Log,
            progressOf({134451, 68918, 3385, 0}, 199987, {199987, 134454, 68921, 3388}, 0));
}

TEST_F(SearchEngineTest, AbortDuringTheFirstBlocksEventProcessing) {
  struct Case {
    const char* name;
    std::int32_t at;
    std::int32_t expectedTop;  // -1: not found
  };
  const std::vector<Case> cases = {
      {"match in the first block is still shown", 1000, 992},
      {"match only in the second block: the notice", 70003, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(BigFileLength, FourBytes, {c.at});
    SetPattern(FourBytes);
    window.Reset();
    window.OnEvents = [this](int round) {
      if (round == 1) engine.SearchAborted = true;
    };

    Search();

    const bool found = c.expectedTop >= 0;
    EXPECT_EQ(window.Log, SearchCalls({16}, found));
    const Calls block = Transfers({{16, 65536}});
    EXPECT_EQ(files.Log, found ? Join(block, Transfers({{c.expectedTop, 4096}})) : block);
    EXPECT_EQ(viewer.State().TopOffset, found ? c.expectedTop : 0);
  }
}

TEST_F(SearchEngineTest, AFileClosedOrReplacedDuringEventProcessingIsNotReadOn) {
  // The window holds such commands back while a search runs; the engine must not rely on it.
  const struct {
    const char* name;
    bool replace;
  } cases[] = {{"closed by a failed open", false}, {"replaced by another file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(BigFileLength, FourBytes, {70003});
    SetPattern(FourBytes);
    const std::string other = dir.Write("other.bin", Bytes(BigFileLength, 0));
    window.Reset();
    window.OnEvents = [&](int round) {
      if (round == 1) viewer.OpenDataFile(c.replace ? other : dir.File("missing.bin"));
      files.Log.clear();
    };

    Search();

    EXPECT_EQ(viewer.State().FileIsOpen, c.replace);
    EXPECT_TRUE(files.Log.empty());  // no block read after the events
    EXPECT_EQ(viewer.State().TopOffset, 0);
    EXPECT_EQ(window.Log, SearchCalls({16}, false));
  }
}

TEST_F(SearchEngineTest, AbortChosenBeforeTheSearchIsForgotten) {
  OpenZerosWith(BigFileLength, FourBytes, {70003});
  SetPattern(FourBytes);
  engine.SearchAborted = true;

  Search();

  EXPECT_FALSE(engine.SearchAborted);
  EXPECT_EQ(viewer.State().TopOffset, 70000);
  EXPECT_EQ(window.Log, SearchCalls({16, 65549}, true));
}

TEST_F(SearchEngineTest, PatternAndLengthAreTakenOnceAtTheStart) {
  OpenZerosWith(BigFileLength, FourBytes, {70003});
  SetPattern(FourBytes);
  window.OnEvents = [this](int round) {
    // What commands would do if the window did not hold them back: a pattern found at once
    // and a length that shortens the first block, put back before the page is loaded.
    if (round == 1) {
      SetPattern({0, 0, 0, 0});
      TViewerTestDoor::State(viewer).FileLength = 100;
    }
    if (round == 2) TViewerTestDoor::State(viewer).FileLength = BigFileLength;
  };

  Search();

  EXPECT_EQ(files.Log, Transfers({{16, 65536}, {65549, 65536}, {70000, 4096}}));
  EXPECT_EQ(viewer.State().TopOffset, 70000);
}

TEST_F(SearchEngineTest, NestedSearchRunsWholeInsideTheFirstOnesEventProcessing) {
  OpenZerosWith(BigFileLength, FourBytes, {100, 70003});
  SetPattern(FourBytes);
  std::vector<bool> running;
  window.OnEvents = [this, &running](int round) {
    running.push_back(engine.IsRunning());
    if (round != 1) return;
    // A Jump, then Search Next: the second search starts from the new view.
    MoveTo(65536);
    engine.RunSearch(viewer, window);
    EXPECT_EQ(viewer.State().TopOffset, 70000);
    running.push_back(engine.IsRunning());
  };

  Search();

  // The nested search's saved title is the first one's progress text.
  const Calls nested = SearchCalls({65552}, true, OffsetToHex(16));
  EXPECT_EQ(
      window.Log,
      Join(Join(Calls{"GetAppTitle", "SetAppTitle(00000010)", "ProcessPendingEvents"}, nested),
           Calls{"SetAppTitle(QUIB)", "RenderPage", "SetAppTitle(data.bin)"}));
  // The first search keeps the start it took: it finds the earlier match.
  EXPECT_EQ(files.Log, Transfers({{65552, 65536}, {70000, 4096}, {16, 65536}, {96, 4096}}));
  EXPECT_EQ(viewer.State().TopOffset, 96);
  EXPECT_EQ(running, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(engine.IsRunning());
}

TEST_F(SearchEngineTest, AbortInTheNestedSearchEndsBoth) {
  OpenZerosWith(BigFileLength, FourBytes, {100005});
  SetPattern(FourBytes);
  window.OnEvents = [this](int round) {
    if (round == 1) engine.RunSearch(viewer, window);
    if (round == 2) engine.SearchAborted = true;
  };

  Search();

  const Calls nested = SearchCalls({16}, false, OffsetToHex(16));
  EXPECT_EQ(
      window.Log,
      Join(Join(Calls{"GetAppTitle", "SetAppTitle(00000010)", "ProcessPendingEvents"}, nested),
           Calls{"SetAppTitle(QUIB)", NotFoundNotice, "SetAppTitle(data.bin)"}));
  // The first search still reads and examines the block it was about to read; the abort
  // ends it at its next test.
  EXPECT_EQ(files.Log, Transfers({{16, 65536}, {16, 65536}}));
  EXPECT_EQ(viewer.State().TopOffset, 0);
}

TEST_F(SearchEngineTest, NestedSearchForgetsAnAbortChosenBeforeIt) {
  OpenZerosWith(BigFileLength, FourBytes, {100005});
  SetPattern(FourBytes);
  window.OnEvents = [this](int round) {
    if (round != 1) return;
    engine.SearchAborted = true;
    engine.RunSearch(viewer, window);
  };

  Search();

  // Both searches read on to the match in the second block.
  EXPECT_EQ(files.Log, Join(Transfers({{16, 65536}, {65549, 65536}, {100000, 4096}}),
                            Transfers({{16, 65536}, {65549, 65536}, {100000, 4096}})));
  EXPECT_EQ(viewer.State().TopOffset, 100000);
}

class SearchFailureTest;

struct FailureCase {
  const char* name;
  std::function<void(SearchFailureTest&)> arrange;
  std::error_code expected;
  std::vector<std::int32_t> starts;
};

class SearchFailureTest : public SearchEngineTest {
 protected:
  void ExpectFailure(const FailureCase& c) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(BigFileLength, FourBytes, {150000});
    SetPattern(FourBytes);
    MoveTo(0);
    const Bytes pageBefore(viewer.State().PageBuffer.get(), viewer.State().PageBuffer.get() + 4096);
    window.Reset();
    c.arrange(*this);

    try {
      Search();
      ADD_FAILURE() << "no IoError";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.expected);
    }

    Calls expected = Join(Calls{"GetAppTitle"}, Progress(c.starts));
    expected.push_back("SetAppTitle(data.bin)");
    EXPECT_EQ(window.Log, expected);
    EXPECT_EQ(window.Title, SavedTitle);
    EXPECT_EQ(viewer.State().TopOffset, 0);
    EXPECT_EQ(viewer.State().PageLength, 4096);
    EXPECT_EQ(Bytes(viewer.State().PageBuffer.get(), viewer.State().PageBuffer.get() + 4096),
              pageBefore);
    EXPECT_FALSE(engine.IsRunning());
  }
};

TEST_F(SearchFailureTest, FailedTransferRestoresTheTitleAndPassesTheErrorOn) {
  const std::error_code io = std::make_error_code(std::errc::io_error);
  const std::vector<FailureCase> cases = {
      {"the file shrinks under the search",
       [](SearchFailureTest& t) {
         t.window.OnEvents = [&t](int) { std::filesystem::resize_file(t.path, 1000); };
       },
       MakeErrorCode(TFileLayerError::ReadBeyondEnd),
       {16}},
      {"the second block's seek fails",
       [io](SearchFailureTest& t) { t.files.FailNth(TFileOp::Seek, 2, io); },
       io,
       {16, 65549}},
      {"the first block's read fails",
       [io](SearchFailureTest& t) { t.files.FailNth(TFileOp::Read, 1, io); },
       io,
       {16}},
  };
  for (const FailureCase& c : cases) ExpectFailure(c);
}

TEST_F(SearchEngineTest, FailureInTheNestedSearchEndsBoth) {
  OpenZerosWith(BigFileLength, FourBytes, {150000});
  SetPattern(FourBytes);
  window.OnEvents = [this](int round) {
    if (round == 1) engine.RunSearch(viewer, window);
    if (round == 2) std::filesystem::resize_file(path, 1000);
  };

  EXPECT_THROW(Search(), IoError);

  // Each search puts back the title it saved; neither shows anything.
  EXPECT_EQ(window.Log, (Calls{"GetAppTitle", "SetAppTitle(00000010)", "ProcessPendingEvents",
                               "GetAppTitle", "SetAppTitle(00000010)", "ProcessPendingEvents",
                               "SetAppTitle(00000010)", "SetAppTitle(data.bin)"}));
  EXPECT_EQ(viewer.State().TopOffset, 0);
  EXPECT_FALSE(engine.IsRunning());
}

// The top line at the end of the offset range: its second line lies past every 32-bit offset.
TEST_F(SearchEngineTest, TopLineAtTheEndOfTheOffsetRangeFindsNothing) {
  OpenFortyBytes();
  SetPattern({39});
  TViewerTestDoor::State(viewer).TopOffset = 0x7FFFFFF0;

  Search();

  EXPECT_TRUE(files.Log.empty());
  EXPECT_EQ(window.Log, SearchCalls({}, false));
  EXPECT_EQ(viewer.State().TopOffset, 0x7FFFFFF0);
}

TEST_F(SearchEngineTest, PatternLengthOutsideTheBufferReadsNothing) {
  for (std::int32_t length : {0, -1, DefaultPatternCapacity + 1}) {
    SCOPED_TRACE(length);
    OpenFortyBytes();
    TViewerTestDoor::State(viewer).PatternLength = length;
    window.Log.clear();

    Search();

    EXPECT_TRUE(files.Log.empty());
    EXPECT_EQ(window.Log, SearchCalls({}, false));
    EXPECT_EQ(viewer.State().TopOffset, 0);
  }
}

TEST_F(SearchEngineTest, WithoutAnOpenFileNothingIsRead) {
  SetPattern({1});

  Search();

  EXPECT_TRUE(files.Log.empty());
  EXPECT_EQ(window.Log, SearchCalls({}, false));
  EXPECT_FALSE(engine.IsRunning());
}

// A search long enough that its later blocks are read and examined ahead, on other threads,
// while the block before them is read and examined.
class ReadAheadTest : public SearchEngineTest {
 protected:
  // Helpers always begin their blocks, however slowly the system starts them, so every block
  // after the first sixteen is read ahead.
  ReadAheadTest() { TSearchEngineTestDoor::SetReadAheadPatience(engine, std::chrono::hours(1)); }

  static constexpr std::int32_t Length = 2 << 20;
  // Where block `k` starts, with a 4-byte pattern from the top of the file.
  static std::int64_t BlockStart(int k) { return 16 + std::int64_t{k} * (SearchBlockSize - 3); }
  // The first block read ahead: the 16 before it are read where they are examined.
  static constexpr int FirstAhead = 16;
  // A match in it, away from its ends.
  static constexpr std::int32_t InFirstAhead = 1048676;

  static std::string ReadAtCall(int k) {
    return "ReadCachedAt(" + std::to_string(BlockStart(k)) + ",65536)";
  }
  static std::vector<std::int32_t> Starts(int blocks) {
    std::vector<std::int32_t> starts;
    starts.reserve(static_cast<std::size_t>(blocks));
    for (int k = 0; k < blocks; ++k) starts.push_back(static_cast<std::int32_t>(BlockStart(k)));
    return starts;
  }
};

// Every block a helper reads ahead is examined whole, to its last byte and from its first: a
// match there, and nowhere else, is found for every pattern length. Blocks 17 and 18 are the
// second and third read ahead; the file ends in block 32, which is read ahead too.
TEST_F(ReadAheadTest, AMatchAtEitherEndOfABlockReadAheadIsFound) {
  constexpr int Last = 32;
  for (const std::int32_t patternLength : {1, 2, 5}) {
    const Bytes pattern = test::CountingPattern(patternLength);
    // Consecutive blocks overlap by the pattern's length less one byte.
    const auto start = [&](int k) {
      return 16 + std::int64_t{k} * (SearchBlockSize - (patternLength - 1));
    };
    const auto length = static_cast<std::int32_t>(start(Last) + 1000);
    for (const int block : {FirstAhead + 1, FirstAhead + 2, Last}) {
      const std::int64_t end = std::min<std::int64_t>(start(block) + SearchBlockSize, length);
      for (const std::int64_t at : {end - patternLength, start(block)}) {
        SCOPED_TRACE("pattern of " + std::to_string(patternLength) + ", block " +
                     std::to_string(block) + ", offset " + std::to_string(at));
        OpenZerosWith(length, pattern, {static_cast<std::int32_t>(at)});
        SetPattern(pattern);
        window.Reset();
        Search();
        test::ExpectFoundAheadAt(window.Marked, files.Log, at, patternLength,
                                 "ReadCachedAt(" + std::to_string(start(block)) + "," +
                                     std::to_string(end - start(block)) + ")");
      }
    }
  }
}

TEST_F(ReadAheadTest, ABlockReadAheadIsReadAgainAfterAWriteBackInItsEventPass) {
  struct Case {
    const char* name;
    bool inFile;                          // the pattern is in the file from the start
    std::function<void(TViewer&)> write;  // during the first block read ahead's event pass
    std::int32_t expectedTop;             // -1: not found
  };
  const std::vector<Case> cases = {
      {"nothing written: the block read ahead is taken as read", true, nullptr, 1048672},
      {"Save Buffer", false, [](TViewer& v) { v.WritePage(); }, 1048672},
      {"the write-back question answered Yes", false, [](TViewer& v) { v.OfferPendingEdits(); },
       1048672},
      {"the pattern written away again", true, [](TViewer& v) { v.WritePage(); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(Length, FourBytes,
                  c.inFile ? std::vector<std::int32_t>{InFirstAhead} : std::vector<std::int32_t>{});
    SetPattern(FourBytes);
    window.Reset();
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
    const bool found = c.expectedTop >= 0;
    EXPECT_EQ(viewer.State().TopOffset, found ? c.expectedTop : InFirstAhead & ~15);
    if (found) {
      EXPECT_EQ(window.Log, SearchCalls(Starts(FirstAhead + 1), true));
      EXPECT_EQ(window.Marked.back(), std::make_pair(InFirstAhead, 4));
    }
    const Calls afterWrite(files.Log.begin() + static_cast<std::ptrdiff_t>(logAtWrite),
                           files.Log.end());
    const std::string seek = "Seek(" + std::to_string(BlockStart(FirstAhead)) + ")";
    // Read again, with one seek and one read, only when something was written.
    EXPECT_EQ(Holds(afterWrite, "Write(4)"), c.write != nullptr);
    EXPECT_EQ(Holds(afterWrite, seek), c.write != nullptr);
    EXPECT_EQ(std::count(files.Log.begin(), files.Log.end(), ReadAtCall(FirstAhead)), 1);
  }
}

TEST_F(ReadAheadTest, AFileShortenedAndReopenedDuringTheSearchIsNotReadOn) {
  OpenZerosWith(Length, FourBytes, {});
  SetPattern(FourBytes);
  window.OnEvents = [this](int round) {
    // Cut inside the second block read ahead, before the blocks ahead are read; reopened in
    // the first one's event pass.
    if (round == FirstAhead) {
      std::filesystem::resize_file(path, static_cast<std::uintmax_t>(BlockStart(17) + 1000));
    }
    if (round == FirstAhead + 1) {
      viewer.OpenDataFile(path);
      files.Log.clear();
    }
  };

  EXPECT_NO_THROW(Search());

  // The failed read ahead belonged to the file as it was: nothing is reported, nothing read.
  EXPECT_EQ(window.Log, SearchCalls(Starts(FirstAhead + 1), false));
  EXPECT_TRUE(files.Log.empty());
  EXPECT_EQ(viewer.State().FileLength, BlockStart(17) + 1000);
  EXPECT_FALSE(engine.IsRunning());
}

TEST_F(ReadAheadTest, AFailedReadAheadIsReportedForItsBlockAfterItsEventPass) {
  const struct {
    const char* name;
    std::function<void(ReadAheadTest&)> fail;  // in the event pass before the blocks ahead
    std::error_code expected;
    int failingBlock;
  } cases[] = {
      // The fault stays for the rest of the test, so it comes last.
      {"the file cut inside the second block ahead",
       [](ReadAheadTest& t) {
         std::filesystem::resize_file(t.path, static_cast<std::uintmax_t>(BlockStart(17) + 1000));
       },
       MakeErrorCode(TFileLayerError::ReadBeyondEnd), FirstAhead + 1},
      {"every read ahead fails",
       [](ReadAheadTest& t) {
         t.files.FailAlways(TFileOp::ReadCachedAt, std::make_error_code(std::errc::io_error));
       },
       std::make_error_code(std::errc::io_error), FirstAhead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenZerosWith(Length, FourBytes, {});
    SetPattern(FourBytes);
    window.Reset();
    const int readAtsBefore = files.Count(TFileOp::ReadCachedAt);
    int readAtsInTheFailingPass = -1;
    window.OnEvents = [&](int round) {
      if (round == FirstAhead) c.fail(*this);
      if (round == c.failingBlock + 1) {
        readAtsInTheFailingPass = files.Count(TFileOp::ReadCachedAt) - readAtsBefore;
      }
    };

    try {
      Search();
      ADD_FAILURE() << "no IoError";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.expected);
    }

    // The failure had happened before the block's event pass; it is reported after it, and
    // the block is not read again.
    EXPECT_EQ(readAtsInTheFailingPass, 3);
    EXPECT_EQ(window.Log, Join(Join(Calls{"GetAppTitle"}, Progress(Starts(c.failingBlock + 1))),
                               Calls{"SetAppTitle(data.bin)"}));
    EXPECT_FALSE(Holds(files.Log, "Seek(" + std::to_string(BlockStart(c.failingBlock)) + ")"));
    EXPECT_EQ(viewer.State().TopOffset, 0);
    EXPECT_FALSE(engine.IsRunning());
  }
}

}  // namespace
}  // namespace quib
