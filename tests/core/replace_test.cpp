// Tests for core/command/replace: Replace at the cursor, Replace All and its undo and redo,
// without a window. A recording host answers the questions; the file is read back from the disk;
// another program's writes go straight to the file during the event passes.
#include "core/command/replace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/command/commands.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::FaultyFileSystem;
using test::ReadAll;
using test::TempDir;
using test::TFileOp;

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// `length` bytes of '.', with `text` at each of `offsets`.
Bytes Dots(std::int32_t length, const std::vector<TFileOffset>& offsets, const std::string& text) {
  Bytes bytes(static_cast<std::size_t>(length), '.');
  for (const TFileOffset at : offsets) {
    std::copy(text.begin(), text.end(), bytes.begin() + at);
  }
  return bytes;
}

// Another program writes `text` at `offset` of the file `path`.
void WriteAside(const std::string& path, TFileOffset offset, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

TReplaceTexts TextTexts(const std::string& pattern, const std::string& replacement) {
  return {TTextKind::String, pattern, replacement};
}

class ReplaceTest : public testing::Test {
 public:
  ReplaceTest() {
    InitMessages(messages_);
    viewer_.InitViewerState();
  }

  std::string Open(const Bytes& bytes) {
    path_ = dir_.Write("data.bin", bytes);
    viewer_.InitViewerState();
    viewer_.OpenDataFile(path_);
    EXPECT_TRUE(State().FileIsOpen);
    viewer_.SetViewSize(160);
    Forget();
    return path_;
  }
  void Forget() {
    host_.Calls.clear();
    host_.Notices.clear();
    files_.Log.clear();
  }
  void Run(const std::function<void()>& command) { runner_.Run(command); }
  void ReplaceAll(const TReplaceTexts& texts) {
    Run([&] { replace_.ReplaceAll(editor_, texts); });
  }
  void Replace(const TReplaceTexts& texts) {
    Run([&] { replace_.Replace(editor_, texts); });
  }
  void Undo() {
    Run([&] { (void)commands_.Undo(editor_); });
  }
  void Redo() {
    Run([&] { (void)commands_.Redo(editor_); });
  }
  [[nodiscard]] Bytes OnDisk() const { return ReadAll(path_); }
  [[nodiscard]] const TViewerState& State() const { return viewer_.State(); }
  [[nodiscard]] int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(files_.Log.begin(), files_.Log.end(),
                                          [&](const auto& c) { return c.rfind(prefix, 0) == 0; }));
  }
  // Aborts the write-back whose title is `title`, as F4 during its event pass does.
  void AbortAtTitle(const std::string& title) {
    host_.OnEvents = [this, title](int) {
      if (host_.AppTitle == title) commands_.AbortSearch();
    };
  }

  TempDir dir_;
  std::string path_;
  TMessages messages_;
  TMenuCaptions captions_;
  FaultyFileSystem files_;
  test::RecordingViewerHost host_;
  TViewer viewer_{host_, messages_, files_};
  TSearchEngine search_;
  std::vector<std::string> errors_;
  TCommandRunner runner_{[this] { return search_.IsRunning(); },
                         [this] { search_.SearchAborted = true; },
                         [this](const std::exception& error) { errors_.push_back(error.what()); }};
  TCommands commands_{viewer_, host_, search_, host_, runner_, captions_};
  TByteEditor editor_{viewer_};
  TReplaceCommands replace_{viewer_, host_, search_, host_, runner_};
};

// --- writing straight to the file ---

TEST_F(ReplaceTest, BytesWrittenStraightShowInThePageWhereItHoldsNoPendingEdit) {
  Open(Text("0123456789"));
  const std::uint8_t typed = 'T';
  viewer_.StoreBytes(3, &typed, 1);
  const std::int32_t written =
      viewer_.RewriteBytes(2, 4, [](std::uint8_t* bytes) { std::copy_n("abcd", 4, bytes); });
  EXPECT_EQ(written, 4);
  EXPECT_EQ(OnDisk(), Text("01abcd6789"));
  // The typed byte is still pending, over the new one, and the next write-back writes it.
  EXPECT_TRUE(State().Modified);
  EXPECT_EQ(Bytes(State().PageBuffer.get(), State().PageBuffer.get() + 10), Text("01aTcd6789"));
  viewer_.WritePage();
  EXPECT_EQ(OnDisk(), Text("01aTcd6789"));
  EXPECT_EQ(Count("Write"), 2);
}

// --- Replace All: which matches, and what is written ---

TEST_F(ReplaceTest, OverlappingMatchesAreTakenFromTheStartEachAfterTheLastOnesEnd) {
  const struct {
    const char* file;
    TReplaceTexts texts;
    const char* question;  // none: nothing to replace
    const char* after;
  } cases[] = {
      {"aaaa", TextTexts("aa", "bb"), "Replace 2 matches?", "bbbb"},
      {"aaa", TextTexts("aa", "bb"), "Replace 1 match?", "bba"},
      // The bytes written make no new match: the matches are those of the file as it was.
      {"aaaaa", TextTexts("aa", "ab"), "Replace 2 matches?", "ababa"},
      {"xaaax", TextTexts("aa", "bb"), "Replace 1 match?", "xbbax"},
      {"abababa", TextTexts("aba", "XYZ"), "Replace 2 matches?", "XYZbXYZ"},
      // A masked pattern: each match keeps nothing of its own bytes.
      {"A1CA2CAxC", {TTextKind::Hex, "41 ?? 43", "5A 5A 5A"}, "Replace 3 matches?", "ZZZZZZZZZ"},
      {"q4q5", {TTextKind::Hex, "71 3?", "2D 2D"}, "Replace 2 matches?", "----"},
      // Numbers as their bytes: 1234 and 5678 as 16-bit big-endian are 04 D2 and 16 2E.
      {"\x04\xD2.\xD2\x04",
       {TTextKind::Hex, "1234", "5678", TInspectorField{TInspectorKind::UInt16, TByteOrder::Big}},
       "Replace 1 match?",
       "\x16\x2E.\xD2\x04"},
      {"....", TextTexts("aa", "bb"), nullptr, "...."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Open(Text(c.file));
    ReplaceAll(c.texts);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(OnDisk(), Text(c.after));
    // The page shows what the file holds now.
    EXPECT_EQ(Bytes(State().PageBuffer.get(), State().PageBuffer.get() + State().PageLength),
              Text(c.after));
    if (c.question != nullptr) {
      EXPECT_EQ(host_.Questions(),
                std::vector<std::string>{std::string("AskYesNo(") + c.question + ")"});
    } else {
      EXPECT_TRUE(host_.Questions().empty());
      EXPECT_EQ(host_.Notices, std::vector<std::string>{"Not Found"});
    }
  }
}

TEST_F(ReplaceTest, OnlyTheChangedBytesAreWrittenAndEachWriteBackIsSynced) {
  // Matches at 1000 and 1010 share a write-back; 100000 and 170000 have one each.
  const std::vector<TFileOffset> at = {1000, 1010, 100000, 170000};
  const Bytes original = Dots(200000, at, "abcd");
  Open(original);
  ReplaceAll(TextTexts("abcd", "abXd"));
  Bytes expected = original;
  for (const TFileOffset offset : at) expected[static_cast<std::size_t>(offset + 2)] = 'X';
  EXPECT_EQ(OnDisk(), expected);
  std::vector<std::string> writes;
  for (const std::string& call : files_.Log) {
    if (call.rfind("Write", 0) == 0 || call == "Sync" ||
        (call.rfind("Seek", 0) == 0 && !writes.empty() && writes.back() == "OpenForWriting")) {
      writes.push_back(call);
    }
    if (call == "OpenForWriting") writes.push_back(call);
  }
  EXPECT_EQ(writes,
            (std::vector<std::string>{"OpenForWriting", "Seek(1002)", "Write(1)", "Write(1)",
                                      "Sync", "OpenForWriting", "Seek(100002)", "Write(1)", "Sync",
                                      "OpenForWriting", "Seek(170002)", "Write(1)", "Sync"}));
  EXPECT_EQ(host_.Notices, std::vector<std::string>{"Replaced 4 matches."});
}

TEST_F(ReplaceTest, AReplacementThatChangesNothingWritesNothing) {
  Open(Dots(5000, {10, 4000}, "abc"));
  ReplaceAll(TextTexts("abc", "abc"));
  EXPECT_EQ(Count("Write"), 0);
  EXPECT_EQ(Count("Sync"), 0);
  EXPECT_EQ(host_.Notices, std::vector<std::string>{"Replaced 2 matches."});
}

TEST_F(ReplaceTest, RefusedTextsAndAReadOnlyFileChangeNothingAndAskNothing) {
  const struct {
    const char* name;
    TReplaceTexts texts;
    bool readOnly;
    const char* notice;
  } cases[] = {
      {"longer", TextTexts("ab", "abc"), false,
       "The replacement must be as long as the pattern (2 bytes, not 3): QUIB keeps the file's "
       "length"},
      {"shorter",
       {TTextKind::Hex, "61 62 63", "00"},
       false,
       "The replacement must be as long as the pattern (3 bytes, not 1): QUIB keeps the file's "
       "length"},
      {"empty replacement", TextTexts("ab", ""), false,
       "The replacement must be as long as the pattern (2 bytes, not 0): QUIB keeps the file's "
       "length"},
      {"wildcard",
       {TTextKind::Hex, "61 62", "61 ??"},
       false,
       "The replacement must give every byte: no ?? and no half-bytes"},
      {"half-byte",
       {TTextKind::Hex, "61 62", "6? 00"},
       false,
       "The replacement must give every byte: no ?? and no half-bytes"},
      {"no number",
       {TTextKind::Hex, "97", "x", TInspectorField{TInspectorKind::Int8, TByteOrder::Little}},
       false,
       "\"x\" is no value of Int8"},
      {"numbers of two lengths",
       {TTextKind::Hex, "a", "\xE9", TInspectorField{TInspectorKind::Utf8, TByteOrder::Little}},
       false,
       "The replacement must be as long as the pattern (1 bytes, not 2): QUIB keeps the file's "
       "length"},
      {"read-only", TextTexts("ab", "cd"), true,
       "The file is open read-only: nothing can be replaced"},
  };
  for (const auto& c : cases) {
    for (const bool all : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (all ? ", Replace All" : ", Replace"));
      if (c.readOnly) files_.RefuseWriteOpen();
      Open(Text("xxabxxab"));
      if (c.readOnly) {
        ASSERT_EQ(State().AccessMode, amReadOnly);
        files_.FailNth(TFileOp::OpenReadWrite, 1000, {});
      }
      all ? ReplaceAll(c.texts) : Replace(c.texts);
      EXPECT_EQ(host_.Notices, std::vector<std::string>{c.notice});
      EXPECT_TRUE(host_.Questions().empty());
      EXPECT_FALSE(State().Modified);
      EXPECT_EQ(OnDisk(), Text("xxabxxab"));
      EXPECT_EQ(Count("Write"), 0);
    }
  }
}

TEST_F(ReplaceTest, MatchesPastFindAllsListAreReplacedToo) {
  // 125,000 matches: Find All lists the first MaxListedMatches, Replace All goes on after them.
  std::string text;
  for (int i = 0; i < 125000; ++i) text += "ab";
  Open(Text(text));
  ReplaceAll(TextTexts("ab", "cd"));
  EXPECT_EQ(host_.Questions(), std::vector<std::string>{"AskYesNo(Replace 125000 matches?)"});
  std::string replaced;
  for (int i = 0; i < 125000; ++i) replaced += "cd";
  EXPECT_EQ(OnDisk(), Text(replaced));
  EXPECT_EQ(host_.Notices, std::vector<std::string>{"Replaced 125000 matches."});
  Undo();
  EXPECT_EQ(OnDisk(), Text(text));
}

// --- pending edits, other programs, F4 ---

TEST_F(ReplaceTest, PendingEditsAreOfferedBeforeTheCountAndTheAnswerDecidesWhatIsCounted) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    Open(Text("ab....ab"));
    // A third match typed into the page, not yet in the file.
    const Bytes typed = Text("ab");
    viewer_.StoreBytes(3, typed.data(), 2);
    host_.YesNoAnswers = {yes};
    ReplaceAll(TextTexts("ab", "CD"));
    const std::vector<std::string> questions = host_.Questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "AskYesNo(Save Buffer?)");
    EXPECT_EQ(questions[1], yes ? "AskYesNo(Replace 3 matches?)" : "AskYesNo(Replace 2 matches?)");
    EXPECT_EQ(OnDisk(), Text(yes ? "CD.CD.CD" : "CD....CD"));
    EXPECT_FALSE(State().Modified);
  }
}

TEST_F(ReplaceTest, AMatchAnotherProgramChangedSinceTheCountIsLeftAndCounted) {
  const std::vector<TFileOffset> at = {1000, 100000, 170000};
  Open(Dots(200000, at, "abcd"));
  // Once the first match is written, another program writes into the third.
  host_.OnEvents = [this](int) {
    if (host_.AppTitle == OffsetToHex(100000)) WriteAside(path_, 170001, "Q");
  };
  ReplaceAll(TextTexts("abcd", "WXYZ"));
  Bytes expected = Dots(200000, {1000, 100000}, "WXYZ");
  std::copy_n("aQcd", 4, expected.begin() + 170000);
  EXPECT_EQ(OnDisk(), expected);
  EXPECT_EQ(host_.Notices,
            std::vector<std::string>{
                "Replaced 2 matches. 1 left as they were: their bytes had changed since they "
                "were found."});
  // The undo writes back only what Replace All wrote.
  Undo();
  Bytes undone = Dots(200000, {1000, 100000}, "abcd");
  std::copy_n("aQcd", 4, undone.begin() + 170000);
  EXPECT_EQ(OnDisk(), undone);
}

TEST_F(ReplaceTest, FourStopsReplaceAllAndSaysHowManyWereWritten) {
  const std::vector<TFileOffset> at = {1000, 100000, 170000};
  const Bytes original = Dots(200000, at, "abcd");
  Open(original);
  AbortAtTitle(OffsetToHex(100000));
  ReplaceAll(TextTexts("abcd", "WXYZ"));
  Bytes expected = original;
  std::copy_n("WXYZ", 4, expected.begin() + 1000);
  EXPECT_EQ(OnDisk(), expected);
  EXPECT_EQ(host_.Notices,
            std::vector<std::string>{"Replace All stopped: 1 of 3 matches replaced."});
  EXPECT_EQ(host_.AppTitle, "data.bin");
  // What was written is one step, and its undo takes back exactly that.
  host_.OnEvents = nullptr;
  Forget();
  Undo();
  EXPECT_EQ(host_.Questions(), std::vector<std::string>{"AskYesNo(Undo Replace All: write the "
                                                        "old bytes of 1 matches back?)"});
  EXPECT_EQ(OnDisk(), original);
}

// --- undo and redo ---

TEST_F(ReplaceTest, UndoAsksThenWritesEachMatchsOwnOldBytesBackAndRedoWritesThemAgain) {
  // A masked pattern: each match's old bytes are its own.
  const Bytes original = Text("A1C..A2C..A3C");
  Open(original);
  ReplaceAll({TTextKind::Hex, "41 ?? 43", "2D 2D 2D"});
  EXPECT_EQ(OnDisk(), Text("---..---..---"));
  ASSERT_TRUE(editor_.History().UndoStep());
  EXPECT_EQ(DescribeStep(*editor_.History().UndoStep()), "replace all, 9 bytes at 00000000");

  Forget();
  host_.YesNoAnswers = {false};
  Undo();
  EXPECT_EQ(host_.Questions(),
            std::vector<std::string>{"AskYesNo(Undo Replace All: write the old bytes of 3 matches "
                                     "back?)"});
  EXPECT_EQ(Count("Write"), 0);
  EXPECT_EQ(OnDisk(), Text("---..---..---"));

  Forget();
  Undo();
  EXPECT_EQ(OnDisk(), original);
  EXPECT_EQ(Count("Sync"), 1);
  EXPECT_FALSE(State().Modified);
  EXPECT_FALSE(editor_.History().UndoStep());

  Forget();
  Redo();
  EXPECT_EQ(host_.Questions(),
            std::vector<std::string>{"AskYesNo(Redo Replace All: write the new bytes of 3 matches "
                                     "again?)"});
  EXPECT_EQ(OnDisk(), Text("---..---..---"));
}

TEST_F(ReplaceTest, AnUndoStoppedHalfWayKeepsBothHalvesUndoableAndRedoable) {
  const std::vector<TFileOffset> at = {1000, 100000, 170000};
  const Bytes original = Dots(200000, at, "abcd");
  const Bytes replaced = Dots(200000, at, "WXYZ");
  Open(original);
  ReplaceAll(TextTexts("abcd", "WXYZ"));
  ASSERT_EQ(OnDisk(), replaced);

  AbortAtTitle(OffsetToHex(170000));
  Forget();
  Undo();
  Bytes half = original;
  std::copy_n("WXYZ", 4, half.begin() + 170000);
  EXPECT_EQ(OnDisk(), half);
  EXPECT_EQ(host_.Notices, std::vector<std::string>{"Stopped: 2 of 3 matches written back."});
  host_.OnEvents = nullptr;

  // The rest is still done: a second undo takes it back.
  Undo();
  EXPECT_EQ(OnDisk(), original);
  // The redos come back in the order of the undos.
  Redo();
  EXPECT_EQ(OnDisk(), half);
  Redo();
  EXPECT_EQ(OnDisk(), replaced);
  EXPECT_FALSE(editor_.History().RedoStep());
}

TEST_F(ReplaceTest, AnUndoLeavesAMatchAnotherProgramWroteSinceAndSaysSo) {
  const Bytes original = Dots(3000, {10, 2000}, "abcd");
  Open(original);
  ReplaceAll(TextTexts("abcd", "WXYZ"));
  WriteAside(path_, 2001, "?");
  Forget();
  Undo();
  Bytes expected = original;
  std::copy_n("W?YZ", 4, expected.begin() + 2000);
  EXPECT_EQ(OnDisk(), expected);
  EXPECT_EQ(host_.Notices,
            std::vector<std::string>{
                "1 left as they were: their bytes had changed since they were found."});
}

// --- the fault sweep ---

// Every call of the file layer that Replace All and its undo make, failing in turn: the error is
// reported, the title put back, each match holds its old bytes or its new ones and nothing else
// changed; whatever reached the file is in the history, so an undo without faults brings back
// the file as it was.
TEST_F(ReplaceTest, AFailureAtAnyCallOfReplaceAllLeavesWhatAnUndoTakesBack) {
  const std::vector<TFileOffset> at = {1000, 1010, 100000, 170000};
  const Bytes original = Dots(200000, at, "abcd");
  Open(original);
  int calls[test::FileOpCount] = {};
  for (int op = 0; op < test::FileOpCount; ++op)
    calls[op] = -files_.Count(static_cast<TFileOp>(op));
  ReplaceAll(TextTexts("abcd", "WXYZ"));
  ASSERT_TRUE(errors_.empty());
  for (int op = 0; op < test::FileOpCount; ++op)
    calls[op] += files_.Count(static_cast<TFileOp>(op));

  const TFileOp swept[] = {TFileOp::Size,           TFileOp::Seek,           TFileOp::Read,
                           TFileOp::Write,          TFileOp::Sync,           TFileOp::CheckSameFile,
                           TFileOp::OpenForWriting, TFileOp::CloseForWriting};
  int faults = 0;
  for (const TFileOp op : swept) {
    const int clean = calls[static_cast<int>(op)];
    for (int nth = 1; nth <= clean; ++nth) {
      SCOPED_TRACE(std::string(test::FileOpName(op)) + " #" + std::to_string(nth));
      Open(original);
      errors_.clear();
      files_.FailNth(op, nth, std::make_error_code(std::errc::io_error));
      ReplaceAll(TextTexts("abcd", "WXYZ"));
      files_.FailNth(op, 1000000, {});
      EXPECT_EQ(errors_.size(), 1u);
      EXPECT_EQ(host_.AppTitle, "data.bin");
      const Bytes now = OnDisk();
      ASSERT_EQ(now.size(), original.size());
      Bytes expected = original;
      for (const TFileOffset offset : at) {
        const auto first = now.begin() + offset;
        if (std::equal(first, first + 4, "WXYZ")) std::copy_n("WXYZ", 4, expected.begin() + offset);
      }
      EXPECT_EQ(now, expected);
      errors_.clear();
      Undo();
      EXPECT_TRUE(errors_.empty());
      EXPECT_EQ(OnDisk(), original);
      ++faults;
    }
  }
  // Every write and sync of the four matches' three write-backs was among them.
  EXPECT_EQ(calls[static_cast<int>(TFileOp::Write)], 4);
  EXPECT_EQ(calls[static_cast<int>(TFileOp::Sync)], 3);
  EXPECT_GT(faults, 20);
}

TEST_F(ReplaceTest, AFailureAtAnyWriteOrSyncOfTheUndoLeavesTheRestForTheNextUndo) {
  const std::vector<TFileOffset> at = {1000, 1010, 100000, 170000};
  const Bytes original = Dots(200000, at, "abcd");
  const Bytes replaced = Dots(200000, at, "WXYZ");
  for (const TFileOp op : {TFileOp::Write, TFileOp::Sync}) {
    for (int nth = 1; nth <= (op == TFileOp::Write ? 4 : 3); ++nth) {
      SCOPED_TRACE(std::string(test::FileOpName(op)) + " #" + std::to_string(nth));
      Open(original);
      editor_.ViewChanged();
      ReplaceAll(TextTexts("abcd", "WXYZ"));
      ASSERT_EQ(OnDisk(), replaced);
      errors_.clear();
      files_.FailNth(op, nth, std::make_error_code(std::errc::io_error));
      Undo();
      files_.FailNth(op, 1000000, {});
      EXPECT_EQ(errors_.size(), 1u);
      // A second undo finishes it, however far the first came.
      errors_.clear();
      Undo();
      EXPECT_TRUE(errors_.empty());
      EXPECT_EQ(OnDisk(), original);
    }
  }
}

// --- offsets past 4 GiB, holes ---

TEST_F(ReplaceTest, MatchesPastFourGiBInAHoleAreWrittenAtTheirOwnOffsets) {
  constexpr TFileOffset FourGiB = TFileOffset{1} << 32;
  const std::string path = dir_.File("sparse.bin");
  {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, FourGiB + 8192), 0);
    ::close(fd);
  }
  path_ = path;
  // One match across 2^32, one after it; the rest of the file is a hole.
  WriteAside(path, FourGiB - 2, "abcd");
  WriteAside(path, FourGiB + 100, "abcd");
  viewer_.InitViewerState();
  viewer_.OpenDataFile(path);
  viewer_.SetViewSize(160);
  search_.Within = TSearchBounds{FourGiB - 4096, FourGiB + 4096};
  Forget();
  ReplaceAll(TextTexts("abcd", "WXYZ"));
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(host_.Questions(), std::vector<std::string>{"AskYesNo(Replace 2 matches?)"});
  const auto readAt = [&path](TFileOffset offset) {
    std::string bytes(4, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_EQ(::pread(fd, bytes.data(), 4, offset), 4);
    ::close(fd);
    return bytes;
  };
  EXPECT_EQ(readAt(FourGiB - 2), "WXYZ");
  EXPECT_EQ(readAt(FourGiB + 100), "WXYZ");
  EXPECT_EQ(readAt(FourGiB - 6), std::string(4, '\0'));
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(FourGiB + 8192));
  EXPECT_NE(std::find(files_.Log.begin(), files_.Log.end(), "Seek(4294967294)"), files_.Log.end());
  // The search's bounds are its own again.
  ASSERT_TRUE(search_.Within);
  EXPECT_EQ(search_.Within->start, FourGiB - 4096);
  Undo();
  EXPECT_EQ(readAt(FourGiB - 2), "abcd");
  EXPECT_EQ(readAt(FourGiB + 100), "abcd");
}

// --- Replace at the cursor ---

TEST_F(ReplaceTest, ReplaceChangesTheMatchAtTheCursorAsAPendingEditAndFindsTheNext) {
  Open(Text("..ab..ab...........................ab"));
  editor_.ViewChanged();
  editor_.Place(TCaretByte{TDumpField::Hex, 2}, false);
  Replace(TextTexts("ab", "XY"));
  // Pending in the page, not yet in the file.
  EXPECT_TRUE(State().Modified);
  EXPECT_EQ(OnDisk(), Text("..ab..ab...........................ab"));
  EXPECT_EQ(State().PageBuffer[2], 'X');
  EXPECT_EQ(State().PageBuffer[3], 'Y');
  // The next match, on the same line, is marked and has the cursor.
  ASSERT_TRUE(viewer_.MarkedRun());
  EXPECT_EQ(viewer_.MarkedRun()->Start, 6);
  EXPECT_EQ(editor_.CursorOffset(), 6);
  EXPECT_TRUE(host_.Questions().empty());
  ASSERT_TRUE(editor_.History().UndoStep());
  EXPECT_EQ(DescribeStep(*editor_.History().UndoStep()), "replace, 2 bytes at 00000002");

  // Again: the second match, then the third on a later line, found by the search, which offers
  // the pending edits before the view moves.
  Replace(TextTexts("ab", "XY"));
  EXPECT_EQ(editor_.CursorOffset(), 35);
  EXPECT_EQ(host_.Questions(), std::vector<std::string>{"AskYesNo(Save Buffer?)"});
  EXPECT_EQ(OnDisk(), Text("..XY..XY...........................ab"));

  // Undo takes the edit back as any typed edit.
  Undo();
  EXPECT_EQ(State().PageBuffer[6], 'a');
}

TEST_F(ReplaceTest, ReplaceWithTheCursorOffAMatchOnlyFindsTheNext) {
  const struct {
    const char* name;
    std::int32_t cursor;
    std::optional<TFileOffset> next;
  } cases[] = {
      {"before the first", 0, 4},
      {"inside a match", 5, 40},
      {"after the last", 41, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(Dots(100, {4, 40}, "ab"));
    editor_.ViewChanged();
    editor_.Place(TCaretByte{TDumpField::Hex, c.cursor}, false);
    Replace(TextTexts("ab", "XY"));
    EXPECT_FALSE(State().Modified);
    if (c.next) {
      EXPECT_EQ(editor_.CursorOffset(), *c.next);
      EXPECT_TRUE(host_.Notices.empty());
    } else {
      EXPECT_EQ(host_.Notices, std::vector<std::string>{"Not Found"});
    }
  }
}

TEST_F(ReplaceTest, AMatchRunningPastThePageMovesTheViewToItsLineFirst) {
  // 4000 bytes from 150: past the 4096-byte page that starts at 0.
  const std::string long1(4000, '1');
  const std::string long2(4000, '2');
  Open(Dots(10000, {150}, long1));
  editor_.ViewChanged();
  editor_.Place(TCaretByte{TDumpField::Hex, 150}, false);
  Replace(TextTexts(long1, long2));
  EXPECT_EQ(State().TopOffset, 144);
  EXPECT_TRUE(State().Modified);
  viewer_.WritePage();
  EXPECT_EQ(OnDisk(), Dots(10000, {150}, long2));
}

}  // namespace
}  // namespace quib
