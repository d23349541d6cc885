// Tests for core/page/viewer: opening, the page window, the write-backs and release, driven
// through a recording host over real files, with the fault-injecting file layer in between.
#include "core/page/viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/file/file_name.h"
#include "core/page/page_diff.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"
#include "tests/support/child_process.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/io_error_of.h"
#include "tests/support/loop_device.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/running_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/viewer_test_door.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;
using test::CountingByte;
using test::CountingBytes;
using test::FaultyFileSystem;
using test::IoErrorOf;
using test::ReadAll;
using test::TempDir;
using test::TFileOp;

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

const std::error_code Eio(EIO, std::system_category());

// A recording host that also takes the file layer's calls into one timeline, so a test can see
// whether a question came before a close, or a read before the relayout.
class TimelineHost : public test::RecordingViewerHost {
 public:
  explicit TimelineHost(const FaultyFileSystem& files) : files_(files) {}

  void SetAppTitle(const std::string& text) override {
    RecordingViewerHost::SetAppTitle(text);
    Mark();
  }
  void SetWindowCaption(const std::string& text) override {
    RecordingViewerHost::SetWindowCaption(text);
    Mark();
  }
  void EnableSaveBuffer(bool enabled) override {
    RecordingViewerHost::EnableSaveBuffer(enabled);
    Mark();
  }
  void SetScrollMax(std::int32_t max) override {
    RecordingViewerHost::SetScrollMax(max);
    Mark();
  }
  void SetScrollPosition(std::int32_t position) override {
    RecordingViewerHost::SetScrollPosition(position);
    Mark();
  }
  bool AskYesNo(const std::string& text) override {
    const bool answer = RecordingViewerHost::AskYesNo(text);
    Mark();
    return answer;
  }
  void ShowNotice(const std::string& text) override {
    RecordingViewerHost::ShowNotice(text);
    Mark();
  }
  void ShowNewFile(std::int16_t pageStep) override {
    RecordingViewerHost::ShowNewFile(pageStep);
    Mark();
  }
  void RenderPage() override {
    RecordingViewerHost::RenderPage();
    Mark();
  }

  // Host and file-layer calls since the last Clear, in order.
  Lines Timeline() {
    TakeFileCalls();
    return timeline_;
  }
  // Forgets the calls so far; the file layer's log must be cleared with it.
  void Clear() {
    Calls.clear();
    Notices.clear();
    timeline_.clear();
    seen_ = 0;
  }

 private:
  void TakeFileCalls() {
    while (seen_ < files_.Log.size()) timeline_.push_back(files_.Log[seen_++]);
  }
  void Mark() {
    TakeFileCalls();
    timeline_.push_back(Calls.back());
  }

  const FaultyFileSystem& files_;
  Lines timeline_;
  std::size_t seen_ = 0;
};

class ViewerTest : public testing::Test {
 protected:
  ViewerTest() {
    InitMessages(messages_);
    viewer_.InitViewerState();
  }

  // Starts from a new state (so no edit of an earlier case is pending), opens `path`, which
  // must open, and forgets the calls that took.
  void OpenFresh(const std::string& path) {
    viewer_.InitViewerState();
    viewer_.OpenDataFile(path);
    ASSERT_TRUE(s_.FileIsOpen) << path;
    ClearLogs();
  }
  std::string OpenCounting(std::int64_t length, const std::string& name = "data.bin") {
    std::string path = dir_.WriteCounting(name, length);
    OpenFresh(path);
    return path;
  }
  // Moves the view as the commands do, without a write-back.
  void LoadAt(TFileOffset offset) { viewer_.MoveViewTo(offset); }
  std::string Sparse(const std::string& name, std::int64_t length) {
    std::string path = dir_.Write(name, "");
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length));
    return path;
  }
  void Edit(std::int32_t index, std::uint8_t value) {
    viewer_.StoreTyped(TTextKind::Hex, index, "", BytesToHex(&value, 1));
  }
  [[nodiscard]] Bytes Page() const {
    return Bytes(s_.PageBuffer.get(), s_.PageBuffer.get() + s_.PageLength);
  }
  // The page written back after the question (answered Yes by default) or by Save Buffer.
  void WriteBack(bool withQuestion) {
    if (withQuestion) {
      TViewerTestDoor::ConfirmWriteBack(viewer_);
    } else {
      viewer_.WritePage();
    }
  }
  void ClearLogs() {
    files_.Log.clear();
    host_.Clear();
  }
  // Whether the file layer positioned, read or wrote anything since the last ClearLogs.
  [[nodiscard]] bool Transferred() const {
    for (const auto& call : files_.Log) {
      if (call.rfind("Seek", 0) == 0 || call.rfind("Read", 0) == 0 || call.rfind("Write", 0) == 0)
        return true;
    }
    return false;
  }
  // The file layer's first `count` calls since the last ClearLogs (fewer when there are fewer).
  [[nodiscard]] Lines FirstFileCalls(std::size_t count) const {
    const std::size_t n = std::min(count, files_.Log.size());
    return Lines(files_.Log.begin(), files_.Log.begin() + static_cast<std::ptrdiff_t>(n));
  }
  [[nodiscard]] bool Logged(const std::string& call) const {
    return std::find(files_.Log.begin(), files_.Log.end(), call) != files_.Log.end();
  }

  TempDir dir_;
  TMessages messages_;
  FaultyFileSystem files_;
  TimelineHost host_{files_};
  TViewer viewer_{host_, messages_, files_};
  // For the fields no command sets on its own, and for reading.
  TViewerState& s_ = TViewerTestDoor::State(viewer_);
};

// The window learns the new file's page step from the open itself, for the view it laid out
// before: it need not ask the core back in the middle of the open.
TEST_F(ViewerTest, AnOpenGivesTheWindowThePageStepOfTheNewFile) {
  const struct {
    const char* name;
    std::int64_t length;
    std::int32_t viewSize;
    const char* shown;
  } cases[] = {
      {"a small file, shift 4", 10000, 160, "10"},
      {"a file of 2 MiB, shift 7", std::int64_t{2} << 20, 160, "1"},
      {"no view laid out yet", 10000, 0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Sparse("sized.bin", c.length);
    viewer_.InitViewerState();
    viewer_.SetViewSize(c.viewSize);
    ClearLogs();
    viewer_.OpenDataFile(path);
    EXPECT_EQ(host_.CallsNamed("ShowNewFile"), Lines{c.shown});
    // The last call of the open: the page it renders is the new file's.
    EXPECT_EQ(host_.Calls.back(), std::string("ShowNewFile(") + c.shown + ")");
  }
}

TEST_F(ViewerTest, InitViewerStateClearsEveryFieldAndAcquiresBothBuffers) {
  s_.PageLength = 7;
  s_.Modified = true;
  s_.ScrollShift = 9;
  s_.ViewSize = 160;
  s_.TopOffset = 48;
  s_.FileLength = 99;
  s_.PatternLength = 3;
  viewer_.InitViewerState();

  EXPECT_EQ(s_.PageLength, 0);
  EXPECT_EQ(s_.PageCapacity, 4096);
  EXPECT_FALSE(s_.Modified);
  EXPECT_EQ(s_.ScrollShift, 0);
  EXPECT_FALSE(s_.FileIsOpen);
  EXPECT_EQ(s_.ViewSize, 0);
  EXPECT_EQ(s_.DataFile, nullptr);
  EXPECT_EQ(s_.TopOffset, 0);
  EXPECT_EQ(s_.FileLength, 0);
  EXPECT_EQ(s_.PatternLength, 0);
  EXPECT_EQ(s_.PatternCapacity, 4096);
  ASSERT_NE(s_.PageBuffer, nullptr);
  ASSERT_NE(s_.PatternBuffer, nullptr);
  // Both blocks hold 4096 bytes (the sanitizer build checks the last one).
  s_.PageBuffer[4095] = 1;
  s_.PatternBuffer[4095] = 1;
  EXPECT_TRUE(host_.Calls.empty());
}

TEST_F(ViewerTest, OpensReadWriteOrElseReadOnlyAndLoadsTheFirstPage) {
  const std::string path = dir_.WriteCounting("data.bin", 1000);
  const struct {
    const char* what;
    bool refuseWriting;
    Lines openCalls;
    std::string mark;
    TAccessMode mode;
  } cases[] = {
      {"read-write",
       false,
       {"OpenReadWrite(" + path + ")", "EnableSaveBuffer(true)"},
       "",
       amReadWrite},
      // The refused attempt is silent, and Save Buffer is never enabled.
      {"read-only",
       true,
       {"OpenReadWrite(" + path + ")", "OpenReadOnly(" + path + ")"},
       "[ReadOnly] ",
       amReadOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    viewer_.InitViewerState();
    ClearLogs();
    host_.SaveBufferEnabled = false;  // as in a new window
    if (c.refuseWriting)
      files_.FailNth(TFileOp::OpenReadWrite, 1, std::make_error_code(std::errc::permission_denied));
    viewer_.OpenDataFile(path);

    Lines expected = {"SetAppTitle(QUIB)", "SetWindowCaption(QUIB)"};
    expected.insert(expected.end(), c.openCalls.begin(), c.openCalls.end());
    const Lines rest = {"Size",
                        "SetScrollMax(63)",
                        "SetAppTitle(data.bin)",
                        "SetWindowCaption(QUIB " + c.mark + "data.bin 1000 " + dir_.Path() + ")",
                        "SetScrollPosition(0)",
                        "Seek(0)",
                        "Read(1000)",
                        "ShowNewFile(0)"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(host_.Timeline(), expected);
    EXPECT_TRUE(s_.FileIsOpen);
    EXPECT_EQ(s_.AccessMode, c.mode);
    EXPECT_EQ(host_.SaveBufferEnabled, c.mode == amReadWrite);
    EXPECT_EQ(s_.FileLength, 1000);
    EXPECT_EQ(s_.TopOffset, 0);
    EXPECT_EQ(s_.PageLength, 1000);
    EXPECT_EQ(s_.ScrollShift, 4);
    EXPECT_FALSE(s_.Modified);
    EXPECT_EQ(Page(), CountingBytes(0, 1000));
    EXPECT_TRUE(host_.Notices.empty());
  }
}

TEST_F(ViewerTest, AFileWithoutWritePermissionOpensReadOnly) {
  TViewer real(host_, messages_);  // the POSIX layer itself
  real.InitViewerState();
  const std::string path = dir_.WriteCounting("locked.bin", 1000);
  if (dir_.MakeUnwritable(path) == 0) GTEST_SKIP() << "this system cannot make a file unwritable";
  real.OpenDataFile(path);
  EXPECT_TRUE(real.State().FileIsOpen);
  EXPECT_EQ(real.State().AccessMode, amReadOnly);
  EXPECT_EQ(host_.WindowCaption, "QUIB [ReadOnly] locked.bin 1000 " + dir_.Path());
  EXPECT_FALSE(host_.SaveBufferEnabled);
  real.ReleaseViewerState();
}

TEST(FileCaptionTest, NameLengthAndDirectory) {
  TMessages defaults;
  InitMessages(defaults);
  TMessages noMark = defaults;
  noMark[msgReadOnly] = "";
  TMessages german = defaults;
  german[msgReadOnly] = "[Nur lesen]";
  const struct {
    std::string fileName;
    std::int32_t length;
    TAccessMode mode;
    const TMessages& messages;
    std::string caption;
  } cases[] = {
      {"/tmp/x/data.bin", 1000, amReadOnly, defaults, "QUIB [ReadOnly] data.bin 1000 /tmp/x"},
      {"/tmp/x/data.bin", 1000, amReadWrite, defaults, "QUIB data.bin 1000 /tmp/x"},
      {"data.bin", 1000, amReadWrite, defaults, "QUIB data.bin 1000 "},  // ends with the blank
      {"/dump.bin", 0, amReadWrite, defaults, "QUIB dump.bin 0 /"},
      {"/a/b", Int32Max, amReadWrite, defaults, "QUIB b 2147483647 /a"},
      {"/a/b", 5, amReadOnly, noMark, "QUIB  b 5 /a"},  // an empty mark leaves two blanks
      {"/a/b", 5, amReadOnly, german, "QUIB [Nur lesen] b 5 /a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(FileCaption(c.fileName, c.length, c.mode, c.messages), c.caption);
  }
}

TEST_F(ViewerTest, ANameWithoutSlashGivesAnEmptyDirectoryPart) {
  dir_.WriteCounting("data.bin", 1000);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  viewer_.OpenDataFile("data.bin");
  std::filesystem::current_path(previous);
  EXPECT_TRUE(s_.FileIsOpen);
  EXPECT_EQ(host_.AppTitle, "data.bin");
  EXPECT_EQ(host_.WindowCaption, "QUIB data.bin 1000 ");
}

TEST_F(ViewerTest, LoadPageAlignsAndClampsTheTopOffset) {
  const struct {
    std::int64_t fileLength;
    std::int32_t requested;
    std::int32_t top;
    std::int32_t pageLength;
    std::int32_t thumb;
  } cases[] = {
      {1000, 0, 0, 1000, 0},          {1000, 5, 0, 1000, 0},
      {1000, -7, 0, 1000, 0},         {1000, -1, 0, 1000, 0},
      {1000, Int32Min, 0, 1000, 0},   {1000, 16, 16, 984, 1},
      {1000, 991, 976, 24, 61},       {1000, 999, 992, 8, 62},
      {1000, 1000, 992, 8, 62},       {1000, 200000, 992, 8, 62},
      {1000, Int32Max, 992, 8, 62},   {10000, 0, 0, 4096, 0},
      {10000, 4095, 4080, 4096, 255}, {10000, 5904, 5904, 4096, 369},
      {10000, 5920, 5920, 4080, 370}, {10000, 9990, 9984, 16, 624},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileLength) + " at " + std::to_string(c.requested));
    OpenCounting(c.fileLength);
    s_.Modified = true;  // LoadPage leaves pending edits to its caller
    LoadAt(c.requested);
    EXPECT_EQ(s_.TopOffset, c.top);
    EXPECT_EQ(s_.PageLength, c.pageLength);
    EXPECT_EQ(host_.Calls, Lines{"SetScrollPosition(" + std::to_string(c.thumb) + ")"});
    EXPECT_EQ(host_.ScrollPosition, c.thumb);
    EXPECT_EQ(files_.Log, (Lines{"Seek(" + std::to_string(c.top) + ")",
                                 "Read(" + std::to_string(c.pageLength) + ")"}));
    EXPECT_EQ(Page(), CountingBytes(c.top, c.pageLength));
    EXPECT_TRUE(s_.Modified);
  }
}

TEST_F(ViewerTest, LoadPageReadsAgainAtAnUnchangedOffset) {
  OpenCounting(10000);
  LoadAt(4096);
  Edit(0, static_cast<std::uint8_t>(~CountingByte(4096)));
  ClearLogs();
  TViewerTestDoor::LoadPage(viewer_);
  EXPECT_EQ(files_.Log, (Lines{"Seek(4096)", "Read(4096)"}));
  EXPECT_EQ(Page(), CountingBytes(4096, 4096));
}

TEST_F(ViewerTest, LoadPageWithoutAFileDoesNothing) {
  s_.TopOffset = 123;
  TViewerTestDoor::LoadPage(viewer_);
  EXPECT_EQ(s_.TopOffset, 123);
  EXPECT_TRUE(host_.Calls.empty());
  EXPECT_TRUE(files_.Log.empty());
}

TEST_F(ViewerTest, ScrollShiftAndRangeByFileLength) {
  const struct {
    std::int64_t length;
    std::int32_t shift;
    std::int32_t max;
  } cases[] = {
      {0, 4, 1},
      {15, 4, 1},
      {16, 4, 2},
      {1000, 4, 63},
      {524271, 4, 32767},
      {524272, 5, 16384},  // 16 * 32767
      {524287, 5, 16384},
      {1048543, 5, 32767},
      {1048544, 6, 16384},
      {std::int64_t{1} << 24, 10, 16385},
      {Int32Max, 17, 16384},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(ScrollShiftFor(static_cast<std::int32_t>(c.length)), c.shift);
    OpenFresh(Sparse("sparse.bin", c.length));
    EXPECT_EQ(s_.ScrollShift, c.shift);
    EXPECT_EQ(host_.ScrollMax, c.max);
  }
}

TEST(ScrollShiftTest, SmallestShiftThatKeepsEveryPositionBelow32768) {
  std::vector<std::int64_t> lengths;
  for (int bit = 0; bit < 31; ++bit) {
    for (const std::int64_t delta : {-1, 0, 1}) lengths.push_back((std::int64_t{1} << bit) + delta);
    lengths.push_back((std::int64_t{16} * 32767 << bit) - 1);
    lengths.push_back(std::int64_t{16} * 32767 << bit);
  }
  for (const std::int64_t length : lengths) {
    if (length < 0 || length > Int32Max) continue;
    SCOPED_TRACE(length);
    const std::int32_t shift = ScrollShiftFor(static_cast<std::int32_t>(length));
    ASSERT_GE(shift, 4);
    EXPECT_LT(length >> shift, 32767);
    if (shift > 4) {
      EXPECT_GE(length >> (shift - 1), 32767);
    }
  }
}

TEST_F(ViewerTest, ConfirmWriteBackAsksAndWritesTheChangedBytesUnlessNo) {
  const struct {
    const char* what;
    bool modified;
    std::deque<bool> answers;
    bool written;
  } cases[] = {
      {"No", true, {false}, false},
      {"Yes", true, {true}, true},
      {"closed without a choice", true, {}, true},
      // The caller decides whether to ask; with nothing changed nothing is written.
      {"Yes, nothing edited", false, {true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = OpenCounting(10000);
    LoadAt(4080);
    ClearLogs();
    Bytes expected = CountingBytes(0, 10000);
    if (c.modified) {
      Edit(0, 0xAA);
      Edit(4095, 0xBB);
      if (c.written) {
        expected[4080] = 0xAA;
        expected[4080 + 4095] = 0xBB;
      }
    }
    host_.YesNoAnswers = c.answers;
    TViewerTestDoor::ConfirmWriteBack(viewer_);

    // A page answered No is shown as read again, also where the view does not move after.
    const bool dropped = c.answers == std::deque<bool>{false};
    EXPECT_EQ(host_.Calls, dropped ? (Lines{"AskYesNo(Save Buffer?)", "RenderPage()"})
                                   : Lines{"AskYesNo(Save Buffer?)"});
    EXPECT_FALSE(s_.Modified);
    EXPECT_EQ(s_.TopOffset, 4080);
    // The size is taken first, so that a file cut by another program is never lengthened, and
    // the name checked, so that a replaced file is not written into; then the file is opened for
    // writing, one write for each run of changed bytes, the sync that puts them on the disk,
    // and the close for writing.
    EXPECT_EQ(files_.Log,
              c.written ? (Lines{"Size", "CheckSameFile", "OpenForWriting", "Seek(4080)",
                                 "Write(1)", "Seek(8175)", "Write(1)", "Sync", "CloseForWriting"})
                        : Lines{});
    EXPECT_EQ(ReadAll(path), expected);
    // Whatever the answer, the page is the file's as it is now.
    EXPECT_EQ(Page(), Bytes(expected.begin() + 4080, expected.begin() + 4080 + 4096));
  }
}

TEST_F(ViewerTest, WritePageWritesTheChangedBytesWithoutAQuestion) {
  for (const bool modified : {true, false}) {
    SCOPED_TRACE(modified ? "edited" : "nothing edited");
    const std::string path = OpenCounting(1000);
    LoadAt(992);
    ClearLogs();
    Bytes expected = CountingBytes(0, 1000);
    if (modified) {
      Edit(7, 0x5A);
      expected[999] = 0x5A;
    }
    viewer_.WritePage();
    EXPECT_TRUE(host_.Calls.empty());
    EXPECT_FALSE(s_.Modified);
    EXPECT_EQ(files_.Log, modified ? (Lines{"Size", "CheckSameFile", "OpenForWriting", "Seek(999)",
                                            "Write(1)", "Sync", "CloseForWriting"})
                                   : Lines{});
    EXPECT_EQ(ReadAll(path), expected);
  }
}

// Without a file, for a read-only file and for an empty page, the edits never reach the disk:
// ConfirmWriteBack drops them without a question, WritePage does nothing at all.
TEST_F(ViewerTest, EditsThatCannotBeWrittenBack) {
  enum Situation { NoFile, ReadOnly, EmptyFile };
  const struct {
    const char* what;
    Situation situation;
  } cases[] = {{"no file", NoFile}, {"read-only", ReadOnly}, {"empty file", EmptyFile}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    viewer_.InitViewerState();
    std::string path;
    if (c.situation == ReadOnly) {
      files_.FailNth(TFileOp::OpenReadWrite, 1, std::make_error_code(std::errc::permission_denied));
      path = OpenCounting(1000);
    } else if (c.situation == EmptyFile) {
      path = OpenCounting(0, "empty.bin");
    }
    const Bytes before = path.empty() ? Bytes{} : ReadAll(path);
    ClearLogs();
    Edit(0, 0xAA);

    viewer_.WritePage();
    EXPECT_TRUE(s_.Modified);
    TViewerTestDoor::ConfirmWriteBack(viewer_);
    EXPECT_FALSE(s_.Modified);
    EXPECT_EQ(s_.PageBuffer[0], 0xAA);  // still shown until the next load
    viewer_.WritePage();

    EXPECT_TRUE(host_.Calls.empty());
    EXPECT_FALSE(Transferred());
    if (!path.empty()) {
      EXPECT_EQ(ReadAll(path), before);
    }
  }
}

TEST_F(ViewerTest, ReopeningTheOpenFileAsksClosesAndStartsAtZero) {
  const std::string path = OpenCounting(10000);
  LoadAt(4080);
  Edit(0, 0xAA);
  ClearLogs();
  host_.YesNoAnswers = {false};
  viewer_.OpenDataFile(path);

  const Lines expected = {
      "AskYesNo(Save Buffer?)",
      "RenderPage()",
      "SetAppTitle(QUIB)",
      "SetWindowCaption(QUIB)",
      "Close",
      "EnableSaveBuffer(false)",
      "OpenReadWrite(" + path + ")",
      "EnableSaveBuffer(true)",
      "Size",
      "SetScrollMax(626)",
      "SetAppTitle(data.bin)",
      "SetWindowCaption(QUIB data.bin 10000 " + dir_.Path() + ")",
      "SetScrollPosition(0)",
      "Seek(0)",
      "Read(4096)",
      "ShowNewFile(0)",
  };
  EXPECT_EQ(host_.Timeline(), expected);
  EXPECT_EQ(s_.TopOffset, 0);
  EXPECT_EQ(s_.PageLength, 4096);
  EXPECT_FALSE(s_.Modified);
  EXPECT_EQ(ReadAll(path), CountingBytes(0, 10000));
}

TEST_F(ViewerTest, OpeningAMissingFileAfterAModifiedOne) {
  const std::string path = OpenCounting(1000);
  Edit(2, 0xAA);
  const std::string missing = dir_.File("missing.bin");
  viewer_.OpenDataFile(missing);

  // The question for the old page first, then the close, then the notice.
  const Lines expected = {
      "AskYesNo(Save Buffer?)",
      "Size",
      "CheckSameFile",
      "OpenForWriting",
      "Seek(2)",
      "Write(1)",
      "Sync",
      "CloseForWriting",
      "SetAppTitle(QUIB)",
      "SetWindowCaption(QUIB)",
      "Close",
      "EnableSaveBuffer(false)",
      "OpenReadWrite(" + missing + ")",
      "OpenReadOnly(" + missing + ")",
      "ShowNotice(File Not Found)",
  };
  EXPECT_EQ(host_.Timeline(), expected);
  EXPECT_FALSE(s_.FileIsOpen);
  EXPECT_EQ(s_.DataFile, nullptr);
  EXPECT_EQ(host_.AppTitle, "QUIB");
  EXPECT_EQ(host_.WindowCaption, "QUIB");
  EXPECT_FALSE(host_.SaveBufferEnabled);
  EXPECT_EQ(ReadAll(path)[2], 0xAA);
}

TEST_F(ViewerTest, WhatIsNeitherAFileNorADeviceShowsTheNoticeWithoutWaiting) {
  const std::string fifo = dir_.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir_.Path()}) {
    SCOPED_TRACE(path);
    // In a child, so that an open that waits fails the test instead of hanging it.
    const test::ChildOutcome outcome = test::RunInChild([&] {
      viewer_.InitViewerState();
      host_.Clear();
      viewer_.OpenDataFile(path);
      return std::string(s_.FileIsOpen ? "open" : "no file") + " " +
             (host_.Notices.empty() ? "" : host_.Notices.front());
    });
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.answer, "no file File Not Found");
  }
}

TEST_F(ViewerTest, UnopenableNamesShowTheNoticeAndLeaveNoFile) {
  messages_[msgFileNotFound] = "Datei fehlt";
  const struct {
    const char* what;
    std::string name;
    bool reachesTheFileLayer;
  } cases[] = {
      {"missing", dir_.File("missing.bin"), true},
      {"directory", dir_.Path(), true},
      {"in a missing directory", dir_.File("nowhere/x.bin"), true},
      {"empty", "", false},
      {"longer than 4095 bytes", "/" + std::string(4095, 'n'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLogs();
    viewer_.OpenDataFile(c.name);
    EXPECT_EQ(host_.Calls,
              (Lines{"SetAppTitle(QUIB)", "SetWindowCaption(QUIB)", "ShowNotice(Datei fehlt)"}));
    EXPECT_FALSE(s_.FileIsOpen);
    EXPECT_EQ(s_.DataFile, nullptr);
    EXPECT_EQ(!files_.Log.empty(), c.reachesTheFileLayer);
    EXPECT_FALSE(Transferred());
  }
}

TEST_F(ViewerTest, EveryOpenFailureIsTheNoticeNotAnError) {
  const std::string path = dir_.WriteCounting("data.bin", 100);
  for (const int code : {ENOENT, EACCES, EBUSY, EMFILE, ETXTBSY, EIO}) {
    SCOPED_TRACE(code);
    FaultyFileSystem refusing;
    refusing.FailAlways(TFileOp::OpenReadWrite, std::error_code(code, std::system_category()));
    refusing.FailAlways(TFileOp::OpenReadOnly, std::error_code(code, std::system_category()));
    test::RecordingViewerHost host;
    TViewer viewer(host, messages_, refusing);
    viewer.InitViewerState();
    EXPECT_NO_THROW(viewer.OpenDataFile(path));
    EXPECT_FALSE(viewer.State().FileIsOpen);
    EXPECT_EQ(host.Notices, Lines{"File Not Found"});
  }
}

TEST_F(ViewerTest, ANameOf4095BytesIsStillOpened) {
  std::string relative;
  while (dir_.Path().size() + 1 + relative.size() + 255 < MaxFileNameLength) {
    relative += std::string(200, 'd') + "/";
    std::filesystem::create_directory(dir_.File(relative));
  }
  relative += std::string(MaxFileNameLength - dir_.Path().size() - 1 - relative.size(), 'n');
  const std::string path = dir_.WriteCounting(relative, 100);
  ASSERT_EQ(path.size(), 4095u);
  viewer_.OpenDataFile(path);
  EXPECT_TRUE(s_.FileIsOpen);
  EXPECT_EQ(s_.FileLength, 100);
}

TEST_F(ViewerTest, AnEmptyFileOpensWithAnEmptyPage) {
  const std::string path = dir_.Write("empty.bin", "");
  viewer_.OpenDataFile(path);
  EXPECT_TRUE(s_.FileIsOpen);
  EXPECT_EQ(s_.AccessMode, amReadWrite);
  EXPECT_EQ(s_.FileLength, 0);
  EXPECT_EQ(s_.TopOffset, 0);
  EXPECT_EQ(s_.PageLength, 0);
  EXPECT_EQ(host_.ScrollMax, 1);
  EXPECT_EQ(host_.AppTitle, "empty.bin");
  EXPECT_EQ(host_.WindowCaption, "QUIB empty.bin 0 " + dir_.Path());
  EXPECT_EQ(host_.CallsNamed("ShowNewFile"), Lines{"0"});

  for (const std::int32_t offset : {0, 100, -5, Int32Max, Int32Min}) {
    SCOPED_TRACE(offset);
    LoadAt(offset);
    EXPECT_EQ(s_.TopOffset, 0);
    EXPECT_EQ(s_.PageLength, 0);
  }
  Edit(0, 0xAA);
  TViewerTestDoor::ConfirmWriteBack(viewer_);
  Edit(0, 0xAA);
  viewer_.WritePage();
  EXPECT_TRUE(host_.CallsNamed("AskYesNo").empty());
  EXPECT_FALSE(Transferred());
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

// A file of any length opens with all of it: the caption's length, the scroll shift and range,
// the last line with the thumb at its position, and an edit of the last byte written back as
// that one byte at its offset. The files are sparse: nothing is read but the page.
TEST_F(ViewerTest, FilesOfAnyLengthOpenAndTheirLastByteIsWrittenWhereItIs) {
  constexpr std::int64_t TiB = std::int64_t{1} << 40;
  const struct {
    std::int64_t length;
    std::int32_t shift, max;
    std::int64_t lastLine;
    std::int32_t thumb;
  } cases[] = {
      {Int32Max, 17, 16384, 0x7FFFFFF0, 16383},
      {std::int64_t{1} << 31, 17, 16385, 0x7FFFFFF0, 16383},
      {(std::int64_t{1} << 32) - 1, 18, 16384, 0xFFFFFFF0, 16383},
      {std::int64_t{1} << 32, 18, 16385, 0xFFFFFFF0, 16383},
      {(std::int64_t{1} << 32) + 15, 18, 16385, std::int64_t{1} << 32, 16384},
      {TiB, 26, 16385, TiB - 16, 16383},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string path = Sparse("huge.bin", c.length);
    OpenFresh(path);
    EXPECT_EQ(s_.FileLength, c.length);
    EXPECT_EQ(s_.ScrollShift, c.shift);
    EXPECT_EQ(host_.ScrollMax, c.max);
    EXPECT_EQ(host_.WindowCaption, "QUIB huge.bin " + std::to_string(c.length) + " " + dir_.Path());

    ClearLogs();
    LoadAt(c.length);  // past the end: the last line
    EXPECT_EQ(s_.TopOffset, c.lastLine);
    EXPECT_EQ(s_.PageLength, c.length - c.lastLine);
    EXPECT_EQ(host_.ScrollPosition, c.thumb);
    EXPECT_EQ(files_.Log, (Lines{"Seek(" + std::to_string(c.lastLine) + ")",
                                 "Read(" + std::to_string(c.length - c.lastLine) + ")"}));

    ClearLogs();
    Edit(s_.PageLength - 1, 0x42);
    viewer_.WritePage();
    EXPECT_EQ(files_.Log, (Lines{"Size", "CheckSameFile", "OpenForWriting",
                                 "Seek(" + std::to_string(c.length - 1) + ")", "Write(1)", "Sync",
                                 "CloseForWriting"}));
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(c.length));
    std::ifstream read(path, std::ios::binary);
    read.seekg(c.length - 2);
    char last[2] = {};
    read.read(last, 2);
    EXPECT_EQ(last[0], 0);
    EXPECT_EQ(last[1], 0x42);
  }
}

TEST_F(ViewerTest, AFileOf2GiBMinusOneOpensAndItsLastLineLoads) {
  const std::string path = Sparse("big.bin", Int32Max);
  viewer_.OpenDataFile(path);
  ASSERT_TRUE(s_.FileIsOpen);
  EXPECT_EQ(s_.FileLength, Int32Max);
  EXPECT_EQ(s_.ScrollShift, 17);
  EXPECT_EQ(host_.ScrollMax, 16384);
  EXPECT_EQ(host_.WindowCaption, "QUIB big.bin 2147483647 " + dir_.Path());

  ClearLogs();
  LoadAt(Int32Max);
  EXPECT_EQ(s_.TopOffset, 2147483632);
  EXPECT_EQ(s_.PageLength, 15);
  EXPECT_EQ(host_.ScrollPosition, 16383);
  EXPECT_EQ(files_.Log, (Lines{"Seek(2147483632)", "Read(15)"}));
  EXPECT_EQ(Page(), Bytes(15, 0));

  Edit(14, 0x42);
  viewer_.WritePage();
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(Int32Max));
  TViewerTestDoor::LoadPage(viewer_);
  EXPECT_EQ(s_.PageBuffer[14], 0x42);
}

TEST_F(ViewerTest, SaveBufferFollowsTheAccessModeOfTheNewFile) {
  const struct {
    bool firstReadWrite;
    bool secondReadWrite;
    Lines enableCalls;
  } cases[] = {
      {true, true, {"false", "true"}},
      {true, false, {"false"}},
      {false, true, {"false", "true"}},
      {false, false, {"false"}},
  };
  const auto refuse = std::make_error_code(std::errc::permission_denied);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.firstReadWrite ? "rw" : "ro") + " then " +
                 (c.secondReadWrite ? "rw" : "ro"));
    viewer_.InitViewerState();
    if (!c.firstReadWrite) files_.FailNth(TFileOp::OpenReadWrite, 1, refuse);
    OpenCounting(100, "first.bin");
    const std::string second = dir_.WriteCounting("second.bin", 100);
    if (!c.secondReadWrite) files_.FailNth(TFileOp::OpenReadWrite, 1, refuse);
    viewer_.OpenDataFile(second);
    EXPECT_EQ(host_.CallsNamed("EnableSaveBuffer"), c.enableCalls);
    EXPECT_EQ(host_.SaveBufferEnabled, c.secondReadWrite);
    EXPECT_EQ(s_.AccessMode, c.secondReadWrite ? amReadWrite : amReadOnly);
  }
}

TEST_F(ViewerTest, ReleaseClosesWithoutAQuestionAndReleasesTheBuffers) {
  const std::string path = OpenCounting(1000);
  Edit(0, 0xAA);
  viewer_.ReleaseViewerState();
  EXPECT_TRUE(host_.Calls.empty());
  EXPECT_EQ(files_.Log, Lines{"Close"});
  EXPECT_EQ(ReadAll(path), CountingBytes(0, 1000));  // the pending edit is dropped
  EXPECT_FALSE(s_.FileIsOpen);
  EXPECT_EQ(s_.DataFile, nullptr);
  EXPECT_EQ(s_.PageBuffer, nullptr);
  EXPECT_EQ(s_.PatternBuffer, nullptr);
  EXPECT_EQ(s_.PageAsRead, nullptr);
}

TEST_F(ViewerTest, ReleaseWithoutAFileOnlyReleasesTheBuffers) {
  viewer_.ReleaseViewerState();
  EXPECT_TRUE(host_.Calls.empty());
  EXPECT_TRUE(files_.Log.empty());
  EXPECT_EQ(s_.PageBuffer, nullptr);
  EXPECT_EQ(s_.PatternBuffer, nullptr);
  EXPECT_EQ(s_.PageAsRead, nullptr);
}

// Failure handling: what each failing step leaves changed, and what not.

TEST_F(ViewerTest, FailedWriteBackKeepsTheEditsPendingAndTheViewUnmoved) {
  const struct {
    TFileOp op;
    std::error_code code;
  } cases[] = {
      {TFileOp::Seek, Eio},
      {TFileOp::Write, Eio},
      {TFileOp::Write, std::error_code(ENOSPC, std::system_category())},
      {TFileOp::Write, MakeErrorCode(TFileLayerError::DiskFull)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(test::FileOpName(c.op)) + " " + c.code.message());
    const std::string path = OpenCounting(10000);
    LoadAt(4080);
    Edit(1, 0xAA);
    files_.FailNth(c.op, 1, c.code);
    const IoError error = IoErrorOf([&] { TViewerTestDoor::ConfirmWriteBack(viewer_); });
    EXPECT_EQ(error.code(), c.code);
    EXPECT_TRUE(s_.Modified);  // offered again by the next move, open or quit
    EXPECT_EQ(Page()[1], 0xAA);
    EXPECT_EQ(s_.TopOffset, 4080);
    EXPECT_EQ(s_.PageLength, 4096);
    EXPECT_EQ(ReadAll(path), CountingBytes(0, 10000));
  }
}

TEST_F(ViewerTest, FailedWritePageLeavesModifiedSet) {
  for (const TFileOp op : {TFileOp::Seek, TFileOp::Write}) {
    SCOPED_TRACE(test::FileOpName(op));
    const std::string path = OpenCounting(10000);
    LoadAt(4080);
    Edit(1, 0xAA);
    files_.FailNth(op, 1, Eio);
    EXPECT_EQ(IoErrorOf([&] { viewer_.WritePage(); }).Code(), EIO);
    EXPECT_TRUE(s_.Modified);
    EXPECT_EQ(s_.TopOffset, 4080);
    EXPECT_EQ(ReadAll(path), CountingBytes(0, 10000));
  }
}

TEST_F(ViewerTest, AFailedWriteBackStopsTheOpenBeforeAnythingChanged) {
  // The captions too: they go on naming the file that stays open with its edits.
  const std::string path = OpenCounting(1000);
  host_.AppTitle = "data.bin";
  host_.WindowCaption = "QUIB data.bin 1000 " + dir_.Path();
  host_.SaveBufferEnabled = true;
  const TDataFile* previous = s_.DataFile.get();
  Edit(0, 0xAA);
  const std::string other = dir_.WriteCounting("other.bin", 100);
  files_.FailNth(TFileOp::Write, 1, Eio);
  EXPECT_EQ(IoErrorOf([&] { viewer_.OpenDataFile(other); }).Code(), EIO);

  EXPECT_EQ(host_.Calls, Lines{"AskYesNo(Save Buffer?)"});
  EXPECT_EQ(host_.AppTitle, "data.bin");
  EXPECT_EQ(host_.WindowCaption, "QUIB data.bin 1000 " + dir_.Path());
  EXPECT_TRUE(host_.SaveBufferEnabled);
  EXPECT_TRUE(s_.FileIsOpen);
  EXPECT_EQ(s_.DataFile.get(), previous);
  EXPECT_TRUE(s_.Modified);
  EXPECT_EQ(Page()[0], 0xAA);
  EXPECT_EQ(s_.FileLength, 1000);
  EXPECT_FALSE(Logged("Close"));
  EXPECT_FALSE(Logged("OpenReadWrite(" + other + ")"));
  // The next Open offers the edits again and, written, goes ahead.
  ClearLogs();
  viewer_.OpenDataFile(other);
  EXPECT_EQ(ReadAll(path)[0], 0xAA);
  EXPECT_EQ(host_.WindowCaption, "QUIB other.bin 100 " + dir_.Path());
}

TEST_F(ViewerTest, AFailedCloseOfThePreviousFileLeavesNoFileOpen) {
  // The descriptor is gone after a failed close: a page window still over it would fail every
  // later read.
  for (const bool modified : {false, true}) {
    SCOPED_TRACE(modified ? "after a write-back" : "unmodified");
    const std::string path = OpenCounting(1000);
    host_.SaveBufferEnabled = true;
    if (modified) Edit(0, 0xAA);
    const std::string other = dir_.WriteCounting("other.bin", 100);
    files_.FailNth(TFileOp::Close, 1, Eio);
    EXPECT_EQ(IoErrorOf([&] { viewer_.OpenDataFile(other); }).Code(), EIO);

    Lines expected = {"SetAppTitle(QUIB)", "SetWindowCaption(QUIB)", "EnableSaveBuffer(false)"};
    if (modified) expected.insert(expected.begin(), "AskYesNo(Save Buffer?)");
    EXPECT_EQ(host_.Calls, expected);
    EXPECT_EQ(host_.AppTitle, "QUIB");
    EXPECT_EQ(host_.WindowCaption, "QUIB");
    EXPECT_FALSE(host_.SaveBufferEnabled);
    EXPECT_FALSE(s_.FileIsOpen);
    EXPECT_EQ(s_.DataFile, nullptr);
    EXPECT_FALSE(s_.Modified);
    EXPECT_EQ(ReadAll(path)[0], modified ? 0xAA : CountingByte(0));
    EXPECT_FALSE(Logged("OpenReadWrite(" + other + ")"));
    // Nothing reads the closed file any more, and the next Open works.
    ClearLogs();
    TViewerTestDoor::LoadPage(viewer_);
    EXPECT_TRUE(files_.Log.empty());
    viewer_.OpenDataFile(other);
    EXPECT_TRUE(s_.FileIsOpen);
    EXPECT_EQ(Page(), CountingBytes(0, 100));
  }
}

TEST_F(ViewerTest, FailureAfterTheNewFileOpenedLeavesItOpenWithAnEmptyPage) {
  const struct {
    TFileOp op;
    std::int32_t fileLength;
    std::string appTitle;
  } cases[] = {
      {TFileOp::Size, 0, "QUIB"},
      {TFileOp::Seek, 1000, "new.bin"},
      {TFileOp::Read, 1000, "new.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::FileOpName(c.op));
    OpenCounting(10000, "old.bin");
    LoadAt(4080);
    const std::string path = dir_.WriteCounting("new.bin", 1000);
    files_.FailNth(c.op, 1, Eio);
    EXPECT_EQ(IoErrorOf([&] { viewer_.OpenDataFile(path); }).Code(), EIO);

    EXPECT_TRUE(s_.FileIsOpen);
    EXPECT_EQ(s_.AccessMode, amReadWrite);
    EXPECT_TRUE(host_.SaveBufferEnabled);
    EXPECT_EQ(host_.AppTitle, c.appTitle);
    EXPECT_EQ(s_.FileLength, c.fileLength);
    EXPECT_EQ(s_.TopOffset, 0);
    EXPECT_FALSE(s_.Modified);
    EXPECT_TRUE(host_.CallsNamed("ShowNewFile").empty());
    // Nothing of the old file's page may reach the new file.
    EXPECT_EQ(s_.PageLength, 0);
    viewer_.WritePage();
    EXPECT_EQ(ReadAll(path), CountingBytes(0, 1000));
  }
}

TEST_F(ViewerTest, FailedPageReadHasAlreadyMovedTheViewAndLeavesNoPage) {
  for (const TFileOp op : {TFileOp::Seek, TFileOp::Read}) {
    SCOPED_TRACE(test::FileOpName(op));
    const std::string path = OpenCounting(10000);
    files_.FailNth(op, 1, Eio);
    EXPECT_EQ(IoErrorOf([&] { LoadAt(4095); }).Code(), EIO);
    EXPECT_EQ(s_.TopOffset, 4080);
    EXPECT_EQ(host_.ScrollPosition, 255);
    EXPECT_EQ(s_.PageLength, 0);  // the buffer mixes two pages: never written back
    viewer_.WritePage();
    EXPECT_EQ(ReadAll(path), CountingBytes(0, 10000));
    // The next load works again.
    TViewerTestDoor::LoadPage(viewer_);
    EXPECT_EQ(Page(), CountingBytes(4080, 4096));
  }
}

TEST_F(ViewerTest, AFileThatShrankFailsWithReadBeyondEnd) {
  const std::string path = OpenCounting(10000);
  std::filesystem::resize_file(path, 5000);
  const IoError error = IoErrorOf([&] { LoadAt(4096); });
  EXPECT_EQ(error.code(), MakeErrorCode(TFileLayerError::ReadBeyondEnd));
  EXPECT_EQ(s_.FileLength, 10000);  // taken once, at open
  EXPECT_EQ(s_.TopOffset, 4096);
  EXPECT_EQ(s_.PageLength, 0);
  viewer_.WritePage();
  EXPECT_EQ(std::filesystem::file_size(path), 5000u);  // never grown back with stale bytes
  LoadAt(0);
  EXPECT_EQ(Page(), CountingBytes(0, 4096));
}

// Another program writes the same page between the load and the save, through a descriptor of
// its own: only the bytes the user changed are written, so its bytes survive.
TEST_F(ViewerTest, AWriteBackKeepsWhatAnotherProgramWroteInTheSamePage) {
  for (const bool withQuestion : {true, false}) {
    SCOPED_TRACE(withQuestion ? "ConfirmWriteBack" : "WritePage");
    const std::string path = OpenCounting(10000);
    LoadAt(4096);
    Edit(10, 0xAA);
    Edit(11, 0xBB);
    Edit(300, 0xCC);
    {
      std::FILE* other = std::fopen(path.c_str(), "r+b");
      ASSERT_NE(other, nullptr);
      std::fseek(other, 4096 + 100, SEEK_SET);
      std::fputs("other", other);
      std::fclose(other);
    }
    ClearLogs();
    WriteBack(withQuestion);

    EXPECT_EQ(files_.Log, (Lines{"Size", "CheckSameFile", "OpenForWriting", "Seek(4106)",
                                 "Write(2)", "Seek(4396)", "Write(1)", "Sync", "CloseForWriting"}));
    Bytes expected = CountingBytes(0, 10000);
    std::copy_n("other", 5, expected.begin() + 4096 + 100);
    expected[4096 + 10] = 0xAA;
    expected[4096 + 11] = 0xBB;
    expected[4096 + 300] = 0xCC;
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_FALSE(s_.Modified);

    // What was written is the page as read now: saving again writes nothing.
    ClearLogs();
    viewer_.WritePage();
    EXPECT_TRUE(files_.Log.empty());
  }
}

TEST_F(ViewerTest, AFailedRunIsWrittenAgainByTheNextWriteBack) {
  const std::string path = OpenCounting(1000);
  Edit(1, 0xAA);
  Edit(500, 0xBB);
  files_.FailNth(TFileOp::Write, 2, Eio);  // the second run
  EXPECT_EQ(IoErrorOf([&] { viewer_.WritePage(); }).Code(), EIO);
  EXPECT_TRUE(s_.Modified);
  EXPECT_EQ(files_.Log.back(), "CloseForWriting");  // not left open for writing
  ClearLogs();
  viewer_.WritePage();
  // The first run was written but never synced: it is written again with the second.
  EXPECT_EQ(files_.Log, (Lines{"Size", "CheckSameFile", "OpenForWriting", "Seek(1)", "Write(1)",
                               "Seek(500)", "Write(1)", "Sync", "CloseForWriting"}));
  Bytes expected = CountingBytes(0, 1000);
  expected[1] = 0xAA;
  expected[500] = 0xBB;
  EXPECT_EQ(ReadAll(path), expected);
}

// A run counts as written only once the write-back that wrote it has synced: after a failed
// sync (or a failed close for writing, which may report the same) the next write-back, by any
// path, writes and syncs every run again instead of finding nothing to do.
TEST_F(ViewerTest, AWriteBackThatWasNotSyncedIsWrittenAndSyncedAgain) {
  enum TPath { Question, SaveBuffer, ViewMove };
  const struct {
    const char* what;
    TFileOp failing;
    TPath first;
    TPath retry;
  } cases[] = {
      {"sync, then the question", TFileOp::Sync, SaveBuffer, Question},
      {"sync, then Save Buffer", TFileOp::Sync, Question, SaveBuffer},
      {"sync, then a move of the view", TFileOp::Sync, SaveBuffer, ViewMove},
      {"close for writing, then Save Buffer", TFileOp::CloseForWriting, SaveBuffer, SaveBuffer},
  };
  auto writeBack = [&](TPath path) {
    if (path == Question) TViewerTestDoor::ConfirmWriteBack(viewer_);
    if (path == SaveBuffer) viewer_.WritePage();
    if (path == ViewMove) viewer_.Scroll(scPageDown, 0);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = OpenCounting(10000);
    viewer_.SetViewSize(160);
    Edit(1, 0xAA);
    Edit(2, 0xBB);
    Edit(700, 0xCC);
    files_.FailNth(c.failing, 1, Eio);
    EXPECT_EQ(IoErrorOf([&] { writeBack(c.first); }).Code(), EIO);
    EXPECT_TRUE(s_.Modified);
    EXPECT_EQ(s_.TopOffset, 0);

    ClearLogs();
    writeBack(c.retry);
    const Lines written = {"Size",     "CheckSameFile", "OpenForWriting",
                           "Seek(1)",  "Write(2)",      "Seek(700)",
                           "Write(1)", "Sync",          "CloseForWriting"};
    EXPECT_EQ(FirstFileCalls(written.size()), written);
    EXPECT_FALSE(s_.Modified);
    Bytes expected = CountingBytes(0, 10000);
    expected[1] = 0xAA;
    expected[2] = 0xBB;
    expected[700] = 0xCC;
    EXPECT_EQ(ReadAll(path), expected);
    // Now it is on the disk: nothing is left to write.
    ClearLogs();
    viewer_.WritePage();
    EXPECT_TRUE(files_.Log.empty());
  }
}

TEST_F(ViewerTest, AFileThatCannotBeOpenedForWritingNowKeepsTheEdits) {
  // A file that runs as a program now, or whose permissions or mount changed since it was
  // opened: an I/O error like any other, and nothing written.
  for (const int code : {ETXTBSY, EACCES, EROFS}) {
    SCOPED_TRACE(std::strerror(code));
    const std::string path = OpenCounting(1000);
    Edit(3, 0xAA);
    files_.FailNth(TFileOp::OpenForWriting, 1, std::error_code(code, std::system_category()));
    EXPECT_EQ(IoErrorOf([&] { TViewerTestDoor::ConfirmWriteBack(viewer_); }).Code(), code);
    EXPECT_TRUE(s_.Modified);
    EXPECT_EQ(Page()[3], 0xAA);
    EXPECT_EQ(files_.Log, (Lines{"Size", "CheckSameFile", "OpenForWriting"}));
    EXPECT_EQ(ReadAll(path), CountingBytes(0, 1000));
    viewer_.WritePage();
    EXPECT_EQ(ReadAll(path)[3], 0xAA);
  }
}

TEST(ChangedRunsTest, MaximalRunsOfDifferingBytes) {
  const struct {
    const char* name;
    Bytes read, edited;
    std::vector<TByteRun> runs;
  } cases[] = {
      {"nothing changed", {1, 2, 3}, {1, 2, 3}, {}},
      {"one byte", {1, 2, 3}, {1, 9, 3}, {{1, 1}}},
      {"a run at each end", {1, 2, 3, 4, 5}, {9, 9, 3, 4, 9}, {{0, 2}, {4, 1}}},
      {"everything", {1, 2}, {3, 4}, {{0, 2}}},
      {"an edit that put the same byte back is no change", {7, 7, 7}, {7, 8, 7}, {{1, 1}}},
      {"empty page", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChangedRuns(c.read.data(), c.edited.data(), static_cast<std::int32_t>(c.read.size())),
              c.runs);
  }
}

TEST_F(ViewerTest, AWriteBackNeverLengthensAFileThatShrankUnderIt) {
  // Another program cuts the file after the page at 4096 was loaded: writing the page would
  // lengthen the file again with the page's bytes behind its new end.
  for (const bool withQuestion : {true, false}) {
    SCOPED_TRACE(withQuestion ? "ConfirmWriteBack" : "WritePage");
    const std::string path = OpenCounting(10000);
    LoadAt(4096);
    std::filesystem::resize_file(path, 5000);
    Edit(0, 0x5A);
    const IoError error = IoErrorOf([&] { WriteBack(withQuestion); });
    EXPECT_EQ(error.code(), MakeErrorCode(TFileLayerError::FileShortened));
    EXPECT_EQ(std::filesystem::file_size(path), 5000u);
    EXPECT_EQ(ReadAll(path), CountingBytes(0, 5000));
    // Both keep the edits pending, so the next move or quit offers them again.
    EXPECT_TRUE(s_.Modified);
  }
}

TEST_F(ViewerTest, AFileThatGrewShowsOnlyItsFirstLength) {
  const std::string path = OpenCounting(10000);
  std::filesystem::resize_file(path, 20000);
  LoadAt(15000);
  EXPECT_EQ(s_.TopOffset, 9984);
  EXPECT_EQ(s_.PageLength, 16);
}

TEST_F(ViewerTest, FailedCloseOnReleaseForgetsTheFileAndKeepsTheBuffers) {
  OpenCounting(1000);
  files_.FailNth(TFileOp::Close, 1, Eio);
  EXPECT_EQ(IoErrorOf([&] { viewer_.ReleaseViewerState(); }).Code(), EIO);
  EXPECT_NE(s_.PageBuffer, nullptr);
  EXPECT_NE(s_.PatternBuffer, nullptr);
  EXPECT_FALSE(s_.FileIsOpen);
  EXPECT_EQ(s_.DataFile, nullptr);
  EXPECT_TRUE(host_.Calls.empty());
  // Released again (the next Quit), it closes nothing twice and lets the buffers go.
  ClearLogs();
  viewer_.ReleaseViewerState();
  EXPECT_TRUE(files_.Log.empty());
  EXPECT_EQ(s_.PageBuffer, nullptr);
}

// An edit answered No is dropped from the page at once, so it can never ride along with a later
// edit's write-back, even where the view does not move (Ctrl+Home at the top of the file).
TEST_F(ViewerTest, AnEditAnsweredNoIsNeverWrittenLater) {
  const std::string path = OpenCounting(1000);
  viewer_.StoreTyped(TTextKind::Hex, 0, "", "41 42 43");
  host_.YesNoAnswers = {false};
  ClearLogs();
  EXPECT_FALSE(viewer_.Scroll(scTop, 0));  // at the top already: the view does not move
  EXPECT_EQ(host_.Calls, (Lines{"AskYesNo(Save Buffer?)", "RenderPage()"}));
  EXPECT_EQ(Page(), CountingBytes(0, 1000));
  EXPECT_FALSE(s_.Modified);

  Edit(20, 0xEE);
  viewer_.WritePage();
  Bytes expected = CountingBytes(0, 1000);
  expected[20] = 0xEE;
  EXPECT_EQ(ReadAll(path), expected);
}

// With the real file layer: while a program's file is shown it can be started, and a save into
// it while it runs is an error that keeps the edits.
TEST_F(ViewerTest, AProgramThatIsShownStillRunsAndASaveIntoItWhileItRunsKeepsTheEdits) {
  TViewer real(host_, messages_);
  real.InitViewerState();
  const std::string shownTrue = dir_.File("true");
  const std::string shownSleep = dir_.File("sleep");
  if (!test::CopyProgram("/bin/true", shownTrue) || !test::CopyProgram("/bin/sleep", shownSleep))
    GTEST_SKIP() << "cannot copy /bin/true and /bin/sleep";
  real.OpenDataFile(shownTrue);
  ASSERT_EQ(real.State().AccessMode, amReadWrite);
  EXPECT_EQ(test::RunProgram(shownTrue, {}), 0);

  real.OpenDataFile(shownSleep);
  ASSERT_EQ(real.State().AccessMode, amReadWrite);
  const Bytes before = ReadAll(shownSleep);
  test::RunningProgram running(shownSleep, {"60"});
  ASSERT_EQ(running.StartError(), 0);
  // A byte of the ELF header's padding: the copy still runs with it changed.
  real.StoreTyped(TTextKind::Hex, 9, "", "EE");
  for (const bool withQuestion : {true, false}) {
    SCOPED_TRACE(withQuestion ? "ConfirmWriteBack" : "WritePage");
    const IoError error = IoErrorOf([&] {
      if (withQuestion) {
        TViewerTestDoor::ConfirmWriteBack(real);
      } else {
        real.WritePage();
      }
    });
    EXPECT_EQ(error.Code(), ETXTBSY);
    EXPECT_TRUE(real.State().Modified);
    EXPECT_EQ(real.State().PageBuffer[9], 0xEE);
    EXPECT_EQ(ReadAll(shownSleep), before);
  }
  running.Stop();
  real.WritePage();
  EXPECT_FALSE(real.State().Modified);
  EXPECT_EQ(ReadAll(shownSleep)[9], 0xEE);
  real.ReleaseViewerState();
}

TEST_F(ViewerTest, AReadOnlyBlockDeviceOpensReadOnlyWithTheMark) {
  TViewer real(host_, messages_);
  real.InitViewerState();
  const std::string backing = dir_.WriteCounting("backing.bin", 1 << 20);
  test::LoopDevice loop(backing, true);
  if (loop.Path().empty()) GTEST_SKIP() << "no read-only loop device: " << loop.Failure();
  real.OpenDataFile(loop.Path());
  EXPECT_TRUE(real.State().FileIsOpen);
  EXPECT_EQ(real.State().AccessMode, amReadOnly);
  EXPECT_EQ(host_.WindowCaption.rfind("QUIB [ReadOnly] " + FileNamePart(loop.Path()) + " ", 0), 0u)
      << host_.WindowCaption;
  EXPECT_FALSE(host_.SaveBufferEnabled);
  real.ReleaseViewerState();
}

// A block device of 3 GiB (a loop device over a sparse file) opens with the device's length,
// and an edit of its last byte is saved there, through the device.
TEST_F(ViewerTest, ABlockDeviceOfThreeGiBOpensWholeAndItsLastByteIsSavedThere) {
  constexpr std::int64_t Length = std::int64_t{3} << 30;
  const std::string backing = Sparse("backing.bin", Length);
  test::LoopDevice loop(backing);
  if (loop.Path().empty()) GTEST_SKIP() << "no loop device: " << loop.Failure();
  TViewer real(host_, messages_);
  real.InitViewerState();
  real.OpenDataFile(loop.Path());
  ASSERT_TRUE(real.State().FileIsOpen);
  EXPECT_EQ(real.State().AccessMode, amReadWrite);
  EXPECT_EQ(real.State().FileLength, Length);
  real.MoveViewTo(Length);
  EXPECT_EQ(real.State().TopOffset, Length - 16);
  real.StoreTyped(TTextKind::Hex, 15, "", "A7");
  real.WritePage();
  real.ReleaseViewerState();
  std::ifstream in(backing, std::ios::binary);
  in.seekg(Length - 2);
  EXPECT_EQ(in.get(), 0);
  EXPECT_EQ(in.get(), 0xA7);
}

// With the real file layer, opened by an absolute name: a file that still has a name is saved
// where it is now; one with no name left, or whose name names another file, is refused.
TEST_F(ViewerTest, AMovedFileIsSavedWhereItIsAndAReplacedOrDeletedOneIsRefused) {
  const std::error_code replaced = MakeErrorCode(TFileLayerError::FileReplaced);
  const struct {
    const char* what;
    std::function<void(const std::string&)> change;  // given the case's directory
    std::string savedAt;                             // relative to it; empty: refused
  } cases[] = {
      {"its folder renamed",
       [](const std::string& d) { std::filesystem::rename(d + "/sub", d + "/renamed"); },
       "renamed/data.bin"},
      {"renamed itself",
       [](const std::string& d) { std::filesystem::rename(d + "/sub/data.bin", d + "/sub/x.bin"); },
       "sub/x.bin"},
      {"reached through a hard link whose first name is removed",
       [](const std::string& d) {
         std::filesystem::create_hard_link(d + "/sub/data.bin", d + "/second.bin");
         std::filesystem::remove(d + "/sub/data.bin");
       },
       "second.bin"},
      {"deleted", [](const std::string& d) { std::filesystem::remove(d + "/sub/data.bin"); }, ""},
      {"renamed over",
       [](const std::string& d) {
         std::filesystem::copy_file(d + "/sub/data.bin", d + "/new.bin");
         std::filesystem::rename(d + "/new.bin", d + "/sub/data.bin");
       },
       ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "case" + std::to_string(n++);
    const std::string d = dir_.File(name);
    std::filesystem::create_directories(d + "/sub");
    const std::string path = dir_.WriteCounting(name + "/sub/data.bin", 1000);
    TViewer real(host_, messages_);
    real.InitViewerState();
    real.OpenDataFile(path);
    ASSERT_EQ(real.State().AccessMode, amReadWrite);
    real.StoreTyped(TTextKind::Hex, 5, "", "EE");
    c.change(d);
    if (c.savedAt.empty()) {
      EXPECT_EQ(IoErrorOf([&] { real.WritePage(); }).code(), replaced);
      EXPECT_TRUE(real.State().Modified);
    } else {
      real.WritePage();
      EXPECT_FALSE(real.State().Modified);
      Bytes expected = CountingBytes(0, 1000);
      expected[5] = 0xEE;
      EXPECT_EQ(ReadAll(d + "/" + c.savedAt), expected);
    }
    real.ReleaseViewerState();
  }
}

}  // namespace
}  // namespace quib
