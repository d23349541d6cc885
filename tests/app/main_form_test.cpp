// Start-up, layout, scrolling, the language file, Font, Help, About, drops and shutdown.
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dump/file_map_strip.h"
#include "app/platform/code_page.h"
#include "core/text/language_file.h"
#include "core/text/program.h"
#include "tests/app/form_fixture.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/running_program.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;

// The title goes through FromQString, not toStdString, so that a file name that is not valid UTF-8
// comes back as its own bytes. The test with the \xE9 name compares such a title.
std::string Caption(const QWidget& window) {
  return FromQString(window.windowTitle());
}

// --- start-up ---

TEST_F(FormTest, StartsEmptyWithoutArgument) {
  Start();
  EXPECT_EQ(Caption(*form), "QUIB");
  EXPECT_EQ(AppTitle(), "QUIB");
  // The empty dump says how to begin, and a click on that line edits nothing.
  EXPECT_EQ(DumpLines(), QStringList{"Open a file with Ctrl+O, or drop one here."});
  ClickAt(0, 3);
  EXPECT_FALSE(form->MenuAction(TMenuItem::miSaveBuffer)->isEnabled());
  EXPECT_EQ(form->ScrollBar()->minimum(), 0);
  // Without a file the bar still has a range of 0 to 100. ScrollingWithoutAFileMovesOnlyTheThumb
  // relies on it when it sends the thumb to 100.
  EXPECT_EQ(form->ScrollBar()->maximum(), 100);
  EXPECT_EQ(form->ScrollBar()->value(), 0);
  EXPECT_TRUE(dialogs.Log.empty());
}

TEST_F(FormTest, StartsWithTheFileOfTheFirstArgument) {
  const std::string path = dir.WriteCounting("data.bin", 1000);
  Start(path);
  EXPECT_EQ(Caption(*form), "QUIB data.bin 1000 " + dir.Path());
  EXPECT_EQ(AppTitle(), "data.bin");
  EXPECT_TRUE(form->MenuAction(TMenuItem::miSaveBuffer)->isEnabled());
  // One thumb step stands for one line of 16 bytes here. 1000 / 16 gives 62, the index of the last
  // line at offset 992, and the maximum of 63 stands one step past it.
  EXPECT_EQ(form->ScrollBar()->maximum(), 1000 / 16 + 1);
  const QStringList lines = DumpLines();
  ASSERT_EQ(lines.size(), 10);
  const auto bytes = Counting(1000);
  for (int i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], LineFor(bytes, 16 * i)) << i;
  EXPECT_TRUE(dialogs.Log.empty());
}

TEST_F(FormTest, MissingFileShowsItsNoticeBeforeTheWindow) {
  Start(dir.File("missing.bin"));
  EXPECT_THAT(dialogs.Notices, ElementsAre("File Not Found"));
  // The owner was not yet visible when the notice came up, so the open is tried before the window
  // is shown. The window must still appear afterwards, empty and with the plain title.
  EXPECT_THAT(dialogs.NoticeOwnerVisible, ElementsAre(false));
  EXPECT_EQ(Caption(*form), "QUIB");
  EXPECT_EQ(AppTitle(), "QUIB");
  EXPECT_TRUE(form->isVisible());
}

TEST_F(FormTest, ReadOnlyFileIsMarkedAndItsEditsNeverReachTheDisk) {
  // The refusal and the file layer must both be in place before Start, because Start opens the
  // file.
  faulty.RefuseWriteOpen();
  files = &faulty;
  const std::string path = dir.WriteCounting("ro.bin", 100);
  Start(path);
  EXPECT_EQ(Caption(*form), "QUIB [ReadOnly] ro.bin 100 " + dir.Path());
  EXPECT_FALSE(form->MenuAction(TMenuItem::miSaveBuffer)->isEnabled());

  dialogs.TextAnswers = {Accept("EE")};
  // Column 10 is the first hex digit of byte 0: eight offset digits and two spaces stand before
  // it. Each further byte lies three columns to the right.
  ClickAt(0, 10);
  EXPECT_EQ(DumpLines()[0].mid(10, 2), "EE");
  // The page holds an edit, yet neither the save key nor a move may lead to a question or a write.
  // The edit exists in the shown page alone, and the file is compared as a whole to prove it.
  Key(Qt::Key_S, Qt::ControlModifier);
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_TRUE(dialogs.LogOf("AskYesNo").empty());
  EXPECT_EQ(ReadAll(path), Counting(100));
}

TEST_F(FormTest, LayoutFillsTheClientAreaAndSetsThePageStep) {
  const std::string path = dir.WriteCounting("big.bin", 1 << 20);  // ScrollShift 6
  Start(path, 12);
  const QRect client = form->CentralWidget()->rect();
  // The bar takes the 17 pixels at the right edge, the map the 12 pixels left of it, and the dump
  // the rest. In a client area 800 wide the dump covers 0 to 770, the map starts at 771 and the
  // bar at 783.
  EXPECT_EQ(form->ScrollBar()->geometry(), QRect(client.width() - 17, 0, 17, client.height()));
  EXPECT_EQ(form->Map()->geometry(), QRect(client.width() - 17 - 12, 0, 12, client.height()));
  EXPECT_EQ(form->Memo()->geometry(), QRect(0, 0, client.width() - 17 - 12, client.height()));
  EXPECT_EQ(form->State().ScrollShift, 6);
  // The page step is the view size in thumb units: 12 lines are 192 bytes, and 192 >> 6 is 3. One
  // thumb step stands for 64 bytes, or four lines, in a file of this size.
  EXPECT_EQ(form->ScrollBar()->pageStep(), (12 * 16) >> 6);
  EXPECT_EQ(DumpLines().size(), 12);
}

TEST_F(FormTest, TooLowForOneLineEmptiesTheDumpUntilItGrows) {
  Start(dir.WriteCounting("data.bin", 1000));
  ShowLines(0);
  // The text must be emptied, not left as it was, or lines that no longer fit would stay on show.
  // Growing the window again has to bring the lines back without any other action.
  EXPECT_TRUE(form->Memo()->Text().isEmpty());
  ShowLines(4);
  EXPECT_EQ(DumpLines().size(), 4);
}

// --- scrolling ---

struct TScrollCase {
  const char* name;
  QAbstractSlider::SliderAction action;
  std::int32_t expectedTop;    // from the top offset 0x100 of a 2000-byte file, 10 lines shown
  std::int32_t expectedThumb;  // the proposed position
};

class ScrollTest : public FormTest, public ::testing::WithParamInterface<TScrollCase> {};

// Each case starts from the same view in the middle of the file, so that a step in either
// direction has room and a wrong direction shows. With ten lines a page is 160 bytes: PageUp goes
// from 0x100 to 0x60, PageDown to 0x1A0.
TEST_P(ScrollTest, MovesTheViewAndLeavesTheThumbWhereProposed) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  form->ScrollBar()->setSliderPosition(0x10);  // a drag to 0x100
  // The cases are worked out from this offset, so the test stops here if the first move went
  // wrong.
  ASSERT_EQ(form->State().TopOffset, 0x100);

  form->ScrollBar()->triggerAction(GetParam().action);
  EXPECT_EQ(form->State().TopOffset, GetParam().expectedTop);
  EXPECT_EQ(form->ScrollBar()->value(), GetParam().expectedThumb);
  EXPECT_EQ(DumpLines().front(), LineFor(Counting(2000), GetParam().expectedTop));
}

INSTANTIATE_TEST_SUITE_P(
    EachCode, ScrollTest,
    ::testing::Values(TScrollCase{"LineUp", QAbstractSlider::SliderSingleStepSub, 0xF0, 0xF},
                      TScrollCase{"LineDown", QAbstractSlider::SliderSingleStepAdd, 0x110, 0x11},
                      TScrollCase{"PageUp", QAbstractSlider::SliderPageStepSub, 0x60, 0x6},
                      TScrollCase{"PageDown", QAbstractSlider::SliderPageStepAdd, 0x1A0, 0x1A},
                      TScrollCase{"Top", QAbstractSlider::SliderToMinimum, 0, 0},
                      // The maximum stands past the end: the last line alone, thumb at the end.
                      TScrollCase{"Bottom", QAbstractSlider::SliderToMaximum, 1984, 126}),
    CaseName());

TEST_F(FormTest, DragMovesTheViewAndTheReleaseChangesNothing) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  // With the slider held down the bar reports a drag, and the view must follow it before the
  // release. Position 30 gives offset 480, and letting go must not move it a second time.
  form->ScrollBar()->setSliderDown(true);
  form->ScrollBar()->setSliderPosition(30);
  EXPECT_EQ(form->State().TopOffset, 30 * 16);
  form->ScrollBar()->setSliderDown(false);
  EXPECT_EQ(form->State().TopOffset, 30 * 16);
  EXPECT_EQ(form->ScrollBar()->value(), 30);
  EXPECT_EQ(DumpLines().front(), LineFor(Counting(2000), 30 * 16));
}

// Reproduces an edit that falls between the last thumb position and the end of scrolling. The end
// of scrolling must not act as another move: that would ask about the edit, and a reload would
// then overwrite it.
TEST_F(FormTest, EndOfScrollingWithPendingEditsAsksAndReloadsNothing) {
  files = &faulty;
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  QScrollBar& bar = *form->ScrollBar();
  // Dragged to the end: the page load puts the thumb on the last line, so the release's thumb
  // position moves it back to where it was proposed, just before the end of scrolling.
  bar.setSliderDown(true);
  bar.setSliderPosition(bar.maximum());
  // -1 means that the edit has not been made yet. The callback uses it to run its body once, and
  // the assertion below uses it to prove that the callback ran at all.
  int readsAtEdit = -1;
  const QMetaObject::Connection editBetween =
      QObject::connect(&bar, &QScrollBar::valueChanged, [&](int value) {
        // Skips changes made while the slider is still held, positions other than the end, and any
        // change after the first match. What is left is the one moment after the release at which
        // the thumb returns to the maximum.
        if (bar.isSliderDown() || value != bar.maximum() || readsAtEdit >= 0) return;
        dialogs.TextAnswers = {Accept("EE")};
        ClickAt(0, 10);
        // Counted after the edit, so that reads made by the drag itself are left out. Any later
        // read would mean that the end of scrolling loaded the page again.
        readsAtEdit = faulty.Count(TFileOp::Read);
      });
  // An answer is ready in case the question is asked after all; the empty log below shows that it
  // was not used.
  dialogs.YesNoAnswers = {false};
  bar.setSliderDown(false);
  // The callback refers to locals of this test by reference, while the form belongs to the fixture
  // and outlives them. Without this a later value change would reach variables that are gone.
  QObject::disconnect(editBetween);

  ASSERT_GE(readsAtEdit, 0) << "no edit between the thumb position and the end of scrolling";
  EXPECT_TRUE(dialogs.LogOf("AskYesNo").empty());
  EXPECT_EQ(faulty.Count(TFileOp::Read), readsAtEdit);
  EXPECT_TRUE(form->State().Modified);
  EXPECT_EQ(DumpLines()[0].mid(10, 2), "EE");
  EXPECT_EQ(bar.value(), bar.maximum());
}

TEST_F(FormTest, StepsPastTheEndKeepTheLastLineAndMoveTheThumbOn) {
  Start(dir.WriteCounting("data.bin", 2000));
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(form->ScrollBar()->value(), 125);
  // The step is taken from the view, not from the thumb. The thumb goes from 126 to 125, which
  // would stand for offset 2000, the end of the file, but the view goes from 1984 to 1968.
  EXPECT_EQ(form->State().TopOffset, 1984 - 16);
  for (int i = 0; i < 3; ++i)
    form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The first of the three steps brings the view back to 1984 and the thumb to its maximum of 126.
  // The other two have nowhere to go and must change neither.
  EXPECT_EQ(form->State().TopOffset, 1984);
  EXPECT_EQ(form->ScrollBar()->value(), 126);
}

TEST_F(FormTest, ScrollingWithoutAFileMovesOnlyTheThumb) {
  Start(std::nullopt, 2);
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Two lines make a page step of 32, and the single step adds one more, so the thumb stands at
  // 33. No view moves with it, and the opening hint stays in the dump.
  EXPECT_EQ(form->ScrollBar()->value(), 2 * 16 + 1);  // page step = ViewSize, ScrollShift 0
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(form->ScrollBar()->value(), 100);
  EXPECT_EQ(DumpLines(), QStringList{FixedText(TFixedText::ftOpenHint)});
}

TEST_F(FormTest, LineUpAtTheTopReloadsAfterTheQuestion) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  ASSERT_EQ(DumpLines()[0].mid(10, 2), "EE");
  dialogs.YesNoAnswers = {false};
  // The view is at offset 0 and cannot go higher, but the step still counts as a move: it asks
  // about the pending edit and loads the page again.
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_THAT(dialogs.LogOf("AskYesNo"), ElementsAre("AskYesNo(Save Buffer?)"));
  EXPECT_EQ(DumpLines()[0], LineFor(Counting(2000), 0));  // the edit is dropped
  EXPECT_EQ(ReadAll(path), Counting(2000));
}

struct TWriteBackCase {
  const char* name;
  bool answer;
};

class WriteBackTest : public FormTest, public ::testing::WithParamInterface<TWriteBackCase> {};

// A pending edit is settled at the next move. Yes writes it before the new page is loaded, No
// drops it, and in both cases nothing is pending afterwards.
TEST_P(WriteBackTest, NextMoveAsksAndWritesOnlyForYes) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  form->ScrollBar()->setSliderPosition(0x20);  // view at 0x200
  dialogs.TextAnswers = {Accept("41 42")};
  ClickAt(1, 13);  // byte 0x211
  dialogs.YesNoAnswers = {GetParam().answer};
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);

  EXPECT_THAT(dialogs.LogOf("AskYesNo"), ElementsAre("AskYesNo(Save Buffer?)"));
  auto expected = Counting(2000);
  if (GetParam().answer) {
    expected[0x211] = 0x41;
    expected[0x212] = 0x42;
  }
  // Comparing the whole file also catches a write that lands at a wrong offset or changes
  // neighbouring bytes.
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(form->State().TopOffset, 0x210);
  // The edited bytes lie on this line, so it shows whether the page was really read again: the new
  // values after Yes, the old ones after No.
  EXPECT_EQ(DumpLines()[0], LineFor(expected, 0x210));
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), 1u);  // asked once only
}

INSTANTIATE_TEST_SUITE_P(Answers, WriteBackTest,
                         ::testing::Values(TWriteBackCase{"Yes", true},
                                           TWriteBackCase{"No", false}),
                         CaseName());

TEST_F(FormTest, WheelAndPagingKeysScrollThroughTheScrollBar) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  dialogs.YesNoAnswers = {false};

  // An angle of 120 is one notch of an ordinary wheel, and a negative one turns it down. The event
  // goes to the dump's viewport, not to the bar, yet it must take the same path as a scroll,
  // including the question about the edit.
  QWheelEvent notchDown(QPointF(20, 20), form->Memo()->viewport()->mapToGlobal(QPointF(20, 20)),
                        QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                        false);
  QCoreApplication::sendEvent(form->Memo()->viewport(), &notchDown);
  EXPECT_EQ(form->State().TopOffset, 3 * 16);
  EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), 1u);  // the edit was offered before the move

  QTest::keyClick(form->Memo(), Qt::Key_PageDown);
  // A page is ten lines, so the view moves 160 bytes from 48 to 208, and PageUp takes it back to
  // 48.
  EXPECT_EQ(form->State().TopOffset, 3 * 16 + 160);
  QTest::keyClick(form->Memo(), Qt::Key_PageUp);
  EXPECT_EQ(form->State().TopOffset, 3 * 16);
  QTest::keyClick(form->Memo(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(form->State().TopOffset, 1984);
  EXPECT_EQ(form->ScrollBar()->value(), form->ScrollBar()->maximum());
  QTest::keyClick(form->Memo(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(form->State().TopOffset, 0);
  QWheelEvent notchUp(QPointF(20, 20), form->Memo()->viewport()->mapToGlobal(QPointF(20, 20)),
                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
  form->ScrollBar()->setSliderPosition(10);
  QCoreApplication::sendEvent(form->Memo()->viewport(), &notchUp);
  EXPECT_EQ(form->State().TopOffset, 7 * 16);
}

TEST_F(FormTest, StepsNearTheEndOfTheLargestFileStayAtItsEnd) {
  files = &faulty;
  // A sparse file of 2 GiB - 1: the last line starts at 0x7FFFFFF0.
  const std::string path = dir.File("huge.bin");
  {
    std::ofstream out(path, std::ios::binary);
    // Seeking past the end and writing one byte gives a file of 0x7FFFFFFF bytes. The gap reads as
    // zeros and needs no disk space where the file system supports holes.
    out.seekp(0x7FFFFFFE);
    out.put('\x5A');
  }
  Start(path);
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(form->State().TopOffset, 0x7FFFFFF0);
  // One more line would be 0x7FFFFFF0 + 16 = 0x80000000, which no longer fits in a signed 32-bit
  // number. The step must stop at the last line and not wrap to a negative offset.
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(form->State().TopOffset, 0x7FFFFFF0);
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(form->State().TopOffset, 0x7FFFFFF0);
  EXPECT_EQ(DumpLines().front().left(8), "7FFFFFF0");
}

// A sparse file of 1 TiB: Ctrl+End shows its last line with a ten-digit offset, a click on the
// last byte's digits (two columns further right than in a small file) edits that byte, and the
// thumb dragged to its end shows the last line again.
TEST_F(FormTest, ATerabyteFileShowsItsLastLineWithTenDigitsAndItsLastByteEdits) {
  constexpr std::int64_t TiB = std::int64_t{1} << 40;
  const std::string path = dir.File("huge.bin");
  {
    std::ofstream out(path, std::ios::binary);
    // Two bytes from here make the size exactly 1 TiB. The last line is therefore full, starts at
    // TiB - 16 = 0xFFFFFFFFF0 and ends with 5A 00.
    out.seekp(TiB - 2);
    out.put('\x5A');
    out.put('\x00');
  }
  Start(path);
  EXPECT_EQ(DumpLines().front().left(12), "0000000000  ");
  QTest::keyClick(form->Memo(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(form->State().TopOffset, TiB - 16);
  EXPECT_EQ(form->ScrollBar()->value(), form->ScrollBar()->maximum());
  ASSERT_EQ(DumpLines().size(), 1);
  EXPECT_EQ(DumpLines().front().left(12), "FFFFFFFFF0  ");
  // Ten offset digits and two spaces put byte 0 at column 12, and byte 14 starts 42 columns
  // further on.
  EXPECT_EQ(DumpLines().front().mid(12 + 3 * 14, 5), "5A 00");

  dialogs.TextAnswers = {Accept("7E")};
  ClickAt(0, TDumpLayout(10).Hex(15) + 1);  // its second digit
  ASSERT_EQ(dialogs.TextCalls.size(), 1u);
  // The prompt shows the offset of the byte to be edited. It proves that the click was resolved
  // with the ten-digit layout: with eight digits the same column would not be this byte.
  EXPECT_EQ(dialogs.TextCalls[0].Prompt, "FFFFFFFFFF");
  Key(Qt::Key_S, Qt::ControlModifier);
  std::ifstream in(path, std::ios::binary);
  // Reads the two last bytes directly, because loading the file with ReadAll would need 1 TiB of
  // memory. The 5A in front must be unchanged, and the 7E replaces the 00.
  in.seekg(TiB - 2);
  EXPECT_EQ(in.get(), 0x5A);
  EXPECT_EQ(in.get(), 0x7E);

  QTest::keyClick(form->Memo(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(form->State().TopOffset, 0);
  form->ScrollBar()->setSliderDown(true);
  // The bar counts in int, so in a file this large one thumb step has to stand for many lines. The
  // far end must still give exactly the last line and not a rounded offset.
  form->ScrollBar()->setSliderPosition(form->ScrollBar()->maximum());
  form->ScrollBar()->setSliderDown(false);
  EXPECT_EQ(form->State().TopOffset, TiB - 16);
  EXPECT_EQ(DumpLines().front().left(10), "FFFFFFFFF0");
}

// --- language file, font, help, about ---

void WriteLanguageFile(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

TEST_F(FormTest, LanguageFileSetsFontCaptionsAndTheDialogsFollow) {
  languageFile = dir.File("QUIB.LNG");
  WriteLanguageFile(languageFile, {"DejaVu Sans Mono",
                                   "10",
                                   "$0000FF",
                                   "Datei",
                                   "Oeffnen",
                                   "Sichern",
                                   "Ende",
                                   "Bearbeiten",
                                   "Springen",
                                   "Suche(Hex)",
                                   "Suche(Text)",
                                   "Weiter",
                                   "Abbruch",
                                   "Aendern(Hex)",
                                   "Aendern(Text)",
                                   "Ansicht",
                                   "Schrift",
                                   "Hilfe",
                                   "Hilfe!",
                                   "Info",
                                   "Extra",
                                   "Fehlt",
                                   "Alle|*",
                                   "Hilf mir",
                                   "Adresse",
                                   "Hex?",
                                   "Text?",
                                   "Nicht gefunden",
                                   "[Nur lesen]",
                                   "Sichern?"});
  const std::string path = dir.WriteCounting("data.bin", 100);
  Start(path);
  EXPECT_EQ(form->WindowFont().family(), "DejaVu Sans Mono");
  EXPECT_EQ(form->WindowFont().pointSize(), 10);
  // The colour is read with red in the lowest byte, so $0000FF is pure red and not blue.
  EXPECT_EQ(form->Memo()->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(form->MenuAction(TMenuItem::miFile)->text(), "Datei");
  EXPECT_EQ(form->MenuAction(TMenuItem::miAbortSearch)->text(), "Abbruch");
  EXPECT_EQ(form->MenuAction(TMenuItem::miAbout)->text(), "Info");

  // One cancelled answer for each of the three commands below; only what the dialogs were asked to
  // show matters here.
  dialogs.TextAnswers = {Cancel(), Cancel(), Cancel()};
  Key(Qt::Key_J, Qt::ControlModifier);
  Key(Qt::Key_F2);
  Key(Qt::Key_F5);
  ASSERT_EQ(dialogs.TextCalls.size(), 3u);
  // A dialog takes its caption from the menu item that opens it, while its prompt comes from a
  // separate line further down in the language file.
  EXPECT_EQ(dialogs.TextCalls[0].Caption, "Springen");
  EXPECT_EQ(dialogs.TextCalls[0].Prompt, "Adresse");
  EXPECT_EQ(dialogs.TextCalls[1].Caption, "Suche(Text)");
  EXPECT_EQ(dialogs.TextCalls[1].Prompt, "Text?");
  EXPECT_EQ(dialogs.TextCalls[2].Caption, "Aendern(Hex)");
  dialogs.FileAnswers = {std::nullopt};
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_THAT(dialogs.LogOf("AskOpenFileName"), ElementsAre("AskOpenFileName(Oeffnen)"));
  EXPECT_THAT(dialogs.OpenFilters, ElementsAre("Alle|*"));
  Key(Qt::Key_A, Qt::ControlModifier);
  // The extra line of the language file is added to the end of the built-in About text and does
  // not replace it.
  EXPECT_EQ(dialogs.Notices.back(), AboutText() + "Extra");
}

TEST_F(FormTest, TheUsersLanguageFileWinsAndLaterCaptionsKeepTheirBuiltInOnes) {
  languageFile = dir.File("QUIB.LNG");
  // This file gives a different caption for the same menu item, so a mix of the two files would
  // show up as "Wrong".
  WriteLanguageFile(languageFile, {"", "10", "0", "Wrong"});
  userLanguageFile = dir.File("user.LNG");
  std::vector<std::string> lines = {"", "12", "0", "Datei", "Oeffnen"};
  lines.resize(36);
  lines.push_back("Zuletzt");  // line 37: Open Recent
  WriteLanguageFile(userLanguageFile, lines);
  Start();
  EXPECT_EQ(form->MenuAction(TMenuItem::miFile)->text(), "Datei");
  EXPECT_EQ(form->MenuAction(TMenuItem::miOpen)->text(), "Oeffnen");
  EXPECT_EQ(form->MenuAction(TMenuItem::miOpenRecent)->text(), "Zuletzt");
  EXPECT_EQ(form->MenuAction(TMenuItem::miClearRecent)->text(), "&Clear");
  // Lines 6 to 36 were present and empty: the first items' captions are emptied as before.
  EXPECT_EQ(form->MenuAction(TMenuItem::miSaveBuffer)->text(), "");
}

TEST_F(FormTest, ExampleLanguageFileKeepsEverythingBuiltIn) {
  languageFile = std::string(QUIB_SOURCE_DIR) + "/resources/QUIB.LNG";
  Start();
  EXPECT_EQ(form->WindowFont().family(), "Courier");
  EXPECT_EQ(form->WindowFont().pointSize(), 12);
  EXPECT_EQ(form->Memo()->palette().color(QPalette::Text),
            form->palette().color(QPalette::WindowText));
  // The built-in captions, with their access keys.
  EXPECT_EQ(form->MenuAction(TMenuItem::miFile)->text(), "&File");
  EXPECT_EQ(form->MenuAction(TMenuItem::miSaveBuffer)->text(), "&Save Buffer");
  EXPECT_EQ(form->MenuAction(TMenuItem::miSearchString)->text(), "Search(&String)");
  EXPECT_EQ(form->MenuAction(TMenuItem::miAbortSearch)->text(), "A&bort Search");
  EXPECT_EQ(form->MenuAction(TMenuItem::miHelpMe)->text(), "&Help");
  // Covers the menu items added after the base ones, and passes over those for which the form has
  // no action.
  for (int item = BaseMenuItemCount; item < MenuItemCount; ++item) {
    const auto later = static_cast<TMenuItem>(item);
    if (QAction* action = form->MenuAction(later)) {
      // The default caption carries no access key, so the & is taken out of the menu text before
      // the two are compared.
      EXPECT_EQ(QString(action->text()).remove(u'&').toStdString(), DefaultMenuCaption(later));
    }
  }
  Key(Qt::Key_H, Qt::ControlModifier);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Help me, please!", AboutText()));
}

TEST_F(FormTest, FontCommandChangesTheLineHeightAndCancelKeepsTheFont) {
  const std::string path = dir.WriteCounting("data.bin", 4000);
  Start(path, 10);
  QFont large(QStringLiteral("DejaVu Sans Mono"));
  large.setPointSize(24);
  // The first request accepts the larger font and the second is cancelled. The second must leave
  // both the font and the number of lines as the first set them.
  dialogs.FontAnswers = {large, std::nullopt};
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(form->WindowFont().pointSize(), 24);
  EXPECT_EQ(form->Memo()->font().pointSize(), 24);
  // Above the horizontal scroll bar, where the screen is narrower than the larger line.
  const int height = form->Memo()->viewport()->height();
  // Worked out from the window's real height, because the line height depends on the installed
  // font. The division drops a line that would fit only in part.
  const int lines = (height - 6) / form->LineHeight();
  EXPECT_LT(lines, 10);
  EXPECT_EQ(form->State().ViewSize, 16 * lines);
  EXPECT_EQ(DumpLines().size(), lines);

  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(form->WindowFont().pointSize(), 24);
  EXPECT_EQ(DumpLines().size(), lines);
  EXPECT_EQ(dialogs.LogOf("AskFont").size(), 2u);
}

struct TFontCase {
  const char* name;
  bool accepted;  // with the font the window already has
};

class FontRelayoutTest : public FormTest, public ::testing::WithParamInterface<TFontCase> {};

// The Font command must lay out and render again whatever the answer is, even when the font does
// not change. The test first spoils the state and then checks that the command has repaired it.
TEST_P(FontRelayoutTest, LaysTheWindowOutAndRendersAgain) {
  Start(dir.WriteCounting("data.bin", 4000), 10);
  const QRect memoGeometry = form->Memo()->geometry();
  const int pageStep = form->ScrollBar()->pageStep();
  // Behind the window's back: a squeezed dump, a wrong page step and a changed page byte.
  form->Memo()->setGeometry(0, 0, 50, 50);
  form->ScrollBar()->setPageStep(1);
  // Changed directly in the page buffer, so nothing counts as modified. Seeing 99 in the dump
  // later proves that the lines were rendered from the buffer and the page was not read from disk
  // again.
  form->State().PageBuffer[0] = 0x99;
  dialogs.FontAnswers = {GetParam().accepted ? std::optional<QFont>(form->WindowFont())
                                             : std::nullopt};
  Key(Qt::Key_F, Qt::ControlModifier);
  // The font dialog is the only thing shown: rendering again must not raise the question about
  // saving.
  EXPECT_THAT(dialogs.Log, ElementsAre("AskFont"));
  EXPECT_EQ(form->Memo()->geometry(), memoGeometry);
  EXPECT_EQ(form->ScrollBar()->pageStep(), pageStep);
  EXPECT_EQ(DumpLines().size(), 10);
  EXPECT_EQ(DumpLines()[0].mid(10, 2), "99");
}

INSTANTIATE_TEST_SUITE_P(Answers, FontRelayoutTest,
                         ::testing::Values(TFontCase{"Cancelled", false},
                                           TFontCase{"Accepted", true}),
                         CaseName());

// --- dropped files ---

TEST_F(FormTest, DropOfThreeFilesWithTheMiddleOneMissing) {
  const std::string first = dir.WriteCounting("first.bin", 50);
  const std::string third = dir.WriteCounting("third.bin", 70);
  Start();
  // The files are opened one after another, each replacing the one before. A missing file costs a
  // notice and the drop goes on, so the third file is the one that stays: 70 bytes, or four full
  // lines and one of 6 bytes.
  DropFiles({first, dir.File("second.bin"), third});
  EXPECT_THAT(dialogs.Notices, ElementsAre("File Not Found"));
  EXPECT_EQ(Caption(*form), "QUIB third.bin 70 " + dir.Path());
  EXPECT_EQ(DumpLines().size(), 5);
}

TEST_F(FormTest, FailureDuringADropEndsTheRestOfIt) {
  files = &faulty;
  const std::string first = dir.WriteCounting("first.bin", 50);
  const std::string second = dir.WriteCounting("second.bin", 60);
  const std::string third = dir.WriteCounting("third.bin", 70);
  Start();
  // The window starts without a file, so the first read belongs to first.bin and the second to
  // second.bin.
  faulty.FailNth(TFileOp::Read, 2, std::make_error_code(std::errc::io_error));
  DropFiles({first, second, third});
  ASSERT_EQ(dialogs.Errors.size(), 1u);
  // A recorded error is the title, a '|' and the message. The title is that of second.bin, because
  // the file was already open when its first page could not be read.
  EXPECT_EQ(dialogs.Errors[0].substr(0, dialogs.Errors[0].find('|')), "second.bin");
  EXPECT_EQ(dialogs.Errors[0].back(), '.');
  // Had the drop gone on, third.bin would stand here. A read failure ends it, unlike the missing
  // file in the test before.
  EXPECT_EQ(Caption(*form), "QUIB second.bin 60 " + dir.Path());
}

TEST_F(FormTest, ADroppedFileWhoseNameIsNotUtf8Opens) {
  // The byte E9 followed by a dot is not valid UTF-8. The name must travel from the drop to the
  // file system and into the title without being converted to something else.
  const std::string latin1 = dir.WriteCounting("caf\xE9.bin", 64);
  const std::string open = dir.WriteCounting("open.bin", 32);
  // Another file is open first, so the title can change only if the drop really opened the new
  // one.
  Start(open);
  DropFiles({latin1});
  EXPECT_TRUE(dialogs.Notices.empty());
  EXPECT_EQ(Caption(*form), "QUIB caf\xE9.bin 64 " + dir.Path());
  EXPECT_EQ(DumpLines().size(), 4);
}

// --- error report ---

TEST_F(FormTest, AFailedPageLoadEmptiesTheDumpSoNothingStaleCanBeEdited) {
  files = &faulty;
  const std::string path = dir.WriteCounting("data.bin", 5000);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  dialogs.YesNoAnswers = {true};
  // The count starts here and not at the start of the program, as the first page has already been
  // read. The next read is the one for the page below, after the Yes has written the edit.
  faulty.FailNth(TFileOp::Read, 1, std::make_error_code(std::errc::io_error));
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_TRUE(DumpLines().empty());

  ClickAt(0, 0);  // nothing left to click on
  // Forgets the operations so far, so that the check below sees just what the save key causes.
  faulty.Log.clear();
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(faulty.Log.empty());  // an empty page has nothing to write
  EXPECT_THAT(dialogs.LogOf("AskText"), ElementsAre("AskText(Edit(Hex))"));
  std::vector<std::uint8_t> expected = Counting(5000);
  expected[0] = 0xEE;  // written by the Yes before the move
  EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(FormTest, FailedSaveIsReportedWithTheApplicationTitleAndTheProgramGoesOn) {
  files = &faulty;
  const std::string path = dir.WriteCounting("data.bin", 100);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
  // Only the next write fails; the one after it goes through, and the end of the test relies on
  // that.
  faulty.FailNth(TFileOp::Write, 1, full);
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Errors.size(), 1u);
  const std::string& report = dialogs.Errors[0];
  // rfind with position 0 can match at the very start alone, so this tests how the report begins.
  EXPECT_EQ(report.rfind("data.bin|", 0), 0u) << report;
  const std::string ending = full.message() + ".";
  // Must hold before the subtraction below: the sizes are unsigned, and a report shorter than the
  // ending would wrap to a huge position.
  ASSERT_GE(report.size(), ending.size());
  EXPECT_EQ(report.substr(report.size() - ending.size()), ending) << report;
  // Still modified: the next move asks, and Yes writes.
  dialogs.YesNoAnswers = {true};
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(ReadAll(path)[0], 0xEE);
}

// --- shutdown ---

struct TQuitCase {
  const char* name;
  bool readOnly;
  std::vector<bool> answers;  // scripted answers to the write-back question
  bool written;
};

class QuitTest : public FormTest, public ::testing::WithParamInterface<TQuitCase> {};

// Quitting settles the pending edit first, then closes the file and asks the program to end once.
// The number of scripted answers is also the number of questions expected: one for a writable
// file, none for a read-only one.
TEST_P(QuitTest, QuitWithPendingEditsAsksFirst) {
  if (GetParam().readOnly) faulty.RefuseWriteOpen();
  files = &faulty;
  const std::string path = dir.WriteCounting("data.bin", 100);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  dialogs.YesNoAnswers.assign(GetParam().answers.begin(), GetParam().answers.end());
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), GetParam().answers.size());
  EXPECT_EQ(ReadAll(path)[0], GetParam().written ? 0xEE : CountingByte(0));
  EXPECT_EQ(quitRequests, 1);
  EXPECT_TRUE(form->IsShutDown());
  EXPECT_EQ(faulty.Count(TFileOp::Close), 1);
  Key(Qt::Key_Q, Qt::ControlModifier);  // a second request does nothing
  EXPECT_EQ(quitRequests, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitTest,
                         ::testing::Values(TQuitCase{"Yes", false, {true}, true},
                                           TQuitCase{"No", false, {false}, false},
                                           TQuitCase{"ReadOnly", true, {}, false}),
                         CaseName());

TEST_F(FormTest, ClosingTheWindowShutsDownAfterTheQuestion) {
  const std::string path = dir.WriteCounting("data.bin", 100);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  dialogs.YesNoAnswers = {true};
  // close() returns true only if the window accepted the close event. The Yes must have been
  // written by then.
  EXPECT_TRUE(form->close());
  EXPECT_EQ(ReadAll(path)[0], 0xEE);
  EXPECT_EQ(quitRequests, 1);
  EXPECT_FALSE(form->isVisible());
}

// On the real file layer: a program the window shows can still be started, and a save into it
// while it runs is reported and keeps the edits.
TEST_F(FormTest, AShownProgramRunsAndASaveIntoItWhileItRunsIsReported) {
  const std::string program = dir.File("sleep");
  // The test writes into the program, so it works on a copy of its own and is skipped where none
  // can be made.
  if (!CopyProgram("/bin/sleep", program)) GTEST_SKIP() << "cannot copy /bin/sleep";
  Start(program);
  ASSERT_EQ(form->State().AccessMode, amReadWrite);
  // Linux refuses to start a program while some process has it open for writing. The exit code 0
  // shows that a file in read-write mode is not held open for writing while it is merely shown.
  ASSERT_EQ(RunProgram(program, {"0"}), 0);
  // Sleeps for 60 seconds, long enough to be still running when the save is tried.
  RunningProgram running(program, {"60"});
  ASSERT_EQ(running.StartError(), 0);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 37);  // offset 9, padding of the ELF header
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_NE(dialogs.Errors[0].find(std::strerror(ETXTBSY)), std::string::npos) << dialogs.Errors[0];
  EXPECT_TRUE(form->State().Modified);
  EXPECT_NE(ReadAll(program)[9], 0xEE);
  // Once the program has ended the file can be written again. The same edit is still pending, and
  // a second save writes it without a new error.
  running.Stop();
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_EQ(ReadAll(program)[9], 0xEE);
}

TEST_F(FormTest, AFailedCloseKeepsTheWindowOpenOnceWithoutTheFile) {
  files = &faulty;
  Start(dir.WriteCounting("data.bin", 100));
  faulty.FailNth(TFileOp::Close, 1, std::make_error_code(std::errc::io_error));
  // False means that the window refused to close. The error is shown once, and no request to quit
  // is made yet.
  EXPECT_FALSE(form->close());
  EXPECT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(quitRequests, 0);
  // The file is gone all the same: the window no longer shows it, and the next close leaves.
  EXPECT_FALSE(form->State().FileIsOpen);
  EXPECT_TRUE(form->close());
  // The failed attempt is the one that is counted. The second close must not try to close the same
  // file again.
  EXPECT_EQ(faulty.Count(TFileOp::Close), 1);
  EXPECT_EQ(quitRequests, 1);
}

enum class TLeave { Quit, Close };

struct TFailedWriteBackCase {
  const char* name;
  TLeave first;
  TLeave second;
};

class FailedWriteBackAtShutDownTest : public FormTest,
                                      public ::testing::WithParamInterface<TFailedWriteBackCase> {
 protected:
  // Both ways out have to behave alike when the write fails, so the test takes them in each order.
  void Leave(TLeave how) {
    if (how == TLeave::Quit) {
      Key(Qt::Key_Q, Qt::ControlModifier);
    } else {
      form->close();
    }
  }
};

TEST_P(FailedWriteBackAtShutDownTest, KeepsTheEditsAndTheNextRequestAsksAgain) {
  files = &faulty;
  const std::string path = dir.WriteCounting("data.bin", 100);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  // Fails a single write: the Yes at the first request runs into it, the Yes at the second
  // succeeds.
  faulty.FailNth(TFileOp::Write, 1, std::make_error_code(std::errc::io_error));
  dialogs.YesNoAnswers = {true};
  Leave(GetParam().first);
  EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), 1u);
  EXPECT_EQ(dialogs.Errors.size(), 1u);
  // A failed write calls off the shutdown. The window, the edit in the dump and the old content of
  // the file all stay, so that the user can try again.
  EXPECT_FALSE(form->IsShutDown());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(quitRequests, 0);
  EXPECT_EQ(DumpLines()[0].mid(10, 2), "EE");
  EXPECT_EQ(ReadAll(path), Counting(100));

  dialogs.YesNoAnswers = {true};
  Leave(GetParam().second);
  EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), 2u);
  // Still the error of the first attempt; the second one added none.
  EXPECT_EQ(dialogs.Errors.size(), 1u);
  auto expected = Counting(100);
  expected[0] = 0xEE;
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(quitRequests, 1);
  EXPECT_TRUE(form->IsShutDown());
  // Quit ends the message loop and leaves the window to it; closing hides the window.
  EXPECT_EQ(form->isVisible(), GetParam().second == TLeave::Quit);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, FailedWriteBackAtShutDownTest,
    ::testing::Values(TFailedWriteBackCase{"QuitThenQuit", TLeave::Quit, TLeave::Quit},
                      TFailedWriteBackCase{"QuitThenClose", TLeave::Quit, TLeave::Close},
                      TFailedWriteBackCase{"CloseThenClose", TLeave::Close, TLeave::Close},
                      TFailedWriteBackCase{"CloseThenQuit", TLeave::Close, TLeave::Quit}),
    CaseName());

// A compiler, an editor or `cp --remove-destination` replaces the file under QUIB, or it is
// deleted: saving must not write into the old, unlinked file and say nothing.
struct TReplacedCase {
  const char* name;
  bool deleted;  // else renamed over by another file
};

class ReplacedFileTest : public FormTest, public ::testing::WithParamInterface<TReplacedCase> {};

TEST_P(ReplacedFileTest, IsRefusedAndTheEditsStayPending) {
  const std::string path = dir.WriteCounting("data.bin", 100);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  const std::vector<std::uint8_t> newer(100, 0x33);
  if (GetParam().deleted) {
    ASSERT_EQ(std::remove(path.c_str()), 0);
  } else {
    // The new file is written under another name and renamed over the first, so the path leads to
    // a different file, although its size is the same.
    const std::string replacement = dir.Write("data.bin.new", newer);
    ASSERT_EQ(std::rename(replacement.c_str(), path.c_str()), 0);
  }

  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_EQ(dialogs.Errors[0],
            "data.bin|Cannot write the file: The file was replaced or deleted since it was "
            "opened.");
  EXPECT_TRUE(form->State().Modified);
  if (GetParam().deleted) {
    EXPECT_FALSE(std::filesystem::exists(path));
  } else {
    EXPECT_EQ(ReadAll(path), newer);  // the file now at the name is untouched
  }

  // Yes leads to another refused write, and a refused write calls off the shutdown. Only No gets
  // out of this state, as the last request shows.
  dialogs.YesNoAnswers = {true};
  Key(Qt::Key_Q, Qt::ControlModifier);  // asks again, and is refused again
  EXPECT_THAT(dialogs.LogOf("AskYesNo"), ElementsAre("AskYesNo(Save Buffer?)"));
  EXPECT_EQ(dialogs.Errors.size(), 2u);
  EXPECT_FALSE(form->IsShutDown());
  dialogs.YesNoAnswers = {false};
  Key(Qt::Key_Q, Qt::ControlModifier);  // No drops the edits on purpose
  EXPECT_TRUE(form->IsShutDown());
  if (!GetParam().deleted) {
    EXPECT_EQ(ReadAll(path), newer);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, ReplacedFileTest,
                         ::testing::Values(TReplacedCase{"RenamedOver", false},
                                           TReplacedCase{"Deleted", true}),
                         CaseName());

// --- shortcuts, as key events on the window ---

struct TShortcutCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  std::string logged;  // what the command asks or shows first
};

class ShortcutTest : public FormTest, public ::testing::WithParamInterface<TShortcutCase> {};

TEST_P(ShortcutTest, KeyRunsItsCommand) {
  Start(dir.WriteCounting("data.bin", 100));
  // Every dialog that a shortcut may open has a cancelled answer waiting, so each command ends
  // right after its first request and changes nothing.
  dialogs.TextAnswers = {Cancel()};
  dialogs.FileAnswers = {std::nullopt};
  dialogs.FontAnswers = {std::nullopt};
  // The dump has the focus, as in normal use, so the shortcut must get through although the text
  // control sees the key first.
  form->Memo()->setFocus();
  Key(GetParam().key, GetParam().modifiers);
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.front(), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, ShortcutTest,
    ::testing::Values(
        TShortcutCase{"Open", Qt::Key_O, Qt::ControlModifier, "AskOpenFileName(Open)"},
        TShortcutCase{"Jump", Qt::Key_J, Qt::ControlModifier, "AskText(Jump)"},
        TShortcutCase{"SearchHex", Qt::Key_F1, Qt::NoModifier, "AskText(Search(Hex))"},
        TShortcutCase{"SearchString", Qt::Key_F2, Qt::NoModifier, "AskText(Search(String))"},
        TShortcutCase{"EditHex", Qt::Key_F5, Qt::NoModifier, "AskText(Edit(Hex))"},
        TShortcutCase{"EditString", Qt::Key_F6, Qt::NoModifier, "AskText(Edit(String))"},
        TShortcutCase{"Font", Qt::Key_F, Qt::ControlModifier, "AskFont"},
        TShortcutCase{"Help", Qt::Key_H, Qt::ControlModifier, "ShowNotice(Help me, please!)"},
        TShortcutCase{"About", Qt::Key_A, Qt::ControlModifier,
                      std::string("ShowNotice(Title: QUIB\rVersion: ") + ProgramVersion + "\r" +
                          ProgramVendor + ", " + CopyrightYear + "\r" + ProgramHomepage + "\r)"}),
    CaseName());

TEST_F(FormTest, SaveShortcutWritesThePageWithoutAQuestion) {
  const std::string path = dir.WriteCounting("data.bin", 100);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(path)[0], 0xEE);
  // A move with an edit still pending would ask. That it does not shows that the save also cleared
  // the modified state.
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_TRUE(dialogs.LogOf("AskYesNo").empty());
}

}  // namespace
}  // namespace quib::test
