// The status bar under the dump and the mark of a found match.
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <string>
#include <vector>

#include "core/page/dump_layout.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;

class StatusBarTest : public FormTest {
 protected:
  QLabel* Label(const char* name) const {
    auto* label = form->StatusBar()->findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(label, nullptr) << name;
    return label;
  }
  [[nodiscard]] std::string ByteText() const {
    return Label("ByteUnderPointer")->text().toStdString();
  }
  bool Shows(const char* name) const { return Label(name)->isVisibleTo(form.get()); }

  // The pointer over the cell of `column` in dump line `line`, no button held.
  void PointAt(int line, int column) {
    const QRect caret = form->Memo()->CaretRect(line, column);
    const QPointF at(caret.left() + 2, caret.center().y());
    QMouseEvent move(QEvent::MouseMove, at, form->Memo()->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->Memo()->viewport(), &move);
  }
  void PointerLeaves() {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form->Memo()->viewport(), &leave);
  }
};

TEST_F(StatusBarTest, ShowsTheOffsetAndValueOfTheByteUnderThePointer) {
  Start(dir.WriteCounting("data.bin", 300));
  // The byte at offset i of the file is (7i + 3) mod 256.
  const struct {
    int line, column;
    const char* text;
  } cases[] = {
      {0, 10, "Offset 00000000 = 0   Byte 03 = 3 = 00000011"},  // first digit of byte 0
      // The second digit of byte 1 in line 2, and the blank behind it, which belongs to it.
      {2, 14, "Offset 00000021 = 33   Byte EA = 234 = 11101010"},
      {2, 15, "Offset 00000021 = 33   Byte EA = 234 = 11101010"},
      {0, 74, "Offset 0000000F = 15   Byte 6C = 108 = 01101100"},  // last character
      // The first character of the last line shown.
      {9, 59, "Offset 00000090 = 144   Byte F3 = 243 = 11110011"},
      {0, 3, ""},   // the offset column
      {1, 58, ""},  // between the fields
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line << ":" << c.column);
    PointAt(c.line, c.column);
    EXPECT_EQ(ByteText(), c.text);
  }
  PointAt(0, 59);
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The line moved under the pointer.
  EXPECT_EQ(ByteText(), "Offset 00000010 = 16   Byte 73 = 115 = 01110011");
  PointerLeaves();
  EXPECT_EQ(ByteText(), "");
}

// While bytes are selected the status bar gives their count and first and last offsets.
TEST_F(StatusBarTest, GivesTheSelectionsSizeWhileOneExists) {
  Start(dir.WriteCounting("data.bin", 0x2000));
  EXPECT_FALSE(Shows("SelectionSize"));
  const auto key = [this](int k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(form->Memo(), static_cast<Qt::Key>(k), modifiers);
  };
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;  // "": no selection, the field hidden
  } steps[] = {
      {Qt::Key_Down, Qt::ShiftModifier, "16 bytes, 00000000-0000000F"},
      {Qt::Key_Left, Qt::ShiftModifier, "15 bytes, 00000000-0000000E"},
      {Qt::Key_Escape, Qt::NoModifier, ""},
      {0, Qt::NoModifier, "8192 bytes, 00000000-00001FFF"},  // Edit > Select All
      {Qt::Key_Right, Qt::NoModifier, ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    if (step.key == 0) {
      form->MenuAction(TMenuItem::miSelectAll)->trigger();
    } else {
      key(step.key, step.modifiers);
    }
    EXPECT_EQ(Label("SelectionSize")->text().toStdString(), step.text);
    EXPECT_EQ(Shows("SelectionSize"), *step.text != 0);
  }
}

TEST_F(StatusBarTest, ShowsOnlyBytesTheDumpShowsAndTheEditedValue) {
  Start(dir.WriteCounting("data.bin", 20));  // the second line holds four bytes
  PointAt(1, 10 + 3 * 4);
  EXPECT_EQ(ByteText(), "");  // behind the end of the file
  dialogs.TextAnswers = {Accept("FF")};
  ClickAt(1, 10);
  PointAt(1, 10);
  EXPECT_EQ(ByteText(), "Offset 00000010 = 16   Byte FF = 255 = 11111111");
}

TEST_F(StatusBarTest, MarksAReadOnlyFileAndPendingEdits) {
  Start(dir.WriteCounting("data.bin", 100));
  EXPECT_FALSE(Shows("ReadOnlyMark"));
  EXPECT_FALSE(Shows("PendingEditsMark"));
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  EXPECT_TRUE(Shows("PendingEditsMark"));
  EXPECT_EQ(Label("PendingEditsMark")->text(), "Modified");
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Shows("PendingEditsMark"));

  const std::string locked = dir.WriteCounting("locked.bin", 100);
  if (dir.MakeUnwritable(locked) == 0) GTEST_SKIP() << "this system cannot make a file unwritable";
  dialogs.FileAnswers = {locked};
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(Shows("ReadOnlyMark"));
  EXPECT_EQ(Label("ReadOnlyMark")->text(), "[ReadOnly]");
  EXPECT_EQ(Label("ReadOnlyMark")->textFormat(), Qt::PlainText);
}

TEST_F(StatusBarTest, TheDumpAboveItStillHoldsWholeLines) {
  Start(dir.WriteCounting("data.bin", 5000));
  // The layout tests check every height with several fonts; here the status bar's share.
  for (const int points : {0, 7, 19}) {
    if (points > 0) {
      QFont chosen(QStringLiteral("DejaVu Sans Mono"), points);
      dialogs.FontAnswers = {chosen};
      Key(Qt::Key_F, Qt::ControlModifier);
    }
    for (const int lines : {1, 4, 17}) {
      SCOPED_TRACE(testing::Message() << points << " points, " << lines << " lines");
      ShowLines(lines);
      EXPECT_TRUE(form->StatusBar()->isVisible());
      // The status bar takes its height from the window, below the dump, not from the dump.
      EXPECT_GE(form->StatusBar()->geometry().top(), form->CentralWidget()->geometry().bottom());
      EXPECT_EQ(form->State().ViewSize, lines * 16);
      EXPECT_EQ(DumpLines().size(), lines);
      const int lastBottom = form->Memo()->LineTop(lines);
      EXPECT_LE(lastBottom, form->Memo()->viewport()->height() - DumpTextMargin);
    }
  }
}

// --- the mark of a found match ---

class MatchMarkTest : public FormTest {
 protected:
  void StartWithMatch() {
    std::vector<std::uint8_t> bytes(400, 0);
    bytes[0x123] = 0xCA;
    bytes[0x124] = 0xFE;
    bytes[0x125] = 0x42;
    Start(dir.Write("data.bin", bytes));
    dialogs.TextAnswers = {Accept("CA FE 42")};
    Key(Qt::Key_F1);
    ASSERT_EQ(TopLine(), "00000120");
  }
  [[nodiscard]] TByteRun Mark() const { return form->Memo()->Mark(); }
};

TEST_F(MatchMarkTest, MarksTheFoundBytesAndKeepsThemThroughARelayout) {
  StartWithMatch();
  EXPECT_EQ(Mark(), (TByteRun{3, 3}));
  ShowLines(5);
  EXPECT_EQ(Mark(), (TByteRun{3, 3}));
}

TEST_F(MatchMarkTest, AScrollClearsIt) {
  StartWithMatch();
  form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Mark(), (TByteRun{0, 0}));
}

TEST_F(MatchMarkTest, AnEditClearsItAndAClickInAMarkedByteStillEdits) {
  StartWithMatch();
  dialogs.TextAnswers = {Accept("11")};
  ClickAt(0, 10 + 3 * 4);  // the second marked byte
  EXPECT_THAT(dialogs.Log, ElementsAre("AskText(Search(Hex))", "AskText(Edit(Hex))"));
  EXPECT_EQ(dialogs.TextCalls[1].Prompt, "00000124");
  EXPECT_EQ(Mark(), (TByteRun{0, 0}));
  EXPECT_TRUE(form->State().Modified);
}

TEST_F(MatchMarkTest, ANewSearchMarksItsOwnMatch) {
  std::vector<std::uint8_t> bytes(400, 0);
  for (const std::size_t at : {0x23u, 0x158u}) bytes[at] = 0x77;
  Start(dir.Write("data.bin", bytes));
  dialogs.TextAnswers = {Accept("77")};
  Key(Qt::Key_F1);
  EXPECT_EQ(Mark(), (TByteRun{3, 1}));
  Key(Qt::Key_F3);
  EXPECT_EQ(TopLine(), "00000150");
  EXPECT_EQ(Mark(), (TByteRun{8, 1}));
  Key(Qt::Key_F3);  // not found: the view and its mark stay
  EXPECT_EQ(Mark(), (TByteRun{8, 1}));
}

}  // namespace
}  // namespace quib::test
