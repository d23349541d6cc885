// Jump, Edit(Hex), Edit(String), the click in the dump, Open and Save Buffer.
#include <QScrollBar>

#include <QTest>
#include <algorithm>
#include <vector>

#include "app/platform/code_page.h"
#include "core/text/conversions.h"
#include "tests/app/form_fixture.h"
#include "tests/support/faulty_file_system.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;

// Count is a number of bytes, so 8 gives sixteen hex digits. Only a bare pointer is passed on, so
// from + count must not run past the end of bytes.
std::string HexOf(const std::vector<std::uint8_t>& bytes, std::size_t from, std::int32_t count) {
  return BytesToHex(bytes.data() + from, count);
}

// --- Jump ---

struct TJumpCase {
  // Each case pairs a typed address with the top offset it must lead to. The offset is a multiple
  // of 16, because the view starts at whole lines.
  const char* name;
  const char* typed;
  std::int32_t top;  // in a file of 2000 bytes
};

class JumpTest : public FormTest, public ::testing::WithParamInterface<TJumpCase> {};

// The view starts at neither end of the file, so a jump to 0 and a jump to the last line both show
// up as a move.
TEST_P(JumpTest, PutsTheLineOfTheAddressAtTheTop) {
  Start(dir.WriteCounting("data.bin", 2000));
  // The scroll bar counts lines of 16 bytes, so position 0x12 is offset 0x120.
  form->ScrollBar()->setSliderPosition(0x12);  // view at 0x120
  // The answer has to be queued before the key press, because the dialog is asked and answered
  // while the key is being handled.
  dialogs.TextAnswers = {Accept(GetParam().typed)};
  Key(Qt::Key_J, Qt::ControlModifier);
  ASSERT_EQ(dialogs.TextCalls.size(), 1u);
  EXPECT_EQ(dialogs.TextCalls[0].Caption, "Jump");
  EXPECT_EQ(dialogs.TextCalls[0].Prompt, "Input Address");
  EXPECT_EQ(dialogs.TextCalls[0].Offered, "00000120");
  // The state and the drawn dump are checked separately: the offset could be right while the memo
  // still shows the old lines.
  EXPECT_EQ(form->State().TopOffset, GetParam().top);
  EXPECT_EQ(DumpLines().front(), LineFor(Counting(2000), GetParam().top));
}

// 1F is 31, which lies in the line at 0x10. Text that is not purely hex digits counts as address
// 0. 7FFFFFFF is held to the last line: 2000 bytes are 125 lines, and 124 * 16 = 1984. FFFFFFFF is
// -1 as a signed 32-bit number and is held to 0.
INSTANTIATE_TEST_SUITE_P(Addresses, JumpTest,
                         ::testing::Values(TJumpCase{"WithinALine", "1F", 0x10},
                                           TJumpCase{"Unchanged", "00000120", 0x120},
                                           TJumpCase{"LeadingBlank", " 1F", 0},
                                           TJumpCase{"Dollar", "$1F", 0},
                                           TJumpCase{"Sign", "-1", 0}, TJumpCase{"Empty", "", 0},
                                           TJumpCase{"PastTheEnd", "7FFFFFFF", 1984},
                                           TJumpCase{"Negative", "FFFFFFFF", 0}),
                         CaseName());

TEST_F(FormTest, JumpUnchangedRereadsThePageAfterTheQuestion) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  // Columns 0 to 9 belong to the offset, so column 10 is the first hex digit of byte 0.
  ClickAt(0, 10);
  dialogs.YesNoAnswers = {false};
  // The accepted address is the current one, so the view has no reason to move. The page must be
  // read again all the same, or the declined EE would stay on the screen.
  dialogs.TextAnswers = {AcceptUnchanged()};
  Key(Qt::Key_J, Qt::ControlModifier);
  EXPECT_THAT(dialogs.Log,
              ElementsAre("AskText(Edit(Hex))", "AskYesNo(Save Buffer?)", "AskText(Jump)"));
  EXPECT_EQ(DumpLines().front(), LineFor(Counting(2000), 0));
}

TEST_F(FormTest, AnEditAnsweredNoWhereTheViewStaysIsGoneFromTheDumpAndTheDisk) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  dialogs.TextAnswers = {Accept("41 42 43")};
  ClickAt(0, 10);
  // Declining drops the edit; it does not put the question off until later.
  dialogs.YesNoAnswers = {false};
  // At the top already: the view does not move.
  QTest::keyClick(form->Memo(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_THAT(dialogs.LogOf("AskYesNo"), ElementsAre("AskYesNo(Save Buffer?)"));
  EXPECT_EQ(DumpLines().front(), LineFor(Counting(2000), 0));
  // The second edit and its save prove that the first one is really gone. Had 41 42 43 stayed in
  // the page or among the changed bytes, this save could carry them to the disk.
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(1, 22);  // offset 20
  Key(Qt::Key_S, Qt::ControlModifier);
  auto expected = Counting(2000);
  expected[20] = 0xEE;
  EXPECT_EQ(ReadAll(path), expected);
}

// --- Edit(Hex) and Edit(String) from the menu ---

TEST_F(FormTest, EditHexAtThirteenMovesTheViewAndOffersEightBytes) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  // Position 0x40 is offset 0x400, far from the address edited below, so that the old view and the
  // new one cannot be mistaken for each other.
  form->ScrollBar()->setSliderPosition(0x40);
  const QString before = DumpLines().front();
  QString shownWhileAsking;
  int thumbWhileAsking = -1;
  // The first answer is the address, the second the new bytes. The lambda runs while the second
  // dialog is open, the only moment at which the old dump and the new thumb position can be seen
  // together.
  dialogs.TextAnswers = {Accept("13"), Accept("AA BB", [&] {
                           shownWhileAsking = DumpLines().front();
                           thumbWhileAsking = form->ScrollBar()->value();
                         })};
  Key(Qt::Key_F5);

  ASSERT_EQ(dialogs.TextCalls.size(), 2u);
  EXPECT_EQ(dialogs.TextCalls[0].Caption, "Edit(Hex)");
  EXPECT_EQ(dialogs.TextCalls[0].Prompt, "Input Address");
  EXPECT_EQ(dialogs.TextCalls[0].Offered, "");
  EXPECT_EQ(dialogs.TextCalls[1].Caption, "Edit(Hex)");
  EXPECT_EQ(dialogs.TextCalls[1].Prompt, "00000013");
  const auto bytes = Counting(2000);
  EXPECT_EQ(dialogs.TextCalls[1].Offered, HexOf(bytes, 0x13, 8));
  EXPECT_EQ(shownWhileAsking, before);  // the old view until the edit is done
  EXPECT_EQ(thumbWhileAsking, 1);

  auto edited = bytes;
  edited[0x13] = 0xAA;
  edited[0x14] = 0xBB;
  // The view starts at the line that holds the address, so 0x13 is rounded down to 0x10 and the
  // edited bytes stand at places 3 and 4 of the top line.
  EXPECT_EQ(form->State().TopOffset, 0x10);
  EXPECT_EQ(DumpLines().front(), LineFor(edited, 0x10));
  EXPECT_EQ(ReadAll(path), bytes);  // only in the page until written back
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(path), edited);
}

TEST_F(FormTest, EditStringOffersEightCharactersAndStoresTheTextsBytes) {
  std::vector<std::uint8_t> bytes(64, 'a');
  // A zero byte inside the offered range shows that the text does not end there: it is offered as
  // the replacement character, and the six characters after it follow.
  bytes[0x21] = 0x00;
  const std::string path = dir.Write("text.bin", bytes);
  Start(path);
  dialogs.TextAnswers = {Accept("20"), Accept("XYZ")};
  Key(Qt::Key_F6);
  ASSERT_EQ(dialogs.TextCalls.size(), 2u);
  EXPECT_EQ(dialogs.TextCalls[1].Caption, "Edit(String)");
  // The literal is split because a hex escape takes in every hex digit that follows, and the
  // letter a is one. Written in one piece, the escape would swallow the rest of the text.
  EXPECT_EQ(dialogs.TextCalls[1].Offered, std::string("a\xA5") + "aaaaaa");
  bytes[0x20] = 'X';
  bytes[0x21] = 'Y';
  bytes[0x22] = 'Z';
  EXPECT_EQ(DumpLines().front(), LineFor(bytes, 0x20));
}

// --- character edits keep the bytes the user did not touch ---

// Control bytes, 7F and FF all show as the replacement character; a real A5 byte does too.
const std::vector<std::uint8_t> MixedBytes = {0x41, 0x00, 0x42, 0xFF, 0x43, 0x7F, 0x44,
                                              0x1B, 0xA5, 0x45, 0x0A, 0x46, 0x47, 0x48,
                                              0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E};

// One case serves both the menu and the click, so its result must not depend on whether eight or
// sixteen characters were offered.
struct TCharEditCase {
  const char* name;
  // The accepted text as the typed characters, each character one byte of the window's table;
  // "~" stands for the replacement character, to keep the table readable.
  const char* typed;
  // Only a prefix, which must not be longer than MixedBytes; the bytes after it are expected to be
  // unchanged.
  std::vector<std::uint8_t> start;  // the first bytes of the file after Save Buffer
};

// A real tilde cannot be put into a case, since each one is turned into A5.
std::string WithReplacements(const char* typed) {
  std::string text = typed;
  std::replace(text.begin(), text.end(), '~', '\xA5');
  return text;
}

// The rule behind the table is a comparison by position: a character equal to the offered one
// keeps its byte, a different one is stored. In "A~X~C~D~" only place 2 differs from the offered
// "A~B~C~D~", so 42 becomes 58 while 00, FF, 7F and 1B survive. A lone "~" differs from the
// offered A and is therefore stored as A5.
const TCharEditCase CharEditCases[] = {
    {"UnchangedKeepsEveryByte", "A~B~C~D~", {0x41, 0x00, 0x42, 0xFF, 0x43, 0x7F, 0x44, 0x1B}},
    {"OneCharacterChangedChangesOneByte",
     "A~X~C~D~",
     {0x41, 0x00, 0x58, 0xFF, 0x43, 0x7F, 0x44, 0x1B}},
    {"OverAControlByte", "Ax", {0x41, 0x78, 0x42, 0xFF}},
    {"OverFF", "A~B!", {0x41, 0x00, 0x42, 0x21, 0x43}},
    {"Over7F", "A~B~C#", {0x41, 0x00, 0x42, 0xFF, 0x43, 0x23, 0x44}},
    {"TheReplacementTypedWhereALetterWas", "~", {0xA5, 0x00, 0x42}},
    {"ShorterTextLeavesTheRest", "Z", {0x5A, 0x00, 0x42, 0xFF, 0x43, 0x7F, 0x44, 0x1B, 0xA5}},
    {"EmptyTextChangesNothing", "", {0x41, 0x00, 0x42, 0xFF}},
    // Past the offered text every character is taken as typed, the real A5 byte included.
    {"LongerTextGoesOnAsTyped",
     "A~B~C~D~~QR",
     {0x41, 0x00, 0x42, 0xFF, 0x43, 0x7F, 0x44, 0x1B, 0xA5, 0x51, 0x52}},
};

class CharEditTest : public FormTest, public ::testing::WithParamInterface<TCharEditCase> {
 protected:
  // The whole file is compared, so a stray change behind the expected prefix fails the test as
  // well.
  void SaveAndCheck(const std::string& path) {
    Key(Qt::Key_S, Qt::ControlModifier);
    std::vector<std::uint8_t> expected = MixedBytes;
    std::copy(GetParam().start.begin(), GetParam().start.end(), expected.begin());
    EXPECT_EQ(ReadAll(path), expected);
  }
};

TEST_P(CharEditTest, FromTheMenu) {
  const std::string path = dir.Write("mixed.bin", MixedBytes);
  Start(path);
  // The address 0 comes first, then the text, since the menu command asks two questions.
  dialogs.TextAnswers = {Accept("0"), Accept(WithReplacements(GetParam().typed))};
  Key(Qt::Key_F6);
  ASSERT_EQ(dialogs.TextCalls.size(), 2u);
  EXPECT_EQ(dialogs.TextCalls[1].Offered, WithReplacements("A~B~C~D~"));
  SaveAndCheck(path);
}

// Here the longest case, eleven characters, stays within the sixteen offered. Its result is the
// same as from the menu: place 8 matches the offered character and keeps its real A5, while Q and
// R differ from E and the replacement character and are stored.
TEST_P(CharEditTest, FromAClickInTheCharacterField) {
  const std::string path = dir.Write("mixed.bin", MixedBytes);
  Start(path);
  dialogs.TextAnswers = {Accept(WithReplacements(GetParam().typed))};
  // Column 59 is the first column of the character field, so byte 0.
  ClickAt(0, 59);
  ASSERT_EQ(dialogs.TextCalls.size(), 1u);
  EXPECT_EQ(dialogs.TextCalls[0].Offered, WithReplacements("A~B~C~D~~E~FGHIJ"));
  SaveAndCheck(path);
}

INSTANTIATE_TEST_SUITE_P(Texts, CharEditTest, ::testing::ValuesIn(CharEditCases), CaseName());

TEST_F(FormTest, ACharacterOutsideTheTableIsStoredAsAQuestionMark) {
  const std::string path = dir.Write("mixed.bin", MixedBytes);
  Start(path);
  // What the real dialog hands back for an omega typed over the second character.
  dialogs.TextAnswers = {Accept(FromQString(QStringLiteral("A\u03A9")))};
  ClickAt(0, 59);
  Key(Qt::Key_S, Qt::ControlModifier);
  // The A equals the offered character and keeps its byte. The question mark differs from the
  // replacement character shown for 00, so byte 1 is overwritten.
  std::vector<std::uint8_t> expected = MixedBytes;
  expected[1] = '?';
  EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(FormTest, TwentyPairsRunOnIntoTheNextLine) {
  const std::string path = dir.WriteCounting("data.bin", 200);
  Start(path);
  std::string pairs;
  for (int i = 0; i < 20; ++i) pairs += "EE ";
  // The empty address counts as 0. Twenty pairs are more than the eight bytes offered: sixteen
  // fill the first line and four go on into the second.
  dialogs.TextAnswers = {Accept(""), Accept(pairs)};
  Key(Qt::Key_F5);
  EXPECT_EQ(dialogs.TextCalls[1].Prompt, "00000000");
  auto edited = Counting(200);
  for (int i = 0; i < 20; ++i) edited[static_cast<std::size_t>(i)] = 0xEE;
  EXPECT_EQ(DumpLines()[0], LineFor(edited, 0));
  EXPECT_EQ(DumpLines()[1], LineFor(edited, 16));
}

// Addresses for which Edit must not go on. Jump moves to the nearest end for such values; an edit
// needs a byte that exists.
struct TRefusedAddressCase {
  const char* name;
  const char* typed;
};

class RefusedAddressTest : public FormTest,
                           public ::testing::WithParamInterface<TRefusedAddressCase> {};

TEST_P(RefusedAddressTest, EndsTheEditSilentlyWithoutMovingTheView) {
  const std::string path = dir.WriteCounting("data.bin", 100);
  Start(path);
  form->ScrollBar()->setSliderPosition(2);
  dialogs.TextAnswers = {Accept(GetParam().typed)};
  Key(Qt::Key_F5);
  // One call means that the address was asked for and the dialog for the bytes never opened.
  EXPECT_EQ(dialogs.TextCalls.size(), 1u);
  EXPECT_EQ(form->State().TopOffset, 0x20);
  EXPECT_EQ(form->ScrollBar()->value(), 2);
  EXPECT_FALSE(form->State().Modified);
}

// Hex 64 is 100, the size of the file and so the first offset without a byte. 80000000 and
// FFFFFFFF are negative as signed 32-bit numbers.
INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddressTest,
                         ::testing::Values(TRefusedAddressCase{"AtTheEnd", "64"},
                                           TRefusedAddressCase{"PastTheEnd", "1000"},
                                           TRefusedAddressCase{"Negative", "80000000"},
                                           TRefusedAddressCase{"MinusOne", "FFFFFFFF"}),
                         CaseName());

TEST_F(FormTest, CancelledSecondDialogStillRendersTheNewView) {
  Start(dir.WriteCounting("data.bin", 2000));
  // The dump keeps the old lines while the second dialog is open, so the cancelled path has to
  // draw them anew too. Otherwise the view would stand at 0x150 with the lines of offset 0 on the
  // screen.
  dialogs.TextAnswers = {Accept("155"), Cancel()};
  Key(Qt::Key_F6);
  EXPECT_EQ(TopLine(), "00000150");
  EXPECT_FALSE(form->State().Modified);
}

struct TEditWriteBackCase {
  const char* name;
  int key;
  const char* caption;
  bool addressAccepted;  // then the second dialog is cancelled
};

class EditWriteBackTest : public FormTest,
                          public ::testing::WithParamInterface<TEditWriteBackCase> {};

TEST_P(EditWriteBackTest, PendingEditsAreOfferedBeforeTheFirstDialog) {
  const TEditWriteBackCase& c = GetParam();
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  // This first edit, made by a click, is the pending one that the command under test has to deal
  // with.
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  dialogs.YesNoAnswers = {true};
  // No byte is -1, so the check below also fails if the dialog is never asked.
  int byteWhileAsking = -1;
  // The answer is built by hand because the case decides whether it counts as accepted. The lambda
  // reads the file itself, which shows that the write came before the dialog and not after it.
  dialogs.TextAnswers = {TTextAnswer{c.addressAccepted, std::string("40"),
                                     [&] { byteWhileAsking = ReadAll(path)[0]; }}};
  if (c.addressAccepted) dialogs.TextAnswers.push_back(Cancel());
  Key(c.key);

  std::vector<std::string> expected = {"AskText(Edit(Hex))", "AskYesNo(Save Buffer?)",
                                       std::string("AskText(") + c.caption + ")"};
  // The dialog for the bytes has the same caption as the one for the address, so the last entry is
  // simply expected twice.
  if (c.addressAccepted) expected.push_back(expected.back());
  EXPECT_EQ(dialogs.Log, expected);
  EXPECT_EQ(byteWhileAsking, 0xEE);  // written before the address was asked for
  EXPECT_EQ(ReadAll(path)[0], 0xEE);
  EXPECT_FALSE(form->State().Modified);
  // A cancelled address leaves the view at 0; an accepted one moves it even though the second
  // dialog is cancelled.
  EXPECT_EQ(form->State().TopOffset, c.addressAccepted ? 0x40 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EditWriteBackTest,
    ::testing::Values(TEditWriteBackCase{"HexCancelled", Qt::Key_F5, "Edit(Hex)", false},
                      TEditWriteBackCase{"StringCancelled", Qt::Key_F6, "Edit(String)", false},
                      TEditWriteBackCase{"HexAccepted", Qt::Key_F5, "Edit(Hex)", true},
                      TEditWriteBackCase{"StringAccepted", Qt::Key_F6, "Edit(String)", true}),
    CaseName());

// --- the click in the dump ---

struct TClickCase {
  const char* name;
  int line;
  int column;
  const char* caption;
  // Counted from the top of the view: 16 * line plus the place in the line.
  std::int32_t index;  // page index of the edited byte
  // The number of bytes the dialog offers: 8 in the hex field, 16 in the character field.
  std::int32_t offered;
  bool hex;
};

class ClickTest : public FormTest, public ::testing::WithParamInterface<TClickCase> {};

// Unlike the menu commands, a click asks for no address and leaves the view where it is; the
// clicked byte supplies the address.
TEST_P(ClickTest, EditsThePageInPlace) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  form->ScrollBar()->setSliderPosition(0x10);  // view at 0x100
  const TClickCase& c = GetParam();
  // Both answers mean the bytes 41 42, so one expectation serves both fields.
  dialogs.TextAnswers = {Accept(c.hex ? "41 42" : "AB")};
  ClickAt(c.line, c.column);

  ASSERT_EQ(dialogs.TextCalls.size(), 1u);
  EXPECT_EQ(dialogs.TextCalls[0].Caption, c.caption);
  EXPECT_EQ(dialogs.TextCalls[0].Prompt, OffsetToHex(0x100 + c.index));
  const auto bytes = Counting(2000);
  const std::uint8_t* at = bytes.data() + 0x100 + c.index;
  EXPECT_EQ(dialogs.TextCalls[0].Offered,
            c.hex ? BytesToHex(at, c.offered) : BytesToText(at, c.offered));
  auto edited = bytes;
  edited[0x100 + static_cast<std::size_t>(c.index)] = 'A';
  edited[0x101 + static_cast<std::size_t>(c.index)] = 'B';
  EXPECT_EQ(DumpLines()[c.line], LineFor(edited, 0x100 + 16 * c.line));
  EXPECT_EQ(form->State().TopOffset, 0x100);  // the view stays
  EXPECT_TRUE(dialogs.LogOf("AskYesNo").empty());
  // The edit lives in the page only; the file stays as it was until it is saved.
  EXPECT_EQ(ReadAll(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ClickTest,
    ::testing::Values(TClickCase{"HexFirstDigit", 2, 10 + 3 * 5, "Edit(Hex)", 37, 8, true},
                      TClickCase{"HexBlankAfterByte", 0, 12, "Edit(Hex)", 0, 8, true},
                      TClickCase{"HexLastByte", 1, 57, "Edit(Hex)", 31, 8, true},
                      TClickCase{"Character", 3, 59 + 4, "Edit(String)", 52, 16, false},
                      TClickCase{"LastCharacter", 0, 74, "Edit(String)", 15, 16, false}),
    CaseName());

TEST_F(FormTest, ClickOutsideBothFieldsOrOnASelectionDoesNothing) {
  Start(dir.WriteCounting("data.bin", 2000));
  ClickAt(1, 3);   // offset column
  ClickAt(1, 58);  // between the fields
  ClickAt(1, 75);  // the trailing blank
  // A drag that selects bytes.
  const QPoint start = form->Memo()->CaretRect(2, 20).center();
  // Both ends lie in the hex field, where a plain click would open a dialog. Only the selection
  // keeps the release from doing so.
  const QPoint end = form->Memo()->CaretRect(2, 30).center();
  QTest::mousePress(form->Memo()->viewport(), Qt::LeftButton, Qt::NoModifier, start);
  // The event is built by hand so that it reports the left button as held, which makes the move a
  // drag.
  QMouseEvent move(QEvent::MouseMove, end, form->Memo()->viewport()->mapToGlobal(end), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form->Memo()->viewport(), &move);
  // Without a selection the release would be an ordinary click, and the check at the end would say
  // nothing about drags.
  ASSERT_GT(form->Memo()->Selection().Length, 0);
  QTest::mouseRelease(form->Memo()->viewport(), Qt::LeftButton, Qt::NoModifier, end);
  EXPECT_TRUE(dialogs.Log.empty());
}

TEST_F(FormTest, ClickPastTheShortLastLineOffersBytesBehindThePage) {
  const std::string path = dir.WriteCounting("data.bin", 20);  // second line holds 4 bytes
  Start(path);
  dialogs.TextAnswers = {Accept("99")};
  ClickAt(1, 10 + 3 * 6);  // byte 6 of a line of 4
  ASSERT_EQ(dialogs.TextCalls.size(), 1u);
  // 16 + 6 = 22, which is 0x16, although the last byte of the file is at 0x13.
  EXPECT_EQ(dialogs.TextCalls[0].Prompt, "00000016");
  EXPECT_EQ(DumpLines()[1], LineFor(Counting(20), 16));  // nothing shown changes
  EXPECT_TRUE(form->State().Modified);
  Key(Qt::Key_S, Qt::ControlModifier);
  // The edit counts as a change, but the save neither stores it nor lengthens the file beyond its
  // 20 bytes.
  EXPECT_EQ(ReadAll(path), Counting(20));
}

TEST_F(FormTest, ClickEditIsCutAtTheEndOfThePageBuffer) {
  const std::string path = dir.WriteCounting("data.bin", 8192);
  Start(path, 4);
  // The font is tiny so that the window can show enough lines to reach the end of the page buffer.
  QFont tiny(QStringLiteral("DejaVu Sans Mono"));
  tiny.setPixelSize(3);
  dialogs.FontAnswers = {tiny};
  Key(Qt::Key_F, Qt::ControlModifier);
  ShowLines(260);
  // There is room for 260 lines, but the dump stops at 256, since 256 * 16 = 4096 bytes is all the
  // page holds.
  ASSERT_EQ(DumpLines().size(), 256);
  dialogs.TextAnswers = {Accept(std::string(300, 'Z'))};
  // 255 * 16 + 14 = 4094, so only two bytes are left before the end of the page.
  ClickAt(255, 59 + 14);  // page index 4094
  ASSERT_EQ(dialogs.TextCalls.size(), 1u);
  // Two characters instead of the usual sixteen, although the file itself goes on for another 4096
  // bytes.
  EXPECT_EQ(dialogs.TextCalls[0].Offered, BytesToText(Counting(8192).data() + 4094, 2));
  Key(Qt::Key_S, Qt::ControlModifier);
  // Of the 300 accepted characters just two are stored. The comparison of the whole file shows
  // that nothing spilled into the bytes from 4096 on.
  auto edited = Counting(8192);
  edited[4094] = 'Z';
  edited[4095] = 'Z';
  EXPECT_EQ(ReadAll(path), edited);
}

// --- Open and Save Buffer ---

TEST_F(FormTest, OpenAsksForAFileAndOffersPendingEditsFirst) {
  const std::string first = dir.WriteCounting("first.bin", 100);
  const std::string second = dir.WriteCounting("second.bin", 300);
  Start(first);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  // The file is chosen before the question about the pending edits. The yes must still write to
  // the first file, so the write has to come before the switch to the second.
  dialogs.FileAnswers = {second};
  dialogs.YesNoAnswers = {true};
  form->MenuAction(TMenuItem::miOpen)->trigger();
  EXPECT_THAT(dialogs.OpenFilters, ElementsAre("All Files (*.*)|*.*"));
  EXPECT_THAT(dialogs.LogOf("Ask"),
              ElementsAre("AskText(Edit(Hex))", "AskOpenFileName(Open)", "AskYesNo(Save Buffer?)"));
  EXPECT_EQ(ReadAll(first)[0], 0xEE);
  EXPECT_EQ(form->windowTitle().toStdString(), "QUIB second.bin 300 " + dir.Path());

  // No file name stands for a cancelled dialog: the open file and its caption stay.
  dialogs.FileAnswers = {std::nullopt};
  form->MenuAction(TMenuItem::miOpen)->trigger();
  EXPECT_EQ(form->windowTitle().toStdString(), "QUIB second.bin 300 " + dir.Path());
}

TEST_F(FormTest, OpeningAnEmptyFileEmptiesTheDump) {
  const std::string first = dir.WriteCounting("first.bin", 300);
  const std::string empty = dir.Write("empty.bin", "");
  Start(first);
  // Makes sure that there are lines to clear; otherwise the last check would pass on a dump that
  // was never filled.
  ASSERT_FALSE(DumpLines().isEmpty());
  dialogs.FileAnswers = {empty};
  form->MenuAction(TMenuItem::miOpen)->trigger();
  EXPECT_EQ(form->windowTitle().toStdString(), "QUIB empty.bin 0 " + dir.Path());
  EXPECT_TRUE(DumpLines().isEmpty());  // not the first file's bytes under the new caption
}

TEST_F(FormTest, SaveBufferWritesTheChangedBytesAndClearsTheEdits) {
  // Set before Start so that the form works through the recording file system from its first call
  // on.
  files = &faulty;
  const std::string path = dir.WriteCounting("data.bin", 5000);
  Start(path);
  form->ScrollBar()->setSliderPosition(0x10);
  // Drops the calls made by opening and scrolling, so that the log holds only what Save Buffer
  // does.
  faulty.Log.clear();
  form->MenuAction(TMenuItem::miSaveBuffer)->trigger();
  EXPECT_TRUE(faulty.Log.empty());  // nothing changed, nothing written

  dialogs.TextAnswers = {Accept("EE EE")};
  // Column 13 is byte 1 of the top line, and 0x100 + 1 = 257. The log below therefore shows a seek
  // to the first changed byte and a write of two bytes, not of the whole page.
  ClickAt(0, 13);  // bytes 0x101 and 0x102
  form->MenuAction(TMenuItem::miSaveBuffer)->trigger();
  // The size first: a file that another program has cut is never lengthened again.
  EXPECT_THAT(faulty.Log, ElementsAre("Size", "CheckSameFile", "OpenForWriting", "Seek(257)",
                                      "Write(2)", "Sync", "CloseForWriting"));
  EXPECT_FALSE(form->State().Modified);
  // Save Buffer writes without a question; the one dialog in the log is the edit itself.
  EXPECT_THAT(dialogs.Log, ElementsAre("AskText(Edit(Hex))"));
  std::vector<std::uint8_t> expected = Counting(5000);
  expected[0x101] = expected[0x102] = 0xEE;
  EXPECT_EQ(ReadAll(path), expected);
}

}  // namespace
}  // namespace quib::test
