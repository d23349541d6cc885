// Editing in place through the window: the dump's keys and drags reach the editor's verbs, what
// typing and paste store, what the clipboard holds after a copy in each MIME type, the undo and
// redo keys and captions, and the status bar's cursor fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dump/dump_view.h"
#include "app/platform/byte_clipboard.h"
#include "app/platform/code_page.h"
#include "core/edit/clipboard_forms.h"
#include "tests/app/form_fixture.h"
#include "tests/support/faulty_file_system.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InPlaceTest : public FormTest {
 protected:
  // A key on the dump, where the focus is.
  void DumpKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form->Memo(), static_cast<Qt::Key>(key), modifiers);
  }
  // Text typed on the dump, one key event a character.
  void Type(const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(form->Memo(), &press);
    }
  }
  // A drag with the left button from the caret place before `from` to the one before `to`
  // (line, column), released there.
  void Drag(std::pair<int, int> from, std::pair<int, int> to) {
    QWidget* area = form->Memo()->viewport();
    const auto at = [&](std::pair<int, int> place) {
      const QRect caret = form->Memo()->CaretRect(place.first, place.second);
      return QPoint(caret.left() + 1, caret.center().y());
    };
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at(from));
    QMouseEvent move(QEvent::MouseMove, at(to), area->mapToGlobal(at(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at(to));
  }
  [[nodiscard]] QLabel* Label(const char* name) const {
    return form->StatusBar()->findChild<QLabel*>(QString::fromLatin1(name));
  }
  [[nodiscard]] std::uint8_t PageByte(std::int32_t index) const {
    return form->State().PageBuffer[static_cast<std::size_t>(index)];
  }
  [[nodiscard]] std::optional<TByteRun> Selected() const { return form->Editor().Selection(); }
  [[nodiscard]] TByteCursor Cursor() const { return form->Editor().Cursor(); }
  // The dump's cursor as drawn, which must be the editor's.
  void ExpectDrawnCursor() const {
    ASSERT_TRUE(form->Memo()->Cursor().has_value());
    EXPECT_EQ(*form->Memo()->Cursor(), form->Editor().Cursor());
  }
};

TEST_F(InPlaceTest, CursorKeysMoveThroughTheEditorAndShiftSelects) {
  Start(dir.WriteCounting("data.bin", 2000), 4);
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::int32_t top;
    std::int32_t index;
    TDumpField field;
    std::optional<TByteRun> selected;
  } steps[] = {
      {"up at the file's start stays", Qt::Key_Up, Qt::NoModifier, 0, 0, TDumpField::Hex, {}},
      {"right", Qt::Key_Right, Qt::NoModifier, 0, 1, TDumpField::Hex, {}},
      {"down", Qt::Key_Down, Qt::NoModifier, 0, 17, TDumpField::Hex, {}},
      {"end of its line", Qt::Key_End, Qt::NoModifier, 0, 31, TDumpField::Hex, {}},
      {"home", Qt::Key_Home, Qt::NoModifier, 0, 16, TDumpField::Hex, {}},
      {"tab", Qt::Key_Tab, Qt::NoModifier, 0, 16, TDumpField::Character, {}},
      {"shift+right", Qt::Key_Right, Qt::ShiftModifier, 0, 17, TDumpField::Character,
       TByteRun{16, 1}},
      {"shift+down", Qt::Key_Down, Qt::ShiftModifier, 0, 33, TDumpField::Character,
       TByteRun{16, 17}},
      {"escape drops it", Qt::Key_Escape, Qt::NoModifier, 0, 33, TDumpField::Character, {}},
      {"shift+tab", Qt::Key_Backtab, Qt::ShiftModifier, 0, 33, TDumpField::Hex, {}},
      {"down to the last line", Qt::Key_Down, Qt::NoModifier, 0, 49, TDumpField::Hex, {}},
      {"down past it scrolls a line", Qt::Key_Down, Qt::NoModifier, 16, 49, TDumpField::Hex, {}},
      {"page down keeps the place", Qt::Key_PageDown, Qt::NoModifier, 80, 49, TDumpField::Hex, {}},
      {"shift+page up selects", Qt::Key_PageUp, Qt::ShiftModifier, 16, 49, TDumpField::Hex,
       TByteRun{65, 64}},
      {"ctrl+home", Qt::Key_Home, Qt::ControlModifier, 0, 49, TDumpField::Hex, {}},
      // The last line at the top: the cursor stays among the bytes shown.
      {"ctrl+end", Qt::Key_End, Qt::ControlModifier, 1984, 15, TDumpField::Hex, {}},
  };
  for (const auto& step : steps) {
    DumpKey(step.key, step.modifiers);
    EXPECT_EQ(form->State().TopOffset, step.top) << step.name;
    EXPECT_EQ(Cursor().Index, step.index) << step.name;
    EXPECT_EQ(Cursor().Field, step.field) << step.name;
    EXPECT_EQ(Selected(), step.selected) << step.name;
    ExpectDrawnCursor();
    const TByteRun drawn = form->Memo()->Selection();
    if (step.selected) {
      // The part in view, as page indexes.
      const std::int64_t first = std::max<std::int64_t>(step.selected->Start, step.top);
      EXPECT_EQ(drawn.Start, first - step.top) << step.name;
    } else {
      EXPECT_EQ(drawn.Length, 0) << step.name;
    }
  }
  EXPECT_THAT(dialogs.Log, IsEmpty());
}

TEST_F(InPlaceTest, ADragSelectsWholeBytesAndCopiesEachFormWithTheRawBytes) {
  Start(dir.WriteCounting("data.bin", 300));
  // From the second digit of byte 2 to the blank after byte 1 of the next line.
  Drag({0, 10 + 3 * 2 + 1}, {1, 10 + 3 * 1 + 2});
  EXPECT_EQ(Selected(), (TByteRun{2, 16}));
  EXPECT_EQ(form->Memo()->Selection(), (TByteRun{2, 16}));
  EXPECT_EQ(Cursor().Index, 18) << "after the selected bytes, on none of them";
  EXPECT_THAT(dialogs.Log, IsEmpty());  // a drag opens no edit dialog

  const std::vector<std::uint8_t> content = Counting(300);
  const std::vector<std::uint8_t> bytes(content.begin() + 2, content.begin() + 18);
  const std::string raw(bytes.begin(), bytes.end());
  const auto clipboardHas = [&](const QString& text, bool withRaw, const char* name) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr) << name;
    EXPECT_EQ(data->text(), text) << name;
    // The type QMimeData::setText gives, which the X11 and Wayland clipboards offer to every
    // program that asks for text.
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/plain"))) << name;
    EXPECT_EQ(QString::fromUtf8(data->data(QStringLiteral("text/plain"))), text) << name;
    EXPECT_EQ(data->hasFormat(QString::fromLatin1(RawBytesMimeType)), withRaw) << name;
    if (withRaw) {
      EXPECT_EQ(data->data(QString::fromLatin1(RawBytesMimeType)).toStdString(), raw) << name;
    }
  };
  DumpKey(Qt::Key_C, Qt::ControlModifier);
  clipboardHas(QString::fromStdString(CopyForm(TCopyForm::HexText, bytes)), true, "hex field");
  DumpKey(Qt::Key_Tab);
  DumpKey(Qt::Key_C, Qt::ControlModifier);
  // As the character field shows them: a control byte as its stand-in.
  clipboardHas(ToQString(CopyForm(TCopyForm::Text, bytes)), true, "character field");
  form->MenuAction(TMenuItem::miCopyAsCArray)->trigger();
  clipboardHas(QString::fromStdString(CopyForm(TCopyForm::CArray, bytes)), false, "C array");
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(u"{ 0x"));

  // Nothing selected: the clipboard stays as it was.
  DumpKey(Qt::Key_Escape);
  DumpKey(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(u"{ 0x"));
  EXPECT_THAT(dialogs.Notices, IsEmpty());
}

// What is highlighted is what is copied: the run the dump shades as selected, the cursor's byte
// outside it after a forward selection, is the run Ctrl+C puts on the clipboard.
TEST_F(InPlaceTest, TheHighlightedBytesAreTheCopiedOnesForEveryWayOfSelecting) {
  const std::vector<std::uint8_t> content = Counting(300);
  const struct {
    const char* name;
    std::function<void()> select;
    TByteRun highlighted;  // page indexes, the view at the top
  } cases[] = {
      {"shift+down four times from 0x40",
       [this] {
         for (int i = 0; i < 4; ++i) DumpKey(Qt::Key_Down);
         for (int i = 0; i < 4; ++i) DumpKey(Qt::Key_Down, Qt::ShiftModifier);
       },
       {0x40, 64}},
      {"shift+right three times",
       [this] {
         for (int i = 0; i < 3; ++i) DumpKey(Qt::Key_Right, Qt::ShiftModifier);
       },
       {0, 3}},
      {"a drag from byte 2 to byte 17",
       [this] {
         Drag({0, 10 + 3 * 2 + 1}, {1, 10 + 3 * 1 + 2});
       },
       {2, 16}},
      {"select all",
       [this] { DumpKey(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); },
       {0, 160}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(dir.WriteCounting("data.bin", 300));
    c.select();
    const TByteRun drawn = form->Memo()->Selection();
    EXPECT_EQ(drawn, c.highlighted);
    const bool all = c.highlighted.Length == 160;
    if (!all) {
      EXPECT_TRUE(Cursor().Index < drawn.Start || Cursor().Index >= drawn.Start + drawn.Length)
          << "the cursor's box on byte " << Cursor().Index << " inside the highlight";
    }
    DumpKey(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const std::string raw = data->data(QString::fromLatin1(RawBytesMimeType)).toStdString();
    const auto first = content.begin() + drawn.Start;
    EXPECT_EQ(raw, all ? std::string(content.begin(), content.end())
                       : std::string(first, first + drawn.Length));
  }
}

// Waits, with the events handled, until `done` holds or five seconds have passed.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QTest::qWait(5);
  // Asks once more after the loop, so a condition that came true during the last wait still counts
  // although the time is up.
  return done();
}

// A drag held above or below the lines scrolls a line at a time and selects on, until the
// pointer comes back, the button comes up or a question takes the mouse.
TEST_F(InPlaceTest, ADragHeldPastTheLinesScrollsAndSelectsOnUntilItEnds) {
  enum class TEnd { Back, Release, Blocked };
  const struct {
    const char* name;
    std::int32_t top;  // the view's first offset when the drag starts
    bool below;
    TEnd end;
  } cases[] = {
      {"below, back inside", 0, true, TEnd::Back},
      {"above, released there", 800, false, TEnd::Release},
      {"below, a question blocks the window", 0, true, TEnd::Blocked},
  };
  for (const auto& c : cases) {
    Start(dir.WriteCounting("data.bin", 4000), 4);
    form->ScrollBar()->setSliderPosition(c.top / 16);
    ASSERT_EQ(form->State().TopOffset, c.top) << c.name;
    QWidget* area = form->Memo()->viewport();
    const QRect byte = form->Memo()->CaretRect(1, 10 + 3 * 2);  // line 1, byte 2
    const QPoint inside(byte.left() + 1, byte.center().y());
    const auto moveTo = [&](QPoint point) {
      QMouseEvent move(QEvent::MouseMove, point, area->mapToGlobal(point), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(area, &move);
    };
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, inside);
    const std::int32_t pressed = c.top + 16 + 2;
    moveTo(QPoint(inside.x(), c.below ? area->height() + 8 : -8));
    ASSERT_TRUE(WaitFor([&] {
      return c.below ? form->State().TopOffset >= c.top + 32
                     : form->State().TopOffset <= c.top - 32;
    })) << c.name;

    const TFileOffset cursor = form->State().TopOffset + Cursor().Index;
    ASSERT_TRUE(Selected().has_value()) << c.name;
    EXPECT_EQ(Selected()->Start, std::min<TFileOffset>(pressed, cursor)) << c.name;
    // Forward the cursor stands after the bytes it passed, backward on the first of them.
    EXPECT_EQ(Selected()->Length, c.below ? cursor - pressed : pressed - cursor + 1) << c.name;
    EXPECT_EQ(Cursor().Index, c.below ? 3 * 16 + 2 : 2) << c.name;  // on the edge line
    switch (c.end) {
      case TEnd::Back:
        moveTo(inside);
        break;
      case TEnd::Release:
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(inside.x(), -8));
        break;
      case TEnd::Blocked: {
        QEvent blocked(QEvent::WindowBlocked);
        QCoreApplication::sendEvent(form.get(), &blocked);
        break;
      }
    }
    const TFileOffset top = form->State().TopOffset;
    QTest::qWait(TDumpView::DragScrollInterval * 4);
    EXPECT_EQ(form->State().TopOffset, top) << c.name << ": no scrolling once the drag ended";
    // The button's late release is no click: the drag moved.
    if (c.end != TEnd::Release) QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_THAT(dialogs.Log, IsEmpty()) << c.name;
    TearDown();
  }
}

TEST_F(InPlaceTest, AClickPlacesTheCursorBeforeItsEditDialogOpens) {
  Start(dir.WriteCounting("data.bin", 300));
  std::optional<TByteCursor> duringDialog;
  // The callback runs while the dialog is being answered, so it records the cursor at that moment.
  // Were no dialog to open, the optional would stay empty and the assertion below would fail.
  dialogs.TextAnswers = {Accept("AA", [&] { duringDialog = form->Memo()->Cursor(); })};
  ClickAt(2, 59 + 5);
  ASSERT_TRUE(duringDialog.has_value());
  EXPECT_EQ(duringDialog->Index, 37);
  EXPECT_EQ(duringDialog->Field, TDumpField::Character);
  // In the character field the answer is taken as text: the byte becomes the code for A, not 0xAA
  // as in the hex field.
  EXPECT_EQ(PageByte(37), CodePageByte(U'A'));
  // The dialog's edit is a step of the history, taken back by Ctrl+Z.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(PageByte(37), Counting(300)[37]);
}

// Shift with a click, no drag: the selection runs from the cursor to the clicked byte, and no
// edit dialog opens, in either field.
TEST_F(InPlaceTest, AShiftClickSelectsUpToTheByteAndOpensNoDialog) {
  const struct {
    const char* name;
    int column;  // on dump line 2: byte 37 in the field
    TDumpField field;
  } cases[] = {
      {"in the hex field", 10 + 3 * 5, TDumpField::Hex},
      {"in the character field", 59 + 5, TDumpField::Character},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(dir.WriteCounting("data.bin", 300));
    dialogs.TextAnswers = {Accept("AA")};
    ClickAt(0, c.field == TDumpField::Hex ? 10 + 3 * 3 : 59 + 3);  // byte 3, its dialog taken
    dialogs.Log.clear();
    const QRect caret = form->Memo()->CaretRect(2, c.column);
    QTest::mouseClick(form->Memo()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(caret.left() + 1, caret.center().y()));
    EXPECT_THAT(dialogs.Log, IsEmpty());
    ASSERT_TRUE(Selected().has_value());
    EXPECT_EQ(*Selected(), (TByteRun{3, 35}));
    EXPECT_EQ(Cursor().Field, c.field);
    ExpectDrawnCursor();
    EXPECT_EQ(form->Memo()->Selection(), (TByteRun{3, 35}));
    form.reset();
  }
}

TEST_F(InPlaceTest, TypingOverwritesInPlaceAndUndoRedoTakeItBackAndForth) {
  const std::string path = dir.WriteCounting("data.bin", 300);
  const std::vector<std::uint8_t> content = Counting(300);
  Start(path);
  QAction* undo = form->MenuAction(TMenuItem::miUndo);
  QAction* redo = form->MenuAction(TMenuItem::miRedo);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(undo->text(), QStringLiteral("&Undo"));

  // A typed digit renders the page once; a cursor move inside the view does not render it.
  QSignalSpy renders(form->Memo(), &TGlyphTextArea::LinesChanged);
  Type(QStringLiteral("4"));
  EXPECT_EQ(renders.size(), 1);
  EXPECT_EQ(PageByte(0), 0x40 | (content[0] & 0x0F));  // the high half first
  EXPECT_EQ(Cursor().Index, 0);
  Type(QStringLiteral("1b2"));
  EXPECT_EQ(PageByte(0), 0x41);
  EXPECT_EQ(PageByte(1), 0xB2);
  EXPECT_EQ(Cursor().Index, 2);
  EXPECT_EQ(renders.size(), 4);
  DumpKey(Qt::Key_Right);
  DumpKey(Qt::Key_Left);
  EXPECT_EQ(renders.size(), 4);
  EXPECT_EQ(DumpLines()[0].mid(10, 5), QStringLiteral("41 B2"));
  EXPECT_TRUE(form->State().Modified);
  // No hex digit: refused, nothing changes.
  Type(QStringLiteral("g"));
  EXPECT_EQ(PageByte(2), content[2]);
  EXPECT_EQ(Cursor().Index, 2);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text(), QStringLiteral("&Undo (typing, 2 bytes at 00000000)"));

  // The character field takes the code page's characters and refuses the others.
  DumpKey(Qt::Key_Tab);
  Type(QStringLiteral("\u00e9\u20ac"));
  EXPECT_EQ(PageByte(2), 0xE9);
  EXPECT_EQ(PageByte(3), 0x80);
  Type(QStringLiteral("\u0416"));
  EXPECT_EQ(PageByte(4), content[4]);
  EXPECT_EQ(Cursor().Index, 4);

  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(path)[3], 0x80);
  // Undo after the write-back: the old bytes come back as pending edits.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(PageByte(0), content[0]);
  EXPECT_EQ(PageByte(3), content[3]);
  EXPECT_TRUE(form->State().Modified);
  EXPECT_TRUE(redo->isEnabled());
  EXPECT_EQ(redo->text(), QStringLiteral("&Redo (typing, 4 bytes at 00000000)"));
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(PageByte(3), 0x80);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(PageByte(0), 0x41);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(path), Counting(300));
  EXPECT_THAT(dialogs.Log, IsEmpty());
}

// One hex digit typed, then the view moved by Jump, the scroll bar or the wheel, answered Yes
// or No: the next digit begins the byte the cursor is on now, as a high half.
TEST_F(InPlaceTest, AHalfTypedByteEndsWhenTheViewMoves) {
  const struct {
    const char* name;
    std::function<void(TMainForm&)> move;
    bool yes;
    std::int32_t top;
  } cases[] = {
      {"Jump 100, Yes",
       [this](TMainForm&) {
         dialogs.TextAnswers = {Accept("100")};
         Key(Qt::Key_J, Qt::ControlModifier);
       },
       true, 0x100},
      {"the scroll bar a line down, Yes",
       [](TMainForm& f) { f.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
       true, 16},
      {"the wheel, No",
       [](TMainForm& f) {
         QWheelEvent wheel(QPointF(20, 20), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(f.Memo()->viewport(), &wheel);
       },
       false, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.WriteCounting("data.bin", 2000);
    Start(path);
    for (int i = 0; i < 5; ++i) DumpKey(Qt::Key_Right);
    Type(QStringLiteral("4"));
    dialogs.YesNoAnswers = {c.yes};
    c.move(*form);
    ASSERT_EQ(form->State().TopOffset, c.top);
    Type(QStringLiteral("7"));
    const std::int32_t at = c.top + 5;
    EXPECT_EQ(form->State().PageBuffer[5],
              0x70 | (Counting(2000)[static_cast<std::size_t>(at)] & 0x0F));
    EXPECT_EQ(ReadAll(path)[5], c.yes ? 0x40 | (Counting(2000)[5] & 0x0F) : Counting(2000)[5]);
  }
}

// Saved, then another program writes over the same bytes: Ctrl+Z must not bring the old bytes
// back over them, not even with the view (and so the page) unmoved.
TEST_F(InPlaceTest, UndoAfterAnotherProgramsWriteGivesANoticeAndWritesNothing) {
  const std::string path = dir.WriteCounting("data.bin", 300);
  Start(path);
  Type(QStringLiteral("4142"));
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(ReadAll(path)[0], 0x41);
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.write("\x55\x55", 2);
  }
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_S, Qt::ControlModifier);
  std::vector<std::uint8_t> expected = Counting(300);
  expected[0] = expected[1] = 0x55;
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(dialogs.Notices, std::vector<std::string>{FixedText(TFixedText::ftHistoryStale)});
  EXPECT_FALSE(form->MenuAction(TMenuItem::miUndo)->isEnabled());
}

TEST_F(InPlaceTest, AReadOnlyFileRefusesTypingAndPaste) {
  // Has to be set up before Start, which opens the file: the refused open for writing is what
  // makes the window treat it as read-only.
  faulty.RefuseWriteOpen();
  files = &faulty;
  Start(dir.WriteCounting("ro.bin", 100));
  Type(QStringLiteral("41"));
  QGuiApplication::clipboard()->setText(QStringLiteral("AA BB"));
  DumpKey(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(PageByte(0), Counting(100)[0]);
  EXPECT_FALSE(form->State().Modified);
  EXPECT_TRUE(Label("ReadOnlyMark")->isVisibleTo(form.get()));
  // A refused edit must leave no step behind, or undo would offer to take back something that
  // never happened.
  EXPECT_FALSE(form->MenuAction(TMenuItem::miUndo)->isEnabled());
}

TEST_F(InPlaceTest, PasteOverwritesFromTheCursorInEachFormWithItsNotices) {
  const std::vector<std::uint8_t> original = Counting(20);
  // Builds clipboard data that holds the raw bytes alone, with no text beside them, so the paste
  // can't fall back on another form.
  const auto rawData = [](const std::string& bytes) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(RawBytesMimeType), QByteArray::fromStdString(bytes));
    return data;
  };
  const struct {
    const char* name;
    int rights;      // cursor moves from byte 0
    bool character;  // the cursor in the character field
    // A function and not a ready object, because the clipboard takes ownership of the data it is
    // given; each case makes its own just before it pastes.
    std::function<QMimeData*()> data;
    // Empty where the paste is refused, which also means that the page must not count as modified.
    std::vector<std::uint8_t> stored;  // from the cursor on
    std::vector<std::string> notices;
  } cases[] = {
      {"hex text",
       1,
       false,
       [] {
         auto* d = new QMimeData;
         // Small letters and a line break between pairs are accepted too: three bytes land at
         // offsets 1 to 3.
         d->setText(QStringLiteral("aa BB\ncc"));
         return d;
       },
       {0xAA, 0xBB, 0xCC},
       {}},
      {"invalid hex text",
       1,
       false,
       [] {
         auto* d = new QMimeData;
         // An odd number of digits refuses the whole text; the complete pair AB is not stored
         // either.
         d->setText(QStringLiteral("ABC"));
         return d;
       },
       {},
       {"Nothing was pasted: hex text takes pairs of the digits 0-9 and A-F, blanks between "
        "them."}},
      {"text",
       2,
       true,
       [] {
         auto* d = new QMimeData;
         d->setText(QStringLiteral("H\u00e9"));
         return d;
       },
       {'H', 0xE9},
       {}},
      {"text outside the code page",
       2,
       true,
       [] {
         auto* d = new QMimeData;
         // The letter a would fit, but one character outside the code page refuses all of it, so
         // no part of a paste is stored.
         d->setText(QStringLiteral("a\u0416"));
         return d;
       },
       {},
       {"Nothing was pasted: the text holds a character the code page lacks."}},
      {"raw bytes in the hex field",
       3,
       false,
       [&] { return rawData(std::string("\x00\xFF", 2)); },
       {0x00, 0xFF},
       {}},
      {"raw bytes in the character field", 3, true, [&] { return rawData("xy"); }, {'x', 'y'}, {}},
      {"past the page's end",
       17,
       false,
       [] {
         auto* d = new QMimeData;
         // From offset 17 of a 20-byte page there is room for 17, 18 and 19: three of the five
         // bytes are stored, and the notice counts the other two.
         d->setText(QStringLiteral("01 02 03 04 05"));
         return d;
       },
       {0x01, 0x02, 0x03},
       {"2 bytes were left out: a paste never runs past the end of the page."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old window goes before the file is written again, and the notices are emptied because
    // the scripted dialogs outlive each window.
    form.reset();
    dialogs.Notices.clear();
    Start(dir.Write("paste.bin", original));
    if (c.character) DumpKey(Qt::Key_Tab);
    for (int i = 0; i < c.rights; ++i) DumpKey(Qt::Key_Right);
    QGuiApplication::clipboard()->setMimeData(c.data());
    DumpKey(Qt::Key_V, Qt::ControlModifier);
    std::vector<std::uint8_t> expected = original;
    // The cursor's offset equals the number of Right presses, one byte each in both fields. The
    // bytes around the pasted ones are compared as well, so a paste that shifted them would show.
    std::copy(c.stored.begin(), c.stored.end(), expected.begin() + c.rights);
    const std::vector<std::uint8_t> page(form->State().PageBuffer.get(),
                                         form->State().PageBuffer.get() + 20);
    EXPECT_EQ(page, expected);
    EXPECT_EQ(dialogs.Notices, c.notices);
    EXPECT_EQ(form->State().Modified, !c.stored.empty());
  }
}

TEST_F(InPlaceTest, SelectAllTakesTheWholeFileAndCtrlAStaysAbout) {
  Start(dir.WriteCounting("data.bin", 5000));
  Key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Selected(), (TByteRun{0, 5000}));
  // Beyond the view too: the dump shows the part in view.
  EXPECT_EQ(form->Memo()->Selection(), (TByteRun{0, form->State().ViewSize}));
  EXPECT_THAT(dialogs.Notices, IsEmpty());
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Notices.size(), 1u);
  EXPECT_NE(dialogs.Notices[0].find("QUIB"), std::string::npos);
}

TEST_F(InPlaceTest, TheEditMenusNewItemsTakeTheLanguageFilesCaptions) {
  languageFile = dir.File("QUIB.LNG");
  std::vector<std::string> lines(36);
  lines[1] = "10";
  lines[2] = "0";
  // Lines 37 and 38 are Open Recent and Clear; 39 to 42 the editing items.
  for (const char* caption : {"Zuletzt", "Leeren", "Zurueck", "Wieder", "Als C-Feld", "Alles"}) {
    lines.emplace_back(caption);
  }
  {
    // The inner scope closes the stream, so the file is complete on disk before Start reads it.
    // Binary mode keeps the written line ends as they are on every platform.
    std::ofstream out(languageFile, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  Start(dir.WriteCounting("data.bin", 300));
  EXPECT_EQ(form->MenuAction(TMenuItem::miCopyAsCArray)->text(), QStringLiteral("Als C-Feld"));
  EXPECT_EQ(form->MenuAction(TMenuItem::miSelectAll)->text(), QStringLiteral("Alles"));
  EXPECT_EQ(form->MenuAction(TMenuItem::miRedo)->text(), QStringLiteral("Wieder"));
  Type(QStringLiteral("7"));
  // Only the caption comes from the language file; the description of the step is added behind it
  // and stays in English.
  EXPECT_EQ(form->MenuAction(TMenuItem::miUndo)->text(),
            QStringLiteral("Zurueck (typing, 1 byte at 00000000)"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  // With the only step undone, Undo falls back to its bare caption and the description moves over
  // to Redo.
  EXPECT_EQ(form->MenuAction(TMenuItem::miUndo)->text(), QStringLiteral("Zurueck"));
  EXPECT_EQ(form->MenuAction(TMenuItem::miRedo)->text(),
            QStringLiteral("Wieder (typing, 1 byte at 00000000)"));
}

TEST_F(InPlaceTest, TheStatusBarShowsTheCursorsByteAndOverwrite) {
  Start(dir.WriteCounting("data.bin", 300));
  EXPECT_TRUE(Label("OverwriteMark")->isVisibleTo(form.get()));
  EXPECT_EQ(Label("OverwriteMark")->text(), QStringLiteral("OVR"));
  DumpKey(Qt::Key_Down);
  DumpKey(Qt::Key_Right);
  // One line down and one byte right is index 16 + 1 = 17, hex 11, the offset shown in both bases.
  const std::uint8_t value = Counting(300)[17];
  // The value appears as two hex digits, as decimal and as eight binary digits, the first and last
  // padded with zeros so that their width stays the same.
  EXPECT_EQ(Label("ByteAtCursor")->text(),
            QStringLiteral("Cursor: Offset 00000011 = 17   Byte %1 = %2 = %3")
                .arg(QString::number(value, 16).toUpper().rightJustified(2, u'0'))
                .arg(value)
                .arg(value, 8, 2, QChar(u'0')));
  // The byte under the pointer keeps its own field.
  EXPECT_EQ(Label("ByteUnderPointer")->text(), QString());
}

}  // namespace
}  // namespace quib::test
