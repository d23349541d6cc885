// The dump's text area on its own: what a drag selects and Copy puts on the clipboard, where it
// draws its lines, the match mark and the byte under a pixel.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "app/code_page.h"
#include "app/dump_memo.h"
#include "core/conversions.h"
#include "core/dump_layout.h"

namespace quib::test {
namespace {

// Three full dump lines at 0x100; the second holds a no-break space (0xA0).
std::vector<std::string> ThreeLines() {
  std::vector<std::uint8_t> bytes(48);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x41 + i);
  bytes[20] = 0xA0;
  std::vector<std::string> lines;
  lines.reserve(3);
  for (std::int32_t line = 0; line < 3; ++line) {
    lines.push_back(
        FormatDumpLine(0x100 + 16 * line, bytes.data() + std::ptrdiff_t{16} * line, 16));
  }
  return lines;
}

class DumpMemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memo.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    memo.resize(700, 200);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    memo.SetLines(ThreeLines());
  }

  // A drag with the left button from one caret place to another.
  void Drag(TDumpCaret from, TDumpCaret to) {
    QWidget* area = memo.viewport();
    const QPoint start = memo.CaretRect(from.Line, from.Column).center();
    const QPoint end = to.Line < memo.LineCount()
                           ? memo.CaretRect(to.Line, to.Column).center()
                           : QPoint(start.x(), memo.LineTop(memo.LineCount()) + 2);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, end, area->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, end);
  }

  QImage Shown() { return memo.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRgb Base() const { return memo.palette().color(QPalette::Base).rgb(); }

  TDumpMemo memo;
};

TEST_F(DumpMemoTest, CopyPutsTheSelectedTextOnTheClipboard) {
  const struct {
    const char* name;
    TDumpCaret from;
    TDumpCaret to;
    QString copied;
  } cases[] = {
      {"within a line", {0, 10}, {0, 15}, QStringLiteral("41 42")},
      {"backwards", {0, 15}, {0, 10}, QStringLiteral("41 42")},
      // The no-break space of byte 0xA0 is copied as a blank, as text areas copy plain text.
      {"across lines", {1, 62}, {2, 8}, QStringLiteral("T VWXYZ[\\]^_` \n00000120")},
      {"to the end", {2, 75}, {3, 0}, QStringLiteral(" \n")},
  };
  for (const auto& c : cases) {
    QGuiApplication::clipboard()->clear();
    Drag(c.from, c.to);
    ASSERT_TRUE(memo.HasSelection()) << c.name;
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied) << c.name;
    EXPECT_EQ(memo.SelectedText(), c.copied) << c.name;
  }
  // A click without a drag leaves nothing selected, and Copy then leaves the clipboard alone.
  Drag({0, 12}, {0, 12});
  EXPECT_FALSE(memo.HasSelection());
  EXPECT_EQ(memo.Caret(), (TDumpCaret{0, 12}));
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" \n"));
  memo.SelectAll();
  EXPECT_EQ(memo.SelectedText(), QString(memo.Text()).replace(QChar::Nbsp, u' '));
  EXPECT_EQ(memo.SelectedText().count(u'\n'), 3);  // every line's break, the last one too
  // New lines drop the selection.
  Drag({0, 10}, {0, 15});
  memo.SetLines(ThreeLines());
  EXPECT_FALSE(memo.HasSelection());
}

TEST_F(DumpMemoTest, LinesAreDrawnInTheirOwnRowsAndNothingBelowTheLast) {
  const QImage shown = Shown();
  const auto inkIn = [&](int top, int bottom) {
    for (int y = std::max(top, 0); y < std::min(bottom, shown.height()); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) != Base()) return true;
      }
    }
    return false;
  };
  for (int line = 0; line < memo.LineCount(); ++line) {
    EXPECT_TRUE(inkIn(memo.LineTop(line), memo.LineTop(line + 1))) << "line " << line;
  }
  EXPECT_FALSE(inkIn(memo.LineTop(memo.LineCount()), shown.height()));
  EXPECT_FALSE(inkIn(0, memo.LineTop(0) - 1));
}

TEST_F(DumpMemoTest, MarkColoursTheBytesInBothFieldsOnly) {
  // A pixel at the top left of a column's cell, above any glyph's ink.
  const auto cell = [&](const QImage& image, int line, int column) {
    const QRect caret = memo.CaretRect(line, column);
    return image.pixel(caret.left() + 1, caret.top());
  };
  memo.SetMark(14, 3);  // bytes 14 and 15 of line 0, byte 0 of line 1
  QImage shown = Shown();
  for (const auto& [line, column] : std::vector<std::pair<int, int>>{
           {0, 10 + 3 * 14}, {0, 11 + 3 * 15}, {0, 59 + 14}, {0, 59 + 15}, {1, 10}, {1, 59}}) {
    EXPECT_NE(cell(shown, line, column), Base()) << line << ":" << column;
  }
  for (const auto& [line, column] : std::vector<std::pair<int, int>>{
           {0, 10 + 3 * 13}, {0, 59 + 13}, {1, 10 + 3}, {1, 60}, {0, 3}, {2, 10}}) {
    EXPECT_EQ(cell(shown, line, column), Base()) << line << ":" << column;
  }
  memo.SetMark(0, 0);
  shown = Shown();
  EXPECT_EQ(cell(shown, 0, 10 + 3 * 14), Base());
  EXPECT_EQ(cell(shown, 1, 59), Base());
}

TEST_F(DumpMemoTest, ByteAtGivesTheByteWhoseCellIsUnderThePoint) {
  const auto inCell = [&](int line, int column) {
    const QRect from = memo.CaretRect(line, column);
    const QRect to = memo.CaretRect(line, column + 1);
    return QPoint((from.left() + to.left()) / 2, from.center().y());
  };
  const struct {
    int line;
    int column;
    std::optional<TCaretByte> byte;
  } cases[] = {
      {0, 3, std::nullopt},                     // the offset
      {0, 10, TCaretByte{TDumpField::Hex, 0}},  // a digit
      {1, 11 + 3 * 7, TCaretByte{TDumpField::Hex, 23}},
      {2, 59, TCaretByte{TDumpField::Character, 32}},
      {2, 74, TCaretByte{TDumpField::Character, 47}},
      {2, 58, std::nullopt},  // between the fields
      {2, 75, std::nullopt},  // the trailing blank
  };
  for (const auto& c : cases) {
    EXPECT_EQ(memo.ByteAt(inCell(c.line, c.column)), c.byte) << c.line << ":" << c.column;
  }
  const QPoint pastTheEnd(memo.CaretRect(0, 76).left() + 20, memo.CaretRect(0, 0).center().y());
  EXPECT_EQ(memo.ByteAt(pastTheEnd), std::nullopt);
  EXPECT_EQ(memo.ByteAt(QPoint(inCell(0, 10).x(), memo.LineTop(3) + 2)), std::nullopt);
}

}  // namespace
}  // namespace quib::test
