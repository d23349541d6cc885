// Tests for the edit history (core/edit_history) as the editor drives it: which edits make a
// step, undo and redo across write-backs and across view moves answered Yes and No, stale bytes,
// and the bound on its memory. A recording host over real files.
#include "core/edit/edit_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/command/commands.h"
#include "core/edit/byte_editor.h"
#include "core/text/messages.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/io_error_of.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::CountingByte;
using test::CountingBytes;
using test::FaultyFileSystem;
using test::IoErrorOf;
using test::ReadAll;
using test::TempDir;
using test::TFileOp;

constexpr std::int32_t TenLines = 160;

class EditHistoryTest : public testing::Test {
 protected:
  EditHistoryTest() {
    InitMessages(messages_);
    viewer_.InitViewerState();
  }

  // Opens a new counting file: edits still pending in the last one go there, not here.
  std::string Open(std::int32_t length) {
    path_ = dir_.WriteCounting("data" + std::to_string(++opened_) + ".bin", length);
    viewer_.OpenDataFile(path_);
    EXPECT_TRUE(State().FileIsOpen);
    viewer_.SetViewSize(TenLines);
    editor_.ViewChanged();
    return path_;
  }
  // Jump: the view-move rule, then the cursor keeps its place in the view.
  void Jump(std::int32_t offset) {
    viewer_.OfferPendingEdits();
    viewer_.MoveViewTo(offset);
    editor_.ViewChanged();
  }
  // Types `hex` (pairs of digits) over the bytes from file offset `offset`, which is in view.
  void TypeAt(TFileOffset offset, const std::string& hex) {
    editor_.Place({TDumpField::Hex, static_cast<std::int32_t>(offset - State().TopOffset)}, false);
    ASSERT_EQ(editor_.CursorOffset(), offset);
    for (const char c : hex)
      ASSERT_EQ(editor_.Type(static_cast<std::uint8_t>(c)), TEditResult::Done);
  }
  [[nodiscard]] std::uint8_t FileByte(std::int32_t offset) const {
    return ReadAll(path_)[static_cast<std::size_t>(offset)];
  }
  // The byte at `offset` as the window shows it: the page's, or the file's outside the page.
  std::uint8_t ShownByte(std::int32_t offset) { return Read(offset, 1).at(0); }
  [[nodiscard]] std::size_t Questions() const { return host_.CallsNamed("AskYesNo").size(); }
  [[nodiscard]] const TViewerState& State() const { return viewer_.State(); }
  // TViewer::ReadBytes into a vector of the bytes it gave.
  Bytes Read(std::int32_t offset, std::int32_t count) {
    Bytes bytes(static_cast<std::size_t>(std::max(count, 0)));
    bytes.resize(static_cast<std::size_t>(viewer_.ReadBytes(offset, count, bytes.data())));
    return bytes;
  }

  TempDir dir_;
  int opened_ = 0;
  std::string path_;
  TMessages messages_;
  FaultyFileSystem files_;
  test::RecordingViewerHost host_;
  TViewer viewer_{host_, messages_, files_};
  TByteEditor editor_{viewer_};
};

TEST_F(EditHistoryTest, EachKindOfEditIsOneStepAndATypedRunIsOne) {
  Open(1000);
  TypeAt(4, "414243");
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::Typing, 4, 3}));
  editor_.Place({TDumpField::Hex, 40}, false);
  editor_.Paste(TPasteKind::HexText, "01 02");
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::Paste, 40, 2}));
  // A dialog's edit, from the menu or a click, records only the bytes it changed: the first
  // offered pair comes back as it was.
  const std::string offered = viewer_.PageText(TTextKind::Hex, 60, 8);
  viewer_.StoreTyped(TTextKind::Hex, 60, offered, offered.substr(0, 3) + "EE FF");
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::DialogEdit, 61, 2}));
  viewer_.StoreTyped(TTextKind::String, 80, "", "Z");
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::DialogEdit, 80, 1}));
  EXPECT_EQ(editor_.History().StepCount(), 4u);

  // An edit that changes nothing is no step, though it sets Modified as the dialogs do.
  viewer_.StoreTyped(TTextKind::Hex, 100, "", "");
  viewer_.StoreTyped(TTextKind::String, 100, viewer_.PageText(TTextKind::String, 100, 4),
                     viewer_.PageText(TTextKind::String, 100, 4));
  EXPECT_EQ(editor_.History().StepCount(), 4u);
  EXPECT_TRUE(State().Modified);

  // A typed run ends where the cursor leaves it.
  TypeAt(100, "11");
  TypeAt(120, "22");
  EXPECT_EQ(editor_.History().StepCount(), 6u);
  EXPECT_EQ(DescribeStep(*editor_.History().UndoStep()), "typing, 1 byte at 00000078");
}

TEST_F(EditHistoryTest, TheCommandsMenuAndClickEditsAreStepsAndUndoTakesThemBack) {
  Open(1000);
  TMenuCaptions captions;
  TSearchEngine search;
  TCommandRunner runner{[] { return false; }, [] {}, [](const std::exception&) {}};
  TCommands commands{viewer_, host_, search, host_, runner, captions};
  host_.TextAnswers = {"123", "AA BB"};  // Edit(Hex) at 123
  ASSERT_TRUE(commands.EditAt(TTextKind::Hex));
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::DialogEdit, 0x123, 2}));
  host_.TextAnswers = {"Q"};  // a click in the character field at page index 5
  ASSERT_TRUE(commands.EditAtByte(TTextKind::String, 5));
  const TFileOffset clicked = State().TopOffset + 5;
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::DialogEdit, clicked, 1}));

  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_EQ(Read(0, 1000), CountingBytes(0, 1000));
}

TEST_F(EditHistoryTest, ADialogEditPastThePagesEndRecordsOnlyTheFilesBytes) {
  Open(1000);
  Jump(992);  // a page of 8 bytes
  viewer_.StoreTyped(TTextKind::Hex, 6, "", "11 22 33 44");
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::DialogEdit, 998, 2}));
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_EQ(ShownByte(998), CountingByte(998));
  EXPECT_EQ(ShownByte(999), CountingByte(999));
  // Past the page's end nothing is recorded at all.
  viewer_.StoreTyped(TTextKind::Hex, 8, "", "55");
  EXPECT_EQ(editor_.History().UndoStep(), std::nullopt);
}

TEST_F(EditHistoryTest, UndoAndRedoPutTheBytesBackAsPendingEdits) {
  Open(1000);
  TypeAt(4, "4142");
  TypeAt(40, "99");
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_EQ(ShownByte(40), CountingByte(40));
  EXPECT_EQ(ShownByte(4), 0x41);
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_EQ(ShownByte(4), CountingByte(4));
  EXPECT_EQ(ShownByte(5), CountingByte(5));
  EXPECT_EQ(editor_.Undo(), THistoryResult::Nothing);
  EXPECT_EQ(editor_.CursorOffset(), 4);

  ASSERT_EQ(editor_.Redo(), THistoryResult::Done);
  EXPECT_EQ(ShownByte(5), 0x42);
  // A new edit takes the place of what was undone.
  TypeAt(70, "77");
  EXPECT_EQ(editor_.Redo(), THistoryResult::Nothing);
  EXPECT_EQ(editor_.History().StepCount(), 2u);
  EXPECT_TRUE(State().Modified);
}

TEST_F(EditHistoryTest, UndoWorksAfterAWriteBackAndTheNextWriteBackWritesTheOldBytes) {
  Open(1000);
  TypeAt(4, "4142");
  viewer_.WritePage();
  ASSERT_EQ(FileByte(4), 0x41);
  EXPECT_FALSE(State().Modified);

  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_TRUE(State().Modified);
  EXPECT_EQ(FileByte(4), 0x41) << "no write of its own";
  viewer_.WritePage();
  EXPECT_EQ(ReadAll(path_), CountingBytes(0, 1000));

  ASSERT_EQ(editor_.Redo(), THistoryResult::Done);
  host_.YesNoAnswers = {true};
  Jump(500);  // the question writes the redone bytes
  EXPECT_EQ(FileByte(4), 0x41);
  EXPECT_EQ(FileByte(5), 0x42);
}

// Step A at offset 4, written; the view moves to 500 and step B is typed there (and written
// when `writeB`); B is undone; then Undo of A asks about the undo of B.
struct TMoveCase {
  const char* name;
  bool writeB;
  bool answer;
  THistoryResult result;
  std::uint8_t fileAt500;  // after the answer
  bool aUndone;
  std::optional<TStepSummary> undoNext;
  std::optional<TStepSummary> redoNext;
};

TEST_F(EditHistoryTest, UndoOutsideTheViewMovesItThereThroughTheQuestion) {
  const TStepSummary a{TEditKind::Typing, 4, 1};
  const TStepSummary b{TEditKind::Typing, 500, 1};
  const TMoveCase cases[] = {
      // Yes writes the undo of B; A is undone, B can be redone.
      {"yes, B written", true, true, THistoryResult::Done, CountingByte(500), true, std::nullopt,
       a},
      {"yes, B pending", false, true, THistoryResult::Done, CountingByte(500), true, std::nullopt,
       a},
      // No drops the undo of B: B is in the file again and the next undo takes it back.
      {"no, B written", true, false, THistoryResult::Dropped, 0xBB, false, b, std::nullopt},
      // No drops B itself (never written): the history goes back to A alone.
      {"no, B pending", false, false, THistoryResult::Dropped, CountingByte(500), false, a,
       std::nullopt},
  };
  for (const TMoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1000);
    TypeAt(4, "AA");
    viewer_.WritePage();
    Jump(496);
    TypeAt(500, "BB");
    if (c.writeB) viewer_.WritePage();
    ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
    ASSERT_EQ(State().TopOffset, 496) << "B was in view: no move";
    host_.Calls.clear();
    host_.YesNoAnswers = {c.answer};

    EXPECT_EQ(editor_.Undo(), c.result);

    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(State().TopOffset, 0) << "the view moved to A";
    EXPECT_EQ(FileByte(500), c.fileAt500);
    EXPECT_EQ(ShownByte(500), c.fileAt500);
    EXPECT_EQ(ShownByte(4), c.aUndone ? CountingByte(4) : 0xAA);
    EXPECT_EQ(FileByte(4), 0xAA);
    EXPECT_EQ(editor_.History().UndoStep(), c.undoNext);
    EXPECT_EQ(editor_.History().RedoStep(), c.redoNext);
  }
}

TEST_F(EditHistoryTest, AfterAnAnswerNoTheNextUndoTakesTheDroppedStepsPlace) {
  Open(1000);
  TypeAt(4, "AA");
  viewer_.WritePage();
  Jump(496);
  TypeAt(500, "BB");
  viewer_.WritePage();
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  host_.YesNoAnswers = {false};
  ASSERT_EQ(editor_.Undo(), THistoryResult::Dropped);

  // B lies outside the view at 0 again: back there, without a question (nothing pending).
  host_.Calls.clear();
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_EQ(Questions(), 0u);
  EXPECT_EQ(State().TopOffset, 496);
  EXPECT_EQ(ShownByte(500), CountingByte(500));
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);  // and A, with the question for B's undo
  EXPECT_EQ(Questions(), 1u);
  EXPECT_EQ(ReadAll(path_)[500], CountingByte(500));
  viewer_.WritePage();
  EXPECT_EQ(ReadAll(path_), CountingBytes(0, 1000));
}

TEST_F(EditHistoryTest, EditsDroppedByAnyViewMoveLeaveTheHistory) {
  const struct {
    const char* name;
    bool readOnly;
  } cases[] = {{"the answer No", false}, {"a read-only file, without a question", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.readOnly) files_.RefuseWriteOpen();
    Open(1000);
    // A dialog edit: typing is refused in a read-only file, the dialogs are not.
    viewer_.StoreTyped(TTextKind::Hex, 3, "", "EE");
    ASSERT_TRUE(editor_.History().UndoStep());
    host_.YesNoAnswers = {false};
    ASSERT_TRUE(viewer_.Scroll(scLineDown, 1));
    EXPECT_FALSE(editor_.History().UndoStep());
    EXPECT_EQ(editor_.Undo(), THistoryResult::Nothing);
    EXPECT_EQ(ReadAll(path_), CountingBytes(0, 1000));
  }
}

TEST_F(EditHistoryTest, ARunWrittenBackAndTypedOnIsTwoStepsSoANoTakesBackOnlyTheRest) {
  Open(1000);
  TypeAt(4, "AABB");
  viewer_.WritePage();
  for (const char c : std::string("CC")) editor_.Type(static_cast<std::uint8_t>(c));  // at 6
  EXPECT_EQ(editor_.History().StepCount(), 2u);
  host_.YesNoAnswers = {false};
  Jump(500);
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::Typing, 4, 2}));
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_EQ(Read(4, 3), CountingBytes(4, 3));
}

TEST_F(EditHistoryTest, ADropThatMovesNothingLeavesThePageAndTheHistoryAgreeing) {
  Open(1000);
  TypeAt(4, "AA");
  viewer_.WritePage();
  TypeAt(20, "BB");
  host_.YesNoAnswers = {false};
  // The thumb released where it stands: the question, then no move.
  EXPECT_FALSE(viewer_.Scroll(scPosition, 0));
  EXPECT_EQ(Questions(), 1u);
  EXPECT_EQ(ShownByte(20), CountingByte(20));
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::Typing, 4, 1}));
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  viewer_.WritePage();
  EXPECT_EQ(ReadAll(path_), CountingBytes(0, 1000));
}

TEST_F(EditHistoryTest, ADropAfterUndoingPastTheLastWriteBringsTheOldStepsBack) {
  Open(1000);
  TypeAt(4, "AA");
  TypeAt(20, "BB");
  viewer_.WritePage();
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  TypeAt(40, "CC");  // takes the place of both undone steps
  ASSERT_EQ(editor_.History().StepCount(), 1u);
  host_.YesNoAnswers = {false};
  Jump(500);

  // The file holds A and B: the history is as it was when they were written.
  EXPECT_EQ(FileByte(4), 0xAA);
  EXPECT_EQ(FileByte(20), 0xBB);
  EXPECT_EQ(FileByte(40), CountingByte(40));
  EXPECT_EQ(editor_.History().StepCount(), 2u);
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::Typing, 20, 1}));
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_EQ(ShownByte(20), CountingByte(20));
}

TEST_F(EditHistoryTest, AFailedWriteBackOnTheWayKeepsTheStepAndThePendingEdits) {
  Open(1000);
  TypeAt(4, "AA");
  viewer_.WritePage();
  Jump(496);
  TypeAt(500, "BB");
  viewer_.WritePage();
  files_.FailNth(TFileOp::Write, 1, std::error_code(ENOSPC, std::system_category()));
  host_.YesNoAnswers = {true, true};
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);  // B, in view
  EXPECT_EQ(IoErrorOf([&] { editor_.Undo(); }).Code(), ENOSPC);
  EXPECT_EQ(State().TopOffset, 496);
  EXPECT_TRUE(State().Modified);
  EXPECT_EQ(editor_.History().UndoStep(), (TStepSummary{TEditKind::Typing, 4, 1}));
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_EQ(State().TopOffset, 0);
  EXPECT_EQ(FileByte(500), CountingByte(500));
  EXPECT_EQ(FileByte(4), 0xAA);
}

TEST_F(EditHistoryTest, BytesChangedBehindTheHistorysBackAreNotUndone) {
  Open(1000);
  TypeAt(4, "AA");
  viewer_.WritePage();
  Jump(496);
  // Another program writes over the byte; the page read at 0 again shows its byte.
  test::TempDir other;
  {
    Bytes bytes = ReadAll(path_);
    bytes[4] = 0x55;
    const std::string copy = other.Write("x", bytes);
    std::filesystem::copy_file(copy, path_, std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_EQ(editor_.Undo(), THistoryResult::Stale);
  EXPECT_EQ(ShownByte(4), 0x55);
  EXPECT_FALSE(State().Modified);
  EXPECT_FALSE(editor_.History().UndoStep());
}

// The view stays, so the page still shows what QUIB wrote: the check must ask the file itself.
// Only the bytes the page holds as pending edits are the page's to vouch for.
TEST_F(EditHistoryTest, AnotherProgramsWriteUnderTheViewIsNotUndoneOrRedone) {
  const auto writeInPlace = [this](std::int32_t offset, const Bytes& bytes) {
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  const struct {
    const char* name;
    bool redo;           // the step is undone and written first, then redone
    std::int32_t other;  // where the other program writes 55 55
    THistoryResult result;
  } cases[] = {
      {"undo over the other's bytes", false, 0, THistoryResult::Stale},
      {"redo over the other's bytes", true, 0, THistoryResult::Stale},
      {"undo, the other's bytes elsewhere", false, 2, THistoryResult::Done},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1000);
    TypeAt(0, "4142");
    viewer_.WritePage();
    if (c.redo) {
      ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
      viewer_.WritePage();
    }
    const Bytes before = ReadAll(path_);
    writeInPlace(c.other, {0x55, 0x55});
    EXPECT_EQ(c.redo ? editor_.Redo() : editor_.Undo(), c.result);
    viewer_.WritePage();
    Bytes expected = before;
    expected[static_cast<std::size_t>(c.other)] = expected[static_cast<std::size_t>(c.other) + 1] =
        0x55;
    if (c.result == THistoryResult::Done) {
      expected[0] = CountingByte(0);
      expected[1] = CountingByte(1);
    } else {
      EXPECT_FALSE(editor_.History().UndoStep());
      EXPECT_FALSE(editor_.History().RedoStep());
    }
    EXPECT_EQ(ReadAll(path_), expected);
  }
}

// A pending edit over a byte is the page's: what the file holds under it does not matter.
TEST_F(EditHistoryTest, APendingEditIsUndoneWhateverTheFileHoldsUnderIt) {
  Open(1000);
  TypeAt(4, "AA");
  {
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4);
    file.put(static_cast<char>(0x55));
  }
  EXPECT_EQ(editor_.Undo(), THistoryResult::Done);
  EXPECT_EQ(ShownByte(4), CountingByte(4));
}

TEST_F(EditHistoryTest, OpeningAnotherFileClearsTheHistory) {
  Open(1000);
  TypeAt(4, "AA");
  viewer_.WritePage();
  viewer_.OpenDataFile(dir_.WriteCounting("other.bin", 100));
  editor_.ViewChanged();
  EXPECT_FALSE(editor_.History().UndoStep());
  EXPECT_EQ(editor_.Undo(), THistoryResult::Nothing);
  EXPECT_EQ(editor_.History().ChargedBytes(), 0u);
}

// --- random sessions ---

// Random edits, undos, redos, write-backs and view moves, the questions answered at random;
// then everything undone must show the file as it was opened, and as many steps redone again
// what it showed before. That holds only if every drop took the history back exactly as far as the
// file went back.
TEST_F(EditHistoryTest, UndoingEverythingGivesBackTheFileAsOpenedWhateverWasAnswered) {
  const std::int32_t length = 10000;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto below = [&](std::int32_t n) {
      return static_cast<std::int32_t>(random() % static_cast<unsigned>(n));
    };
    Open(length);
    const Bytes opened = CountingBytes(0, length);
    // Undoes every step, then redoes as many: the page shows what it showed before.
    const auto undoAndRedoEverything = [&] {
      host_.YesNoAnswers.clear();  // every question answered Yes
      const Bytes shown = Read(0, length);
      int undone = 0;
      THistoryResult result;
      while ((result = editor_.Undo()) == THistoryResult::Done) ++undone;
      ASSERT_EQ(result, THistoryResult::Nothing);
      ASSERT_TRUE(Read(0, length) == opened);
      for (int i = 0; i < undone; ++i) ASSERT_EQ(editor_.Redo(), THistoryResult::Done);
      ASSERT_TRUE(Read(0, length) == shown);
    };
    for (int op = 0; op < 300; ++op) {
      host_.YesNoAnswers = {below(2) == 0};
      const std::int32_t shown = std::min(State().PageLength, State().ViewSize);
      switch (below(10)) {
        case 0:
          editor_.Place({below(2) == 0 ? TDumpField::Hex : TDumpField::Character, below(shown)},
                        false);
          break;
        case 1:
        case 2:
          editor_.Type(editor_.Cursor().Field == TDumpField::Hex
                           ? static_cast<std::uint8_t>("0123456789abcdef"[below(16)])
                           : static_cast<std::uint8_t>(below(256)));
          break;
        case 3:
          editor_.Paste(TPasteKind::Raw, std::string(static_cast<std::size_t>(1 + below(40)),
                                                     static_cast<char>(below(256))));
          break;
        case 4: {
          const std::int32_t count = 1 + below(10);
          const Bytes typed = CountingBytes(below(256), count);
          viewer_.StoreTyped(TTextKind::Hex, below(State().PageLength), "",
                             BytesToHex(typed.data(), count));
          break;
        }
        case 5:
          EXPECT_NE(editor_.Undo(), THistoryResult::Stale);
          break;
        case 6:
          EXPECT_NE(editor_.Redo(), THistoryResult::Stale);
          break;
        case 7:
          viewer_.WritePage();
          break;
        case 8:
          editor_.Move(static_cast<TCursorMove>(below(6)), below(2) == 0);
          break;
        case 9:
          Jump(below(length));
          break;
      }
      if (op == 150) undoAndRedoEverything();
    }
    undoAndRedoEverything();
  }
}

// --- the bound ---

// Records `count` typed bytes `gap` apart as the editor would, and a write-back after every
// `run` of them (a line's worth when typing runs over the view's bottom and the answer is Yes).
void TypeBytes(TEditHistory& history, std::int32_t count, std::int32_t run, std::int32_t gap) {
  std::int32_t offset = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    history.RecordTyped(offset, 0x00, static_cast<std::uint8_t>(i));
    offset += gap;
    if ((i + 1) % run == 0) history.PageEditsWritten();
  }
}

TEST(EditHistoryBoundTest, TheOldestStepsFallOffFirstAndTheChargeStaysWithinTheBound) {
  const struct {
    const char* name;
    std::size_t bound;
    std::int32_t count, run, gap;
    std::size_t steps;  // when every step is kept
    bool allKept;
  } cases[] = {
      {"a million typed bytes, a line a run", DefaultHistoryBound, 1000000, 16, 1, 62500, true},
      {"a million bytes typed apart", DefaultHistoryBound, 1000000, 1, 2, 1000000, false},
      {"a small bound", 4096, 1000, 1, 2, 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEditHistory history(c.bound);
    TypeBytes(history, c.count, c.run, c.gap);
    EXPECT_LE(history.ChargedBytes(), c.bound);
    EXPECT_EQ(history.StepCount() == c.steps, c.allKept);
    // The newest step is always there, and undoing goes back as far as the kept steps reach.
    const auto last = history.UndoStep();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Offset, (c.count - 1) / c.run * c.run * c.gap);
  }
}

TEST(EditHistoryBoundTest, ACoalescedRunIsChargedAsItGrows) {
  TEditHistory history(1024);
  for (std::int32_t i = 0; i < 2000; ++i) history.RecordTyped(i, 0, 1);
  // One growing step cannot fall off while it is the only one; a new step pushes it out.
  EXPECT_EQ(history.StepCount(), 1u);
  history.RecordTyped(5000, 0, 1);
  EXPECT_EQ(history.StepCount(), 1u);
  EXPECT_LE(history.ChargedBytes(), 1024u);
  EXPECT_EQ(history.UndoStep(), (TStepSummary{TEditKind::Typing, 5000, 1}));
}

}  // namespace
}  // namespace quib
