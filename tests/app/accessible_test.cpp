// What assistive technology reads of the window through QAccessible: the dump as text with the
// cursor as its caret and the selected bytes as its selection, and a name on the dump, the scroll
// bar and every status field.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <tuple>
#include <vector>

#include "app/dump/dump_view.h"
#include "core/page/dump_layout.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

class AccessibleTest : public FormTest {
 protected:
  void DumpKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form->Memo(), static_cast<Qt::Key>(key), modifiers);
  }
};

TEST_F(AccessibleTest, TheDumpIsATextWithTheCursorAsCaretAndTheSelection) {
  Start(dir.WriteCounting("data.bin", 300), 4);
  QAccessibleInterface* dump = QAccessible::queryAccessibleInterface(form->Memo());
  ASSERT_NE(dump, nullptr);
  EXPECT_EQ(dump->role(), QAccessible::EditableText);
  EXPECT_EQ(dump->text(QAccessible::Name), QStringLiteral("Hex dump"));
  QAccessibleTextInterface* text = dump->textInterface();
  ASSERT_NE(text, nullptr);
  const QString lines = form->Memo()->Text();
  EXPECT_EQ(text->characterCount(), lines.size());
  EXPECT_EQ(text->text(0, 76), form->Memo()->LineText(0));
  const auto [lineText, lineStart, lineEnd] = [&] {
    int start = 0, end = 0;
    const QString line = text->textAtOffset(77 + 5, QAccessible::LineBoundary, &start, &end);
    return std::tuple(line, start, end);
  }();
  EXPECT_TRUE(lineText.startsWith(form->Memo()->LineText(1))) << lineText.toStdString();
  EXPECT_EQ(lineStart, 77);

  EXPECT_EQ(text->cursorPosition(), HexFieldColumn);
  DumpKey(Qt::Key_Down);
  DumpKey(Qt::Key_Right);
  // Byte 17: the second line's second byte, its first digit.
  const int caret = 77 + HexFieldColumn + 3;
  EXPECT_EQ(text->cursorPosition(), caret);
  DumpKey(Qt::Key_Tab);
  EXPECT_EQ(text->cursorPosition(), 77 + CharFieldColumn + 1);

  EXPECT_EQ(text->selectionCount(), 0);
  DumpKey(Qt::Key_Right, Qt::ShiftModifier);
  DumpKey(Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(text->selectionCount(), 1);
  int start = 0, end = 0;
  text->selection(0, &start, &end);
  // Bytes 17 and 18 in the character field, where the cursor is (now on byte 19).
  EXPECT_EQ(start, 77 + CharFieldColumn + 1);
  EXPECT_EQ(end, 77 + CharFieldColumn + 3);
  EXPECT_EQ(text->text(start, end), form->Memo()->LineText(1).mid(CharFieldColumn + 1, 2));

  // The character under a point leads back to its offset.
  const QRect rect = text->characterRect(caret);
  EXPECT_GT(rect.width(), 0);
  EXPECT_EQ(text->offsetAtPoint(rect.topLeft() + QPoint(1, rect.height() / 2)), caret);
}

TEST_F(AccessibleTest, TheScrollBarAndEveryStatusFieldHaveANameEvenWhenEmpty) {
  Start(dir.WriteCounting("data.bin", 300));
  std::vector<QWidget*> named = {form->ScrollBar()};
  for (QLabel* label : form->StatusBar()->findChildren<QLabel*>()) named.push_back(label);
  for (QProgressBar* bar : form->StatusBar()->findChildren<QProgressBar*>()) {
    named.push_back(bar);
  }
  ASSERT_GE(named.size(), 7u);
  for (QWidget* widget : named) {
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
  }
}

// Each status field gives a screen reader its text, as its value and through a text
// interface, beside its name, in the role of a status bar. (The text update each change sends is
// heard over AT-SPI in tests/desktop/accessibility_test.sh: offscreen, Qt knows of no assistive
// technology and sends none.)
TEST_F(AccessibleTest, TheStatusFieldsGiveTheirTexts) {
  Start(dir.WriteCounting("data.bin", 300));
  DumpKey(Qt::Key_Right, Qt::ShiftModifier);  // a selection: its field shows
  int withText = 0;
  for (QLabel* label : form->StatusBar()->findChildren<QLabel*>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->role(), QAccessible::StatusBar);  // read as a status line
    EXPECT_EQ(field->text(QAccessible::Value), label->text());
    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), label->text().size());
    EXPECT_EQ(text->text(0, text->characterCount()), label->text());
    withText += label->text().isEmpty() ? 0 : 1;
  }
  EXPECT_GE(withText, 3);  // the cursor's byte, the selection, OVR at least
  auto* cursor = form->StatusBar()->findChild<QLabel*>(QStringLiteral("ByteAtCursor"));
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(cursor)->text(QAccessible::Value).toStdString(),
            "Cursor: Offset 00000001 = 1   Byte 0A = 10 = 00001010");
}

}  // namespace
}  // namespace quib::test
