// Tests for editing in place (core/byte_editor and the cursor, selection and copy forms it
// uses): the cursor's moves at the edges of the view, the page and the file, typing, the
// selection, copy and paste. No window: a recording host over real files, with the
// fault-injecting file layer in between.
#include "core/edit/byte_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/text/conversions.h"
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

// Ten lines of 16 bytes, so a view with its top at 0 shows the offsets 0 to 159.
constexpr std::int32_t TenLines = 160;

// Joins a real viewer and editor to files in a temporary folder, with a host that records
// questions and a file layer that logs calls. The order of the members matters: viewer_ is built
// from host_, messages_ and files_, and editor_ from viewer_, so each is declared after what it
// uses and destroyed before it.
class ByteEditorTest : public testing::Test {
 protected:
  ByteEditorTest() {
    InitMessages(messages_);
    viewer_.InitViewerState();
  }

  // Opens a counting file of `length` bytes with a view of `viewSize` bytes, shows the line of
  // `top` and puts the cursor on page index `index`; forgets the calls so far.
  std::string Open(std::int32_t length, std::int32_t top = 0, std::int32_t index = 0,
                   std::int32_t viewSize = TenLines) {
    // A new file each time: edits still pending in the last one go there, not here.
    std::string path = dir_.WriteCounting("data" + std::to_string(++opened_) + ".bin", length);
    viewer_.OpenDataFile(path);
    EXPECT_TRUE(State().FileIsOpen) << path;
    viewer_.SetViewSize(viewSize);
    viewer_.MoveViewTo(top);
    // The view was sized and moved behind the editor's back, so the editor is told before the
    // cursor is placed by page index.
    editor_.ViewChanged();
    editor_.Place({TDumpField::Hex, index}, false);
    // Opening and moving read the file themselves; without this the tests that count reads would
    // count those too.
    Forget();
    return path;
  }
  void Forget() {
    files_.Log.clear();
    host_.Calls.clear();
  }
  [[nodiscard]] std::size_t Questions() const { return host_.CallsNamed("AskYesNo").size(); }
  // Counts the logged calls that begin with `prefix`; rfind with position 0 looks at the start of
  // the string alone.
  std::size_t FileCalls(const char* prefix) const {
    return static_cast<std::size_t>(
        std::count_if(files_.Log.begin(), files_.Log.end(),
                      [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
  }
  [[nodiscard]] const TViewerState& State() const { return viewer_.State(); }
  // TViewer::ReadBytes into a vector of the bytes it gave.
  Bytes Read(std::int32_t offset, std::int32_t count) {
    // A negative count would turn into a huge size, so it becomes an empty buffer, while ReadBytes
    // still gets the count as given.
    Bytes bytes(static_cast<std::size_t>(std::max(count, 0)));
    // ReadBytes may give fewer bytes than asked for, as at the file's end; the vector is cut to
    // what it gave.
    bytes.resize(static_cast<std::size_t>(viewer_.ReadBytes(offset, count, bytes.data())));
    return bytes;
  }
  // The index counts from the start of the page, not of the file: with the top at 16, index 142 is
  // the file's offset 158.
  [[nodiscard]] std::uint8_t PageByte(std::int32_t index) const {
    return State().PageBuffer[static_cast<std::size_t>(index)];
  }
  // A refused character ends this helper but not the test that called it, because ASSERT_EQ
  // returns from the function it stands in.
  void TypeText(const std::string& text) {
    for (const char c : text)
      ASSERT_EQ(editor_.Type(static_cast<std::uint8_t>(c)), TEditResult::Done);
  }

  TempDir dir_;
  int opened_ = 0;
  TMessages messages_;
  FaultyFileSystem files_;
  test::RecordingViewerHost host_;
  TViewer viewer_{host_, messages_, files_};
  TByteEditor editor_{viewer_};
};

// --- the cursor ---

TEST_F(ByteEditorTest, TheCursorMovesInsideTheViewScrollsAtItsEdgesAndStopsAtTheFileEnds) {
  // Each case starts at offset top + index. A file of 1000 bytes ends with a line of 8 bytes at
  // 992. Down from 990 would reach 1006, past the last byte 999, so the cursor stays at 990
  // instead of being pulled to 999.
  const struct {
    const char* name;
    std::int32_t length, top, index, viewSize;
    TCursorMove move;
    std::int32_t offsetAfter, topAfter;
    bool viewMoved;
  } cases[] = {
      {"right inside the view", 1000, 0, 5, TenLines, TCursorMove::Right, 6, 0, false},
      {"down inside the view", 1000, 0, 5, TenLines, TCursorMove::Down, 21, 0, false},
      {"left at the file's start stays", 1000, 0, 0, TenLines, TCursorMove::Left, 0, 0, false},
      {"up on the file's first line stays", 1000, 0, 7, TenLines, TCursorMove::Up, 7, 0, false},
      {"down on the bottom line scrolls a line", 1000, 0, 150, TenLines, TCursorMove::Down, 166, 16,
       true},
      {"right on the view's last byte scrolls a line", 1000, 0, 159, TenLines, TCursorMove::Right,
       160, 16, true},
      {"up on the top line scrolls a line", 1000, 160, 3, TenLines, TCursorMove::Up, 147, 144,
       true},
      {"left on the view's first byte scrolls a line", 1000, 160, 0, TenLines, TCursorMove::Left,
       159, 144, true},
      {"down with no line below stays", 1000, 848, 142, TenLines, TCursorMove::Down, 990, 848,
       false},
      {"right on the file's last byte stays", 1000, 848, 151, TenLines, TCursorMove::Right, 999,
       848, false},
      {"end of a short last line is the file's last byte", 1000, 848, 145, TenLines,
       TCursorMove::LineEnd, 999, 848, false},
      {"start of the line", 1000, 0, 37, TenLines, TCursorMove::LineStart, 32, 0, false},
      {"end of a full line", 1000, 0, 37, TenLines, TCursorMove::LineEnd, 47, 0, false},
      // A view taller than the page shows the page's 4096 bytes; below them the file goes on.
      {"down past the page's end scrolls a line", 10000, 0, 4090, 8192, TCursorMove::Down, 4106, 16,
       true},
      {"right on the page's last byte scrolls a line", 10000, 0, 4095, 8192, TCursorMove::Right,
       4096, 16, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.length, c.top, c.index, c.viewSize);
    ASSERT_EQ(editor_.CursorOffset(), c.top + c.index);

    // Move tells whether the view moved, not whether the cursor did: a step inside the view gives
    // false.
    EXPECT_EQ(editor_.Move(c.move, false), c.viewMoved);

    EXPECT_EQ(State().TopOffset, c.topAfter);
    EXPECT_EQ(editor_.CursorOffset(), c.offsetAfter);
    // Scrolling loads the page anew with one read; a move inside the view must not touch the file.
    EXPECT_EQ(FileCalls("Read"), c.viewMoved ? 1u : 0u);
    EXPECT_EQ(Questions(), 0u);
  }
}

// The scroll reloads the page, which would silently lose what was typed, so the question has to
// come first. The edit at 158 is written on Yes and gone on No, and the view moves either way.
TEST_F(ByteEditorTest, ScrollingByTheCursorOffersPendingEditsAsTheScrollBarDoes) {
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "Yes" : "No");
    const std::string path = Open(1000, 0, 158);
    TypeText("AB");  // page index 158; the cursor moves on to 159
    ASSERT_EQ(editor_.CursorOffset(), 159);
    EXPECT_TRUE(files_.Log.empty()) << "typing reads and writes nothing";
    host_.YesNoAnswers = {answer};

    EXPECT_TRUE(editor_.Move(TCursorMove::Down, false));

    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(State().TopOffset, 16);
    // The cursor goes down one line from 159 to 175, which is again on the bottom line now that
    // the view starts at 16.
    EXPECT_EQ(editor_.CursorOffset(), 175);
    Bytes expected = CountingBytes(0, 1000);
    if (answer) expected[158] = 0xAB;
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(PageByte(142), expected[158]);  // the reload shows what the file holds
  }
}

// The cursor keeps its index in the view: 37 with the top at 160 gives 197. At the file's end the
// view holds 8 bytes, so the index is cut to 7.
TEST_F(ByteEditorTest, PagingKeepsTheCursorsPlaceInTheViewButNeverPastTheFilesEnd) {
  Open(1000, 0, 37);
  EXPECT_TRUE(editor_.ScrollView(scPageDown, 10, false));
  EXPECT_EQ(State().TopOffset, 160);
  EXPECT_EQ(editor_.CursorOffset(), 197);

  // The last line alone at the top: 8 bytes, the cursor on the last of them.
  EXPECT_TRUE(editor_.ScrollView(scBottom, 63, false));
  EXPECT_EQ(State().TopOffset, 992);
  EXPECT_EQ(editor_.CursorOffset(), 999);

  // The index cut to 7 is the one that lasts; going back to the top does not bring back the 37.
  EXPECT_TRUE(editor_.ScrollView(scTop, 0, false));
  EXPECT_EQ(editor_.CursorOffset(), 7);
}

// The paging keys scroll as the scroll bar's codes would from its thumb, and the thumb ends
// where the bar would have put it: a page step on, or the end of its range.
TEST_F(ByteEditorTest, PagingKeysScrollAndLeaveTheThumbWhereTheScrollBarWould) {
  // The thumb is held to the range while the top is held to the last line. From thumb 62 a page
  // step of 10 would give 72, which is cut to 63, and the top stays at 992. Even then the key
  // counts as a scroll, as the page is loaded again.
  const struct {
    const char* name;
    std::int32_t top;
    TScrollCode code;
    std::int32_t thumb;  // the scroll bar's before the key
    bool moved;
    std::int32_t topAfter;
    std::int32_t thumbAfter;
  } cases[] = {
      // 1000 bytes, shift 4: the range is 0 to 63, a page step 10.
      {"PageDown", 0, scPageDown, 0, true, 160, 10},
      {"PageUp", 320, scPageUp, 20, true, 160, 10},
      {"PageUp at the top: loaded again", 0, scPageUp, 0, true, 0, 0},
      {"Ctrl+End: the end of the range, past the last line", 0, scBottom, 0, true, 992, 63},
      {"Ctrl+Home", 480, scTop, 30, true, 0, 0},
      {"PageDown from the last line", 992, scPageDown, 62, true, 992, 63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1000, c.top, 3);
    // The caller passes where the thumb is now and gets back where it should go, unlike
    // ScrollView, which takes the proposed position.
    const TByteEditor::TKeyScroll scroll = editor_.ScrollKey(c.code, c.thumb, false);
    EXPECT_EQ(scroll.Moved, c.moved);
    EXPECT_EQ(scroll.Thumb, c.thumbAfter);
    EXPECT_EQ(State().TopOffset, c.topAfter);
  }
  // Shift selects on, as the cursor keys do; the pending edits are offered first.
  Open(1000, 0, 3);
  // One digit is only the high half, so the cursor is still on 3 and the selection made by the
  // page key starts there.
  TypeText("A");
  host_.YesNoAnswers = {false};
  EXPECT_TRUE(editor_.ScrollKey(scPageDown, 0, true).Moved);
  EXPECT_EQ(Questions(), 1u);
  ASSERT_TRUE(editor_.Selection());
  EXPECT_EQ(editor_.Selection()->Start, 3);
}

TEST_F(ByteEditorTest, AClickPlacesTheCursorOnTheClickedByteAndTabSwitchesTheField) {
  // The view has room for 160 bytes but the file fills only 100 of them, so indexes from 100 on
  // have no byte to stand on.
  Open(100, 0, 0, TenLines);  // 7 lines, the last of 4 bytes
  editor_.Place({TDumpField::Character, 20}, false);
  EXPECT_EQ(editor_.CursorOffset(), 20);
  EXPECT_EQ(editor_.Cursor().Field, TDumpField::Character);
  // Past the shown bytes: the last shown byte, never one past the file's end.
  editor_.Place({TDumpField::Hex, 101}, false);
  EXPECT_EQ(editor_.CursorOffset(), 99);
  // Only the field changes; the cursor stays on the same byte.
  editor_.SwitchField();
  EXPECT_EQ(editor_.Cursor().Field, TDumpField::Character);
  EXPECT_EQ(editor_.CursorOffset(), 99);
}

TEST_F(ByteEditorTest, AnotherFileStartsWithTheCursorOnItsFirstByteAndNothingSelected) {
  Open(1000, 0, 40);
  editor_.SelectAll();
  // Leaves an undo step as well as a selection, so that there is something of each for the next
  // file to clear.
  TypeText("1");
  Open(500);
  EXPECT_EQ(editor_.Cursor(), TByteCursor{});
  EXPECT_FALSE(editor_.Selection());
  EXPECT_FALSE(editor_.History().UndoStep());
}

// The page window tells the editor of the new file itself: nothing of the last one lingers
// until the window happens to ask.
TEST_F(ByteEditorTest, TheOpenItselfResetsTheCursorTheSelectionAndTheHistory) {
  Open(1000, 0, 40);
  editor_.SelectAll();
  TypeText("1");
  // Makes sure there is a step to lose; otherwise the last check would pass without the open
  // having done anything.
  ASSERT_TRUE(editor_.History().UndoStep());
  // The typed digit is still pending when the other file is opened; No lets it go.
  host_.YesNoAnswers = {false};
  viewer_.OpenDataFile(dir_.WriteCounting("other.bin", 500));
  // No ViewChanged, no other verb in between.
  EXPECT_EQ(editor_.Cursor(), TByteCursor{});
  EXPECT_FALSE(editor_.Selection());
  EXPECT_FALSE(editor_.History().UndoStep());
}

// --- typing ---

TEST_F(ByteEditorTest, HexDigitsSetTheHighThenTheLowHalfAndCharactersTheWholeByte) {
  // In the hex field a byte takes two digits. After the first, the low half still holds the old
  // digit and the cursor stays on the byte with LowHalf set; the second completes the byte and
  // moves on. So the six digits of the third case make three bytes and leave the cursor on 13.
  const struct {
    const char* name;
    TDumpField field;
    std::string typed;
    Bytes expected;  // the page from index 10 on
    std::int32_t cursorAfter;
    bool lowHalfAfter;
  } cases[] = {
      {"one digit sets the high half",
       TDumpField::Hex,
       "A",
       {static_cast<std::uint8_t>(0xA0 | (CountingByte(10) & 0x0F))},
       10,
       true},
      {"two digits make the byte and move on", TDumpField::Hex, "a7", {0xA7}, 11, false},
      {"a run of digits", TDumpField::Hex, "0102fF", {0x01, 0x02, 0xFF}, 13, false},
      {"characters overwrite whole bytes",
       TDumpField::Character,
       "Hi\xA5",
       {'H', 'i', 0xA5},
       13,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1000, 0, 10);
    editor_.Place({c.field, 10}, false);
    TypeText(c.typed);
    EXPECT_EQ(
        Bytes(State().PageBuffer.get() + 10, State().PageBuffer.get() + 10 + c.expected.size()),
        c.expected);
    // The byte after the typed ones must be as it was: typing overwrites and never shifts what
    // follows.
    EXPECT_EQ(PageByte(10 + static_cast<std::int32_t>(c.expected.size())),
              CountingByte(10 + static_cast<std::int64_t>(c.expected.size())));
    EXPECT_TRUE(State().Modified);
    EXPECT_EQ(editor_.CursorOffset(), c.cursorAfter);
    EXPECT_EQ(editor_.Cursor().LowHalf, c.lowHalfAfter);
    // Typing changes the page in memory alone; the file is written only when the edits are saved.
    EXPECT_TRUE(files_.Log.empty());
  }
}

TEST_F(ByteEditorTest, TypingIsRefusedWhereItCouldNotBeSaved) {
  const struct {
    const char* name;
    bool readOnly;
    TDumpField field;
    char typed;
    TEditResult result;
  } cases[] = {
      {"not a hex digit", false, TDumpField::Hex, 'g', TEditResult::NotHexDigit},
      {"a blank in the hex field", false, TDumpField::Hex, ' ', TEditResult::NotHexDigit},
      {"read-only, hex", true, TDumpField::Hex, 'A', TEditResult::ReadOnly},
      // Last: the refused write-open stays refused.
      {"read-only, character", true, TDumpField::Character, 'A', TEditResult::ReadOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before Open, so that the file is already one that cannot be written when the key is
    // typed.
    if (c.readOnly) files_.RefuseWriteOpen();
    Open(1000, 0, 3);
    editor_.Place({c.field, 3}, false);
    EXPECT_EQ(editor_.Type(static_cast<std::uint8_t>(c.typed)), c.result);
    EXPECT_EQ(PageByte(3), CountingByte(3));
    EXPECT_FALSE(State().Modified);
    EXPECT_EQ(editor_.CursorOffset(), 3);
    // A refused key must leave no undo step, or undoing would step back over an edit that never
    // happened.
    EXPECT_FALSE(editor_.History().UndoStep());
  }
}

// The first pair sets offset 999 and the cursor has nowhere to go, so the second pair overwrites
// the same byte: 0x5A, then 0x6B. The page keeps its 8 bytes, so typing does not lengthen the
// file.
TEST_F(ByteEditorTest, TypingTheFilesLastByteLeavesTheCursorThere) {
  Open(1000, 992, 7);
  TypeText("5A6B");
  EXPECT_EQ(PageByte(7), 0x6B);
  EXPECT_EQ(editor_.CursorOffset(), 999);
  EXPECT_EQ(State().PageLength, 8);
}

TEST_F(ByteEditorTest, WithoutAFileOrAShownByteThereIsNoCursor) {
  // No file has been opened yet, and the editor must cope with being told of a change of view all
  // the same.
  editor_.ViewChanged();
  EXPECT_FALSE(editor_.CursorOffset());
  EXPECT_EQ(editor_.Type('A'), TEditResult::NoCursor);
  EXPECT_FALSE(editor_.Move(TCursorMove::Right, false));
  // The file is open here but the view shows no byte of it, which must be refused just as having
  // no file is.
  Open(1000, 0, 0, 0);  // a window too low for one line
  EXPECT_FALSE(editor_.CursorOffset());
  EXPECT_EQ(editor_.Type('A'), TEditResult::NoCursor);
  EXPECT_EQ(editor_.Paste(TPasteKind::Raw, "x").Result, TEditResult::NoCursor);
}

// --- the selection ---

TEST_F(ByteEditorTest, ShiftMovesAndDragsSelectWholeBytesFromTheAnchorToTheCursor) {
  // One act of the user. A step fills in only what its kind uses: a key its move, a page key its
  // code and index, a click or drag its index; the defaults stand for the rest.
  struct TStep {
    enum { Key, Page, Click, Drag } how;
    TCursorMove move = TCursorMove::Right;
    TScrollCode code = scEndScroll;
    std::int32_t index = 0;  // of a click or a drag; the proposed thumb position of a page key
  };
  // Keys select between two positions, so the byte under the cursor is left out when it stands
  // after the anchor: from 5, Shift and End go to 15 and select 5 to 14, ten bytes. A drag takes
  // in both the clicked and the reached byte: 3 to 20 are 18 bytes, and 40 back to 17 are 24.
  const struct {
    const char* name;
    std::vector<TStep> steps;
    std::optional<TByteRun> expected;
  } cases[] = {
      {"shift+right twice",
       {{TStep::Key, TCursorMove::Right}, {TStep::Key, TCursorMove::Right}},
       TByteRun{5, 2}},
      {"shift+left takes the byte before", {{TStep::Key, TCursorMove::Left}}, TByteRun{4, 1}},
      {"shift+down twice",
       {{TStep::Key, TCursorMove::Down}, {TStep::Key, TCursorMove::Down}},
       TByteRun{5, 32}},
      {"shift+down four times: four lines, the cursor's byte not among them",
       {{TStep::Key, TCursorMove::Down},
        {TStep::Key, TCursorMove::Down},
        {TStep::Key, TCursorMove::Down},
        {TStep::Key, TCursorMove::Down}},
       TByteRun{5, 64}},
      {"back over the anchor",
       {{TStep::Key, TCursorMove::Right},
        {TStep::Key, TCursorMove::Left},
        {TStep::Key, TCursorMove::Left}},
       TByteRun{4, 1}},
      {"shift+end of the line", {{TStep::Key, TCursorMove::LineEnd}}, TByteRun{5, 10}},
      {"shift+pagedown reaches past the view",
       {{TStep::Page, TCursorMove::Right, scPageDown}},
       TByteRun{5, 160}},
      {"shift+ctrl+end reaches past the page",
       {{TStep::Page, TCursorMove::Right, scBottom, 626}},
       TByteRun{5, 9984}},
      {"a drag forward", {{TStep::Click, {}, {}, 3}, {TStep::Drag, {}, {}, 20}}, TByteRun{3, 18}},
      {"a drag backward",
       {{TStep::Click, {}, {}, 40}, {TStep::Drag, {}, {}, 17}},
       TByteRun{17, 24}},
      {"shift+up on the file's first line selects nothing",
       {{TStep::Key, TCursorMove::Up}},
       std::nullopt},
      {"back to the anchor selects nothing",
       {{TStep::Key, TCursorMove::Right}, {TStep::Key, TCursorMove::Left}},
       std::nullopt},
      {"and on from there selects again",
       {{TStep::Key, TCursorMove::Right},
        {TStep::Key, TCursorMove::Left},
        {TStep::Key, TCursorMove::Left}},
       TByteRun{4, 1}},
      {"a click ends the selection",
       {{TStep::Key, TCursorMove::Right}, {TStep::Click, {}, {}, 9}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own file with the cursor on 5, so no anchor or selection is carried over
    // from the case before.
    Open(10000, 0, 5);
    for (const TStep& step : c.steps) {
      switch (step.how) {
        case TStep::Key:
          editor_.Move(step.move, true);
          break;
        case TStep::Page:
          editor_.ScrollView(step.code, step.index, true);
          break;
        case TStep::Click:
          editor_.Place({TDumpField::Hex, step.index}, false);
          break;
        case TStep::Drag:
          // The second argument extends the selection from the anchor that the click before it
          // set.
          editor_.Place({TDumpField::Hex, step.index}, true);
          break;
      }
    }
    EXPECT_EQ(editor_.Selection(), c.expected);
    // The cursor stands at an edge of the selection: on its first byte, or just after its last.
    if (const auto range = editor_.Selection()) {
      // -1 stands for a missing cursor and matches neither edge, so a selection without a cursor
      // fails the check below.
      const TFileOffset cursor = editor_.CursorOffset().value_or(-1);
      EXPECT_TRUE(cursor == range->Start || cursor == range->Start + range->Length) << cursor;
    }
  }
}

// The cursor cannot pass the last byte; Shift and a key forward there still take it in.
TEST_F(ByteEditorTest, ShiftAndAKeyForwardOnTheLastByteSelectIt) {
  for (const TCursorMove move : {TCursorMove::Right, TCursorMove::Down, TCursorMove::LineEnd}) {
    SCOPED_TRACE(static_cast<int>(move));
    Open(100, 0, 98);
    // Moves from 98 to 99 and selects 98 alone. The next key forward cannot move the cursor, so it
    // lengthens the run to 2 instead, and more of them would have nothing left to add.
    editor_.Move(TCursorMove::Right, true);
    EXPECT_EQ(editor_.Selection(), (TByteRun{98, 1}));
    editor_.Move(move, true);
    EXPECT_EQ(editor_.Selection(), (TByteRun{98, 2}));
    EXPECT_EQ(editor_.CursorOffset(), 99);
  }
  // Going back from the last byte selects only the one before it: 99 counts as selected only after
  // a key forward on it.
  Open(100, 0, 99);
  editor_.Move(TCursorMove::Left, true);
  EXPECT_EQ(editor_.Selection(), (TByteRun{98, 1}));
}

TEST_F(ByteEditorTest, AMoveWithoutShiftEndsTheSelectionAndSelectAllTakesTheWholeFile) {
  // The top is 4096 and the index 5, so the cursor is on 4101. Selecting all must move neither,
  // though the selection starts at 0.
  Open(10000, 4096, 5);
  editor_.SelectAll();
  EXPECT_EQ(editor_.Selection(), (TByteRun{0, 10000}));
  EXPECT_EQ(editor_.CursorOffset(), 4101) << "the cursor stays";
  EXPECT_EQ(State().TopOffset, 4096) << "the view stays";
  editor_.Move(TCursorMove::Right, false);
  EXPECT_FALSE(editor_.Selection());
}

TEST_F(ByteEditorTest, TheShownPartOfASelectionIsARunOfPageIndexes) {
  // The view shows 4096 to 4255, and the result is the overlap counted from 4096. The run of 4000
  // bytes from 100 ends at 4099, so indexes 0 to 3 are left; the one from 4200 runs on past the
  // view and is cut to 160 - 104 = 56.
  const struct {
    const char* name;
    TByteRun range;
    std::optional<TByteRun> expected;
  } cases[] = {
      {"inside the view", {4100, 10}, TByteRun{4, 10}},
      {"from before the view", {100, 4000}, TByteRun{0, 4}},
      {"past the view's end", {4200, 1000}, TByteRun{104, 56}},
      {"over the whole view", {0, 10000}, TByteRun{0, 160}},
      {"before the view", {0, 4096}, std::nullopt},
      {"after the view", {4256, 5}, std::nullopt},
  };
  Open(10000, 4096);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownPart(State(), c.range), c.expected);
  }
}

// --- copy ---

TEST_F(ByteEditorTest, ACopyGivesTheSelectedBytesInEachFormWithThePendingEditsInThem) {
  Open(1000, 0, 1);
  TypeText("4142");  // page indexes 1 and 2
  editor_.Place({TDumpField::Hex, 0}, false);
  // Four steps from 0 put the cursor on 4 and select the bytes 0 to 3, the two typed ones in the
  // middle.
  for (int i = 0; i < 4; ++i) editor_.Move(TCursorMove::Right, true);
  const Bytes bytes = {CountingByte(0), 'A', 'B', CountingByte(3)};
  const std::string hex0 = BytesToHex(&bytes[0], 1);
  const std::string hex3 = BytesToHex(&bytes[3], 1);
  // The same four bytes in each form. Hex text has blanks between the bytes but none at the ends,
  // and raw gives the bytes as they are.
  const struct {
    TCopyForm form;
    std::string expected;
  } cases[] = {
      {TCopyForm::HexText, hex0 + " 41 42 " + hex3},
      {TCopyForm::Text, BytesToText(bytes.data(), 4)},
      {TCopyForm::CArray, "{ 0x" + hex0 + ", 0x41, 0x42, 0x" + hex3 + " }"},
      {TCopyForm::Raw, std::string(bytes.begin(), bytes.end())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.form));
    const TCopyResult copy = editor_.Copy(c.form);
    EXPECT_EQ(copy.Result, TEditResult::Done);
    EXPECT_EQ(copy.Data, c.expected);
  }
  EXPECT_EQ(FileCalls("Read"), 0u) << "the selection lies in the page";
}

TEST_F(ByteEditorTest, ACopyReachingBeyondThePageReadsTheFileAroundIt) {
  // The page holds 4096 to 8191, so a copy of the whole file needs 0 to 4095 and 8192 to 9999 from
  // the file, which makes the two reads checked below. The typed byte can come only from the page,
  // since the file does not have it yet.
  Open(10000, 4096, 2);
  TypeText("EE");  // file offset 4098
  editor_.SelectAll();
  const TCopyResult copy = editor_.Copy(TCopyForm::Raw);
  ASSERT_EQ(copy.Result, TEditResult::Done);
  Bytes expected = CountingBytes(0, 10000);
  expected[4098] = 0xEE;
  EXPECT_EQ(Bytes(copy.Data.begin(), copy.Data.end()), expected);
  EXPECT_EQ(FileCalls("Read"), 2u) << "before the page and after it, never the page itself";
  EXPECT_EQ(State().TopOffset, 4096);
  EXPECT_EQ(PageByte(2), 0xEE);
}

// Ctrl+C puts two forms on the clipboard: the selection is read once for both, part by part,
// and each form's parts join into what a copy in that form alone gives.
TEST_F(ByteEditorTest, ACopyInSeveralFormsReadsTheSelectionOnce) {
  // Two whole parts of 1 MiB and a third of 100 bytes, so that both a full and a short part are
  // joined.
  const std::int32_t length = (1 << 20) * 2 + 100;  // three parts of a copy
  Open(length, 1 << 20, 3);
  TypeText("EE");
  editor_.SelectAll();
  struct TSink : TCopySink {
    // -1 means that Begin was never called; a copy of no bytes would give 0 and could be told
    // apart.
    std::int64_t Count = -1;
    std::string Texts[4];
    int Parts[4] = {};
    void Begin(std::int64_t count) override { Count = count; }
    // Collects each form by its own number, so that parts of two forms may come in turn without
    // mixing.
    void Append(TCopyForm form, std::string_view part) override {
      Texts[static_cast<int>(form)] += part;
      ++Parts[static_cast<int>(form)];
    }
  } sink;
  const std::size_t start = FileCalls("Read");
  const std::string raw = editor_.Copy(TCopyForm::Raw).Data;
  // The reads of a copy in one form are the measure: the copy in two forms must add exactly as
  // many again, not twice as many.
  const std::size_t oneForm = FileCalls("Read") - start;
  ASSERT_GT(oneForm, 0u);
  const TCopyForm forms[] = {TCopyForm::CArray, TCopyForm::Raw};
  ASSERT_EQ(editor_.CopyTo(forms, sink), TEditResult::Done);
  EXPECT_EQ(FileCalls("Read") - start - oneForm, oneForm) << "two forms, one pass of reads";
  EXPECT_EQ(sink.Count, length);
  EXPECT_EQ(sink.Parts[static_cast<int>(TCopyForm::CArray)], 3);
  EXPECT_EQ(sink.Parts[static_cast<int>(TCopyForm::HexText)], 0);
  // Joined parts must equal the whole, so the braces and commas have to come out right at the
  // seams between parts.
  EXPECT_EQ(sink.Texts[static_cast<int>(TCopyForm::CArray)], editor_.Copy(TCopyForm::CArray).Data);
  EXPECT_EQ(sink.Texts[static_cast<int>(TCopyForm::Raw)], raw);

  editor_.ClearSelection();
  TSink none;
  EXPECT_EQ(editor_.CopyTo(forms, none), TEditResult::NothingSelected);
  EXPECT_EQ(none.Count, -1) << "a refused copy tells the sink nothing";
}

TEST_F(ByteEditorTest, ACopyLongerThanOnePartIsReadWholeAroundThePage) {
  const std::int32_t length = (1 << 20) * 2 + 100;  // three parts of a copy
  Open(length, 1 << 20, 3);
  TypeText("EE");
  editor_.SelectAll();
  Bytes expected = CountingBytes(0, length);
  // The page starts at 1 MiB and the cursor stood at index 3, so the typed byte is at offset
  // 1048579, in the second part.
  expected[(1 << 20) + 3] = 0xEE;
  const TCopyResult raw = editor_.Copy(TCopyForm::Raw);
  EXPECT_EQ(Bytes(raw.Data.begin(), raw.Data.end()), expected);
  // Converting all the bytes at once shows whether the blank between two bytes is kept where one
  // part ends and the next begins.
  EXPECT_EQ(editor_.Copy(TCopyForm::HexText).Data, BytesToHex(expected.data(), length));
}

TEST_F(ByteEditorTest, ACopyIsRefusedWithoutASelectionOrBeyondSixteenMebibytes) {
  Open(1000);
  EXPECT_EQ(editor_.Copy(TCopyForm::HexText).Result, TEditResult::NothingSelected);

  // The limit itself is still allowed; one byte more is refused whole, with no data rather than a
  // cut copy.
  for (const std::int32_t length : {MaxCopyBytes, MaxCopyBytes + 1}) {
    SCOPED_TRACE(length);
    const std::string path = dir_.Write("sparse.bin", "");
    // Gives the file its length without writing the bytes; the added ones read as zeros.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length));
    viewer_.OpenDataFile(path);
    // These files are opened without the fixture's Open, so the view is set and the editor told
    // here.
    viewer_.SetViewSize(TenLines);
    editor_.ViewChanged();
    editor_.SelectAll();
    const TCopyResult copy = editor_.Copy(TCopyForm::Raw);
    if (length > MaxCopyBytes) {
      EXPECT_EQ(copy.Result, TEditResult::TooLarge);
      EXPECT_TRUE(copy.Data.empty());
    } else {
      EXPECT_EQ(copy.Result, TEditResult::Done);
      EXPECT_EQ(copy.Data.size(), static_cast<std::size_t>(length));
    }
  }
}

TEST_F(ByteEditorTest, AFailedReadOfTheCopyPassesOutAndChangesNothing) {
  Open(10000, 0, 0);
  editor_.SelectAll();
  // The page holds only the first 4096 of the 10000 bytes, so the copy has to read the file and
  // meets the failure.
  files_.FailNth(TFileOp::Read, 1, std::error_code(EIO, std::system_category()));
  EXPECT_EQ(IoErrorOf([&] { editor_.Copy(TCopyForm::HexText); }).Code(), EIO);
  EXPECT_EQ(editor_.Selection(), (TByteRun{0, 10000}));
}

// A high half typed, then the view moved by something other than the editor's own keys (Jump,
// the scroll bar, the wheel) or the edits dropped by No: the next digit begins a byte, the one
// the cursor is on now.
TEST_F(ByteEditorTest, AHalfTypedByteDoesNotSurviveAMoveOfTheViewOrItsDrop) {
  const struct {
    const char* name;
    // Acts on the viewer alone, as the scroll bar does, so the editor learns of it only through
    // ViewChanged.
    std::function<void(TViewer&)> move;
    bool answer;       // to the write-back question
    std::int32_t top;  // the view's top afterwards
    bool written;      // the half-typed byte reached the file
  } cases[] = {
      {"Jump, Yes",
       [](TViewer& v) {
         // The edits are offered before the view moves, while the page that holds them is still
         // loaded.
         v.OfferPendingEdits();
         v.MoveViewTo(256);
       },
       true, 256, true},
      {"scroll bar line down, Yes", [](TViewer& v) { (void)v.Scroll(scLineDown, 0); }, true, 16,
       true},
      {"wheel page down, No", [](TViewer& v) { (void)v.Scroll(scPageDown, 0); }, false, TenLines,
       false},
      {"line up at the top, No: the view stays", [](TViewer& v) { (void)v.Scroll(scLineUp, 0); },
       false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Open(1000, 0, 5);
    TypeText("4");
    ASSERT_TRUE(editor_.Cursor().LowHalf);
    host_.YesNoAnswers = {c.answer};
    c.move(viewer_);
    editor_.ViewChanged();
    EXPECT_FALSE(editor_.Cursor().LowHalf);
    ASSERT_EQ(State().TopOffset, c.top);
    // The cursor keeps its index of 5 in the moved view: after the jump to 256 it is on 261.
    const std::int32_t at = c.top + 5;
    TypeText("7");
    // Had the half-typed state lasted, the 7 would have gone into the low half. It has to set the
    // high half and keep the low digit of the byte now under the cursor.
    EXPECT_EQ(PageByte(5), 0x70 | (CountingByte(at) & 0x0F)) << "the high half of " << at;
    EXPECT_TRUE(editor_.Cursor().LowHalf);
    const std::uint8_t typed = 0x40 | (CountingByte(5) & 0x0F);
    // The 4 was typed at offset 5 of the old view. It is in the file only after Yes, and the digit
    // typed since is still pending and must not be there.
    EXPECT_EQ(ReadAll(path)[5], c.written ? typed : CountingByte(5));
  }
}

// --- paste ---

TEST_F(ByteEditorTest, APasteOverwritesFromTheCursorAndIsCutAtThePagesEnd) {
  // What does not fit is left out and counted, so the file never grows: from index 4094 of a page
  // of 4096 bytes two of three fit, and from offset 998 of 1000 two of four. Hex text is checked
  // as a whole first, so "11 2" stores nothing, not even its good first byte.
  const struct {
    const char* name;
    std::int32_t length, top, index, viewSize;
    TPasteKind kind;
    std::string data;
    TEditResult result;
    Bytes stored;
    std::int32_t leftOut;
  } cases[] = {
      {"hex text inside the page",
       1000,
       0,
       4,
       TenLines,
       TPasteKind::HexText,
       "11 22\r\n33",
       TEditResult::Done,
       {0x11, 0x22, 0x33},
       0},
      {"hex text without blanks",
       1000,
       0,
       4,
       TenLines,
       TPasteKind::HexText,
       "aAbB",
       TEditResult::Done,
       {0xAA, 0xBB},
       0},
      {"hex text at the page's end",
       10000,
       0,
       4094,
       8192,
       TPasteKind::HexText,
       "11 22 33",
       TEditResult::Done,
       {0x11, 0x22},
       1},
      {"text at the page's end",
       10000,
       0,
       4094,
       8192,
       TPasteKind::Text,
       "xyz",
       TEditResult::Done,
       {'x', 'y'},
       1},
      {"raw bytes at the page's end",
       10000,
       0,
       4095,
       8192,
       TPasteKind::Raw,
       std::string("\0\1\2", 3),
       TEditResult::Done,
       {0x00},
       2},
      {"raw bytes at the file's end",
       1000,
       992,
       6,
       TenLines,
       TPasteKind::Raw,
       "abcd",
       TEditResult::Done,
       {'a', 'b'},
       2},
      {"an odd count of digits",
       1000,
       0,
       4,
       TenLines,
       TPasteKind::HexText,
       "11 2",
       TEditResult::InvalidHex,
       {},
       0},
      {"a character that is no digit",
       1000,
       0,
       4,
       TenLines,
       TPasteKind::HexText,
       "0x11",
       TEditResult::InvalidHex,
       {},
       0},
      {"blanks alone",
       1000,
       0,
       4,
       TenLines,
       TPasteKind::HexText,
       " \n ",
       TEditResult::NothingToPaste,
       {},
       0},
      {"nothing", 1000, 0, 4, TenLines, TPasteKind::Raw, "", TEditResult::NothingToPaste, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Open(c.length, c.top, c.index, c.viewSize);
    const std::int32_t pageLength = State().PageLength;

    const TPasteResult paste = editor_.Paste(c.kind, c.data);

    EXPECT_EQ(paste.Result, c.result);
    EXPECT_EQ(paste.Stored, static_cast<std::int32_t>(c.stored.size()));
    EXPECT_EQ(paste.LeftOut, c.leftOut);
    Bytes expected = CountingBytes(c.top, pageLength);
    std::copy(c.stored.begin(), c.stored.end(), expected.begin() + c.index);
    EXPECT_EQ(Bytes(State().PageBuffer.get(), State().PageBuffer.get() + pageLength), expected);
    // A refused paste must not mark the page as changed, or the user would be asked to save
    // nothing.
    EXPECT_EQ(State().Modified, !c.stored.empty());
    // Unlike typing, a paste leaves the cursor on the first byte it wrote.
    EXPECT_EQ(editor_.CursorOffset(), c.top + c.index);
    EXPECT_TRUE(files_.Log.empty());

    // Writing the page after the paste must leave the file's length as it was, also where the
    // paste was cut at its end.
    viewer_.WritePage();
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(c.length));
  }
}

TEST_F(ByteEditorTest, APasteIntoAReadOnlyFileIsRefused) {
  // Set before the file is opened, as for typing into a read-only file.
  files_.RefuseWriteOpen();
  Open(1000, 0, 4);
  EXPECT_EQ(editor_.Paste(TPasteKind::Raw, "abc").Result, TEditResult::ReadOnly);
  EXPECT_EQ(PageByte(4), CountingByte(4));
  EXPECT_FALSE(State().Modified);
}

// --- the page window's verbs for bytes ---

TEST_F(ByteEditorTest, StoreBytesWritesOnlyIntoTheFilesPage) {
  // The page holds the 8 bytes from 992, so from index 5 only three of four fit. An index before
  // the page stores nothing at all, rather than the part that would fall inside.
  const struct {
    const char* name;
    std::int32_t index, count, stored;
  } cases[] = {
      {"inside the page", 3, 4, 4},  {"cut at PageLength", 5, 4, 3}, {"at PageLength", 8, 1, 0},
      {"before the page", -1, 2, 0}, {"no bytes", 2, 0, 0},
  };
  const Bytes bytes = {0xE1, 0xE2, 0xE3, 0xE4};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1000, 992);  // a page of 8 bytes
    // Taken over the whole capacity, not just the 8 bytes of the page, so that a byte stored past
    // PageLength shows up below.
    const Bytes buffer(State().PageBuffer.get(), State().PageBuffer.get() + State().PageCapacity);
    EXPECT_EQ(viewer_.StoreBytes(c.index, bytes.data(), c.count), c.stored);
    Bytes expected = buffer;
    // With index -1 nothing is copied, but the iterator must still not point before the vector's
    // start.
    std::copy_n(bytes.begin(), c.stored, expected.begin() + std::max(c.index, 0));
    EXPECT_EQ(Bytes(State().PageBuffer.get(), State().PageBuffer.get() + State().PageCapacity),
              expected);
    EXPECT_EQ(State().Modified, c.stored > 0);
  }
}

TEST_F(ByteEditorTest, ReadBytesLaysThePageWithItsEditsOverTheFile) {
  // The page covers 4096 to 8191. Bytes inside it come from memory, each stretch outside it costs
  // one read: 97 bytes from 4000 are 96 from the file and one from the page, while 5000 bytes from
  // 4000 need a read on either side. The range is cut at the file's end, and one that starts
  // before the file gives nothing.
  const struct {
    const char* name;
    std::int32_t offset, count;
    std::int32_t expectedCount;
    std::size_t reads;
  } cases[] = {
      {"before the page", 100, 50, 50, 1},
      {"up to the page's first byte", 4000, 97, 97, 1},
      {"across the page's start", 4090, 20, 20, 1},
      {"inside the page", 5000, 100, 100, 0},
      {"across the page's end", 8180, 20, 20, 1},
      {"after the page", 9000, 10, 10, 1},
      {"over the whole page", 4000, 5000, 5000, 2},
      {"cut at the file's end", 9990, 100, 10, 1},
      {"at the file's end", 10000, 1, 0, 0},
      {"before the file", -1, 10, 0, 0},
      {"no bytes", 10, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(10000, 4096);
    const Bytes edit = {0xEE, 0xEF};
    // The edits sit on the page's first two bytes and its last one, where an overlap that is off
    // by one would show the file's old byte.
    viewer_.StoreBytes(0, edit.data(), 2);     // offsets 4096 and 4097
    viewer_.StoreBytes(4095, edit.data(), 1);  // offset 8191, the page's last byte
    Bytes file = CountingBytes(0, 10000);
    file[4096] = 0xEE;
    file[4097] = 0xEF;
    file[8191] = 0xEE;

    const Bytes bytes = Read(c.offset, c.count);

    // Holds the start at 0 for the case with offset -1, where an iterator before the beginning
    // would be invalid even unused.
    const auto from = file.begin() + std::max(c.offset, 0);
    EXPECT_EQ(bytes, c.expectedCount > 0 ? Bytes(from, from + c.expectedCount) : Bytes{});
    EXPECT_EQ(FileCalls("Read"), c.reads);
  }
}

// Records what the page window tells its observer.
class RecordingObserver : public PageEditObserver {
 public:
  std::vector<std::string> Calls;
  void PageEditsWritten() override { Calls.push_back("Written"); }
  void PageEditsDropped() override { Calls.push_back("Dropped"); }
  // Only the offset and the count are recorded; the bytes passed along are not checked here.
  void PageEdited(TFileOffset offset, const std::uint8_t*, const std::uint8_t*,
                  std::int32_t count) override {
    Calls.push_back("Edited(" + std::to_string(offset) + "," + std::to_string(count) + ")");
  }
};

TEST_F(ByteEditorTest, ThePageWindowTellsWhetherPendingEditsReachedTheFile) {
  const std::error_code eio(EIO, std::system_category());
  // After a failed write neither Written nor Dropped is told, as the edits are still pending. For
  // a read-only file the question ends in Dropped even though the prepared answer is Yes, and Save
  // Buffer tells nothing.
  const struct {
    const char* name;
    bool readOnly;
    bool save;  // Save Buffer rather than the question
    bool answer;
    bool failWrite;
    std::vector<std::string> expected;
  } cases[] = {
      {"the answer Yes", false, false, true, false, {"Edited(2,998)", "Written"}},
      {"the answer No", false, false, false, false, {"Edited(2,998)", "Dropped"}},
      {"a failed write-back", false, false, true, true, {"Edited(2,998)"}},
      {"Save Buffer", false, true, true, false, {"Edited(2,998)", "Written"}},
      {"a failed Save Buffer", false, true, true, true, {"Edited(2,998)"}},
      // Last: the refused write-open stays refused.
      {"read-only, the question", true, false, true, false, {"Edited(2,998)", "Dropped"}},
      {"read-only, Save Buffer writes nothing", true, true, true, false, {"Edited(2,998)"}},
  };
  RecordingObserver observer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.readOnly) files_.RefuseWriteOpen();
    Open(1000);
    // Attached only after Open, and the list emptied, so that nothing the opening tells gets into
    // the expected calls.
    viewer_.SetPageEditObserver(&observer);
    observer.Calls.clear();
    // The edit is at offset 2 of a page of 1000 bytes, so the run told is 1000 - 2 = 998 long,
    // though one byte was typed.
    viewer_.StoreTyped(TTextKind::Hex, 2, "", "AA");  // told from the edit to the page's end
    host_.YesNoAnswers = {c.answer};
    if (c.failWrite) files_.FailNth(TFileOp::Write, 1, eio);
    try {
      if (c.save) {
        viewer_.WritePage();
      } else {
        viewer_.OfferPendingEdits();
      }
    } catch (const IoError& error) {
      // An error is accepted only in the cases that asked for a failing write.
      EXPECT_TRUE(c.failWrite) << error.what();
    }
    EXPECT_EQ(observer.Calls, c.expected);
    // Detached before the next Open, which may still meet the edits that a failed write left
    // pending. It also matters at the end: the observer is a local and is gone before the
    // fixture's viewer.
    viewer_.SetPageEditObserver(nullptr);
  }
}

}  // namespace
}  // namespace quib
