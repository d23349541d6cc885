// The dump's text area on its own: what a drag selects and Copy puts on the clipboard, where it
// draws its lines, the match mark and the byte under a pixel.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QRawFont>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <climits>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/dump/dump_view.h"
#include "app/dump/mark_colours.h"
#include "app/platform/code_page.h"
#include "core/page/dump_layout.h"
#include "core/text/conversions.h"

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

// A drag with the left button from one caret place to another.
void DragOn(TGlyphTextArea& view, TDumpCaret from, TDumpCaret to) {
  QWidget* area = view.viewport();
  const QPoint start = view.CaretRect(from.Line, from.Column).center();
  const QPoint end = to.Line < view.LineCount()
                         ? view.CaretRect(to.Line, to.Column).center()
                         : QPoint(start.x(), view.LineTop(view.LineCount()) + 2);
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, start);
  QMouseEvent move(QEvent::MouseMove, end, area->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(area, &move);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, end);
}

class DumpViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    view.resize(700, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.SetLines(ThreeLines());
  }

  void Drag(TDumpCaret from, TDumpCaret to) { DragOn(view, from, to); }

  QImage Shown() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRgb Base() const { return view.palette().color(QPalette::Base).rgb(); }

  TDumpView view;
};

TEST_F(DumpViewTest, ADragReachesWholeBytesAndAClickIsOnlyAClickWithoutOne) {
  QSignalSpy pressed(&view, &TDumpView::BytePressed);
  QSignalSpy dragged(&view, &TDumpView::ByteDragged);
  QSignalSpy clicked(&view, &TDumpView::ByteClicked);
  // From the second digit of byte 3 over the blank after byte 6 to the character of byte 2 of
  // line 1: bytes, never a digit or a blank of their own.
  Drag({0, 10 + 3 * 3 + 1}, {0, 10 + 3 * 6 + 2});
  ASSERT_EQ(pressed.size(), 1);
  EXPECT_EQ(pressed[0][0].value<TCaretByte>(), (TCaretByte{TDumpField::Hex, 3}));
  EXPECT_FALSE(pressed[0][1].toBool());
  ASSERT_EQ(dragged.size(), 1);
  EXPECT_EQ(dragged[0][0].value<TCaretByte>(), (TCaretByte{TDumpField::Hex, 6}));
  EXPECT_EQ(clicked.size(), 0);
  Drag({1, 59 + 2}, {1, 59 + 2});
  ASSERT_EQ(clicked.size(), 1);
  EXPECT_EQ(clicked[0][0].value<TCaretByte>(), (TCaretByte{TDumpField::Character, 18}));
  EXPECT_EQ(dragged.size(), 1);
  // A drag that starts on an offset reaches nothing.
  Drag({0, 2}, {0, 20});
  EXPECT_EQ(pressed.size(), 2);
  EXPECT_EQ(dragged.size(), 1);
}

TEST_F(DumpViewTest, KeysBecomeTheirRequests) {
  QSignalSpy cursor(&view, &TDumpView::CursorKey);
  QSignalSpy scroll(&view, &TDumpView::ScrollKey);
  QSignalSpy field(&view, &TDumpView::FieldSwitchRequested);
  QSignalSpy typed(&view, &TDumpView::Typed);
  QSignalSpy copy(&view, &TDumpView::CopyRequested);
  QSignalSpy paste(&view, &TDumpView::PasteRequested);
  QSignalSpy clear(&view, &TDumpView::SelectionClearRequested);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::optional<TCursorMove> move;
    std::optional<QAbstractSlider::SliderAction> action;
  } moves[] = {
      {Qt::Key_Left, Qt::NoModifier, TCursorMove::Left, {}},
      {Qt::Key_Right, Qt::ShiftModifier, TCursorMove::Right, {}},
      {Qt::Key_Up, Qt::NoModifier, TCursorMove::Up, {}},
      {Qt::Key_Down, Qt::ShiftModifier, TCursorMove::Down, {}},
      {Qt::Key_Home, Qt::NoModifier, TCursorMove::LineStart, {}},
      {Qt::Key_End, Qt::ShiftModifier, TCursorMove::LineEnd, {}},
      {Qt::Key_PageUp, Qt::NoModifier, {}, QAbstractSlider::SliderPageStepSub},
      {Qt::Key_PageDown, Qt::ShiftModifier, {}, QAbstractSlider::SliderPageStepAdd},
      {Qt::Key_Home, Qt::ControlModifier, {}, QAbstractSlider::SliderToMinimum},
      {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, {}, QAbstractSlider::SliderToMaximum},
  };
  for (const auto& m : moves) {
    cursor.clear();
    scroll.clear();
    QTest::keyClick(&view, m.key, m.modifiers);
    const bool extend = (m.modifiers & Qt::ShiftModifier) != 0;
    if (m.move) {
      ASSERT_EQ(cursor.size(), 1) << m.key;
      EXPECT_EQ(cursor[0][0].value<TCursorMove>(), *m.move) << m.key;
      EXPECT_EQ(cursor[0][1].toBool(), extend) << m.key;
      EXPECT_EQ(scroll.size(), 0) << m.key;
    } else {
      ASSERT_EQ(scroll.size(), 1) << m.key;
      EXPECT_EQ(scroll[0][0].value<QAbstractSlider::SliderAction>(), *m.action) << m.key;
      EXPECT_EQ(scroll[0][1].toBool(), extend) << m.key;
      EXPECT_EQ(cursor.size(), 0) << m.key;
    }
  }
  QTest::keyClick(&view, Qt::Key_Tab);
  QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(field.size(), 2);
  EXPECT_TRUE(view.hasFocus());  // Tab moved the cursor, not the focus
  QTest::keyClicks(&view, QStringLiteral("4a"));
  QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00e9"));
  QCoreApplication::sendEvent(&view, &accented);
  ASSERT_EQ(typed.size(), 3);
  EXPECT_EQ(typed[2][0].toString(), QStringLiteral("\u00e9"));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_EQ(copy.size(), 1);
  EXPECT_EQ(paste.size(), 1);
  EXPECT_EQ(clear.size(), 1);
  EXPECT_EQ(typed.size(), 3);  // none of those typed anything
}

TEST_F(DumpViewTest, LinesAreDrawnInTheirOwnRowsAndNothingBelowTheLast) {
  const QImage shown = Shown();
  const auto inkIn = [&](int top, int bottom) {
    for (int y = std::max(top, 0); y < std::min(bottom, shown.height()); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) != Base()) return true;
      }
    }
    return false;
  };
  for (int line = 0; line < view.LineCount(); ++line) {
    EXPECT_TRUE(inkIn(view.LineTop(line), view.LineTop(line + 1))) << "line " << line;
  }
  EXPECT_FALSE(inkIn(view.LineTop(view.LineCount()), shown.height()));
  EXPECT_FALSE(inkIn(0, view.LineTop(0) - 1));
}

TEST_F(DumpViewTest, MarkColoursTheBytesInBothFieldsOnly) {
  // A pixel at the top left of a column's cell, above any glyph's ink.
  const auto cell = [&](const QImage& image, int line, int column) {
    const QRect caret = view.CaretRect(line, column);
    return image.pixel(caret.left() + 1, caret.top());
  };
  view.SetMark(14, 3);  // bytes 14 and 15 of line 0, byte 0 of line 1
  QImage shown = Shown();
  for (const auto& [line, column] : std::vector<std::pair<int, int>>{
           {0, 10 + 3 * 14}, {0, 11 + 3 * 15}, {0, 59 + 14}, {0, 59 + 15}, {1, 10}, {1, 59}}) {
    EXPECT_NE(cell(shown, line, column), Base()) << line << ":" << column;
  }
  for (const auto& [line, column] : std::vector<std::pair<int, int>>{
           {0, 10 + 3 * 13}, {0, 59 + 13}, {1, 10 + 3}, {1, 60}, {0, 3}, {2, 10}}) {
    EXPECT_EQ(cell(shown, line, column), Base()) << line << ":" << column;
  }
  view.SetMark(0, 0);
  shown = Shown();
  EXPECT_EQ(cell(shown, 0, 10 + 3 * 14), Base());
  EXPECT_EQ(cell(shown, 1, 59), Base());
}

TEST_F(DumpViewTest, ByteAtGivesTheByteWhoseCellIsUnderThePoint) {
  const auto inCell = [&](int line, int column) {
    const QRect from = view.CaretRect(line, column);
    const QRect to = view.CaretRect(line, column + 1);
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
    EXPECT_EQ(view.ByteAt(inCell(c.line, c.column)), c.byte) << c.line << ":" << c.column;
  }
  const QPoint pastTheEnd(view.CaretRect(0, 76).left() + 20, view.CaretRect(0, 0).center().y());
  EXPECT_EQ(view.ByteAt(pastTheEnd), std::nullopt);
  EXPECT_EQ(view.ByteAt(QPoint(inCell(0, 10).x(), view.LineTop(3) + 2)), std::nullopt);
}

// --- the painted dump against plain text drawing ---

struct TPaintCase {
  QString family;
  int points;
  qreal scale;
  bool dark;
};

void PrintTo(const TPaintCase& tested, std::ostream* out) {
  *out << tested.family.toStdString() << ' ' << tested.points << "pt x" << tested.scale
       << (tested.dark ? " dark" : " light");
}

// Every family the Font dialog offers, in a small and a large size, at three scales, in a light
// and a dark palette.
std::vector<TPaintCase> PaintCases() {
  std::vector<TPaintCase> cases;
  for (const QString& family : QFontDatabase::families()) {
    for (const int points : {7, 13}) {
      for (const qreal scale : {1.0, 1.5, 2.0}) {
        for (const bool dark : {false, true}) cases.push_back({family, points, scale, dark});
      }
    }
  }
  return cases;
}

// Every byte value once, in the character field of 16 lines.
std::vector<std::string> EveryByteLines() {
  std::vector<std::uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  std::vector<std::string> lines;
  lines.reserve(16);
  for (std::int32_t line = 0; line < 16; ++line) {
    lines.push_back(
        FormatDumpLine(0x1000 + 16 * line, bytes.data() + std::ptrdiff_t{16} * line, 16));
  }
  return lines;
}

// The ways a paint reaches pixels: straight into a raster image whose pixels the cells are, or
// through the view's frame for any other device.
enum class TDevice { Image, PremultipliedImage, UnpremultipliedImage, Picture };

struct TDeviceCase {
  const char* name;
  TDevice device;
  bool direct;  // the view writes the image's pixels itself
};

constexpr TDeviceCase Devices[] = {
    {"RGB32 image", TDevice::Image, true},
    {"premultiplied image", TDevice::PremultipliedImage, true},
    {"unpremultiplied image", TDevice::UnpremultipliedImage, false},
    {"picture", TDevice::Picture, false},
};

// A picture records the paint in pixels of its own, a ratio of 1.
bool Renders(const TDeviceCase& device, qreal scale) {
  return device.device != TDevice::Picture || scale == 1;
}

constexpr QRgb Sentinel = 0xFFFF00FFu;

// An image of `size` pixels at `scale` filled with the sentinel: what no paint writes.
QImage SentinelImage(QSize size, qreal scale, QImage::Format format = QImage::Format_RGB32) {
  QImage image(size * scale, format);
  image.setDevicePixelRatio(scale);
  image.fill(Sentinel);
  return image;
}

// The viewport painted whole through `device` at `scale`, over the sentinel and without a
// background of Qt's, as an RGB32 image of device pixels; fails the test when the paint did not
// go the device's way.
QImage RenderedThrough(TGlyphTextArea& view, const TDeviceCase& device, qreal scale) {
  constexpr QWidget::RenderFlags Alone = QWidget::DrawChildren;
  const QSize size = view.viewport()->size();
  const int before = view.DirectPaints();
  QImage image;
  if (device.device == TDevice::Picture) {
    QPicture picture;
    view.viewport()->render(&picture, QPoint(), QRegion(), Alone);
    image = SentinelImage(size, scale);
    QPainter painter(&image);
    painter.drawPicture(0, 0, picture);
  } else {
    const QImage::Format format = device.device == TDevice::Image ? QImage::Format_RGB32
                                  : device.device == TDevice::PremultipliedImage
                                      ? QImage::Format_ARGB32_Premultiplied
                                      : QImage::Format_ARGB32;
    image = SentinelImage(size, scale, format);
    view.viewport()->render(&image, QPoint(), QRegion(), Alone);
  }
  EXPECT_EQ(view.DirectPaints() - before, device.direct ? 1 : 0) << device.name;
  image.setDevicePixelRatio(1);
  return image.convertToFormat(QImage::Format_RGB32);
}

// The dump as plain text drawing makes it: each cell's background, then every glyph blended over
// it at the view's own glyph origins.
QImage ReferenceRendering(const TDumpView& view, qreal scale,
                          const std::function<TCellShade(int, int)>& shadeOf) {
  QImage image(view.viewport()->size() * scale, QImage::Format_RGB32);
  image.fill(view.ShadeBackground(TCellShade::Plain));
  const TDumpGlyphs& glyphs = view.Glyphs();
  std::vector<QRawFont> fonts;
  for (QRawFont font : glyphs.Fonts()) {
    font.setPixelSize(font.pixelSize() * scale);
    fonts.push_back(font);
  }
  QPainter painter(&image);
  const int space = std::max(1, qRound(glyphs.Of(' ').Advance * scale));
  for (int line = 0; line < view.LineCount(); ++line) {
    const std::string text = view.LineText(line).toStdString();
    const int top = qRound(view.LineTop(line) * scale);
    const int bottom = qRound(view.LineTop(line + 1) * scale);
    const auto columns = static_cast<int>(view.LineText(line).size());
    for (int column = 0; column <= columns; ++column) {
      const int left = view.GlyphOrigin(line, column, scale).x();
      const int right =
          column < columns ? view.GlyphOrigin(line, column + 1, scale).x() : left + space;
      painter.fillRect(QRect(left, top, right - left, bottom - top),
                       view.ShadeBackground(shadeOf(line, column)));
    }
    // The cursor's frame around its cells, two rings drawn over their fill, under the glyph.
    int frameLeft = INT_MAX;
    int frameRight = INT_MIN;
    for (int column = 0; column < columns; ++column) {
      if (shadeOf(line, column) != TCellShade::CursorOnSelection) continue;
      frameLeft = std::min(frameLeft, view.GlyphOrigin(line, column, scale).x());
      frameRight = std::max(frameRight, view.GlyphOrigin(line, column + 1, scale).x());
    }
    if (frameLeft < frameRight) {
      const TCursorFrame frame = CursorFrameColours(view.palette());
      const int ring = TGlyphTextArea::FrameRing(scale);
      const QRect outer(QPoint(frameLeft, top), QPoint(frameRight - 1, bottom - 1));
      const QRect inner = outer.adjusted(ring, ring, -ring, -ring);
      for (const auto& [rect, colour] :
           {std::pair(outer, frame.Outer), std::pair(inner, frame.Inner)}) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), ring), colour);
        painter.fillRect(QRect(rect.left(), rect.bottom() - ring + 1, rect.width(), ring), colour);
        painter.fillRect(QRect(rect.left(), rect.top(), ring, rect.height()), colour);
        painter.fillRect(QRect(rect.right() - ring + 1, rect.top(), ring, rect.height()), colour);
      }
    }
  }
  for (int line = 0; line < view.LineCount(); ++line) {
    const QByteArray text = view.LineText(line).toLatin1();
    for (int column = 0; column < view.LineText(line).size(); ++column) {
      const auto byte = CodePageByte(view.LineText(line)[column].unicode());
      const TDumpGlyphs::TGlyph& glyph = glyphs.Of(byte);
      if (glyph.Font < 0) continue;
      QGlyphRun run;
      run.setRawFont(fonts[std::size_t(glyph.Font)]);
      run.setGlyphIndexes({glyph.Index});
      run.setPositions({QPointF(view.GlyphOrigin(line, column, scale))});
      painter.setPen(view.ShadeText(shadeOf(line, column)));
      painter.drawGlyphRun(QPointF(0, 0), run);
    }
  }
  return image;
}

// The view painted at the case's scale against the reference rendering; fails the test with the
// case's name where they differ by more than a grey level.
void ExpectPaintedAsPlainText(const TPaintCase& c) {
  std::ostringstream name;
  PrintTo(c, &name);
  SCOPED_TRACE(name.str());
  TDumpView view;
  view.setFont(QFont(c.family, c.points));
  if (c.dark) {
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xE8, 0xE8, 0xE0));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0x6F, 0xB0));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    view.setPalette(dark);
  }
  const QFontMetrics metrics(view.font());
  view.resize(80 * metrics.maxWidth() + 40, 16 * metrics.height() * 2 + 40);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.SetLines(EveryByteLines());
  view.SetMark(20, 30);  // from byte 4 of line 1 to byte 1 of line 3
  // Selected: byte 6 of line 5 to byte 5 of line 7, over both fields; the cursor inside it, in
  // the character field, and a second view's cursor would stand in the hex field alike.
  view.SetSelection(86, 32);
  view.SetCursor(TByteCursor{100, c.dark ? TDumpField::Hex : TDumpField::Character, false});

  // Where bytes [first, first + count) show on `line`: their digits and the blanks between
  // them in the hex field, their characters in the other.
  enum class TIn { None, Hex, Character };
  const auto inRun = [](int line, int column, std::int32_t first, std::int32_t count) {
    const std::int32_t last = first + count - 1;
    if (column >= 59 && column < 75) {
      const std::int32_t index = 16 * line + column - 59;
      return index >= first && index <= last ? TIn::Character : TIn::None;
    }
    if (column < 10 || column >= 57) return TIn::None;
    const std::int32_t index = 16 * line + (column - 10) / 3;
    const bool blank = (column - 10) % 3 == 2;
    return index >= first && (blank ? index < last : index <= last) ? TIn::Hex : TIn::None;
  };
  const auto shadeOf = [&](int line, int column) {
    const TByteCursor cursor = *view.Cursor();
    TCellShade fill = TCellShade::Plain;
    if (inRun(line, column, 86, 32) != TIn::None) {
      fill = TCellShade::Selection;
    } else if (inRun(line, column, 20, 30) != TIn::None) {
      fill = TCellShade::Mark;
    }
    if (const TIn in = inRun(line, column, cursor.Index, 1); in != TIn::None) {
      const bool own = (in == TIn::Hex) == (cursor.Field == TDumpField::Hex);
      // The cursor inside the selection: its frame over the selection's fill.
      return own ? TCellShade::CursorOnSelection : TCellShade::CursorEcho;
    }
    return fill;
  };

  QImage painted(view.viewport()->size() * c.scale, QImage::Format_RGB32);
  painted.setDevicePixelRatio(c.scale);
  const int direct = view.DirectPaints();
  view.viewport()->render(&painted);
  EXPECT_EQ(view.DirectPaints(), direct + 1);  // straight into the image
  painted.setDevicePixelRatio(1);
  const QImage reference = ReferenceRendering(view, c.scale, shadeOf);
  ASSERT_EQ(painted.size(), reference.size());
  int differing = 0;
  int worst = 0;
  for (int y = 0; y < painted.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    for (int x = 0; x < painted.width(); ++x) {
      if (a[x] == b[x]) continue;
      const int d =
          std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                    std::abs(qBlue(a[x]) - qBlue(b[x]))});
      worst = std::max(worst, d);
      if (d > 1) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "pixels more than a grey level apart; the worst by " << worst;
  // Every byte value shows: each character cell with a visible character holds ink.
  for (int byte = 0; byte < 256; ++byte) {
    const int line = byte / 16;
    const int column = 59 + byte % 16;
    const QChar shown = view.LineText(line)[column];
    const QRgb ground = view.ShadeBackground(shadeOf(line, column)).rgb();
    const int left = view.GlyphOrigin(line, column, c.scale).x();
    const int right = view.GlyphOrigin(line, column + 1, c.scale).x();
    int ink = 0;
    for (int y = qRound(view.LineTop(line) * c.scale); y < qRound(view.LineTop(line + 1) * c.scale);
         ++y) {
      for (int x = left; x < right; ++x) ink += painted.pixel(x, y) != ground ? 1 : 0;
    }
    // A blank's cell may hold ink of a neighbour that reaches into it. A glyph of a symbol font
    // may lie wholly outside its cell (Standard Symbols PS's radical extender above the line):
    // it still has ink of its own.
    if (shown.isSpace()) continue;
    const TDumpGlyphs::TGlyph& glyph = view.Glyphs().Of(CodePageByte(shown.unicode()));
    ASSERT_GE(glyph.Font, 0) << "byte " << byte;
    const QRectF box =
        view.Glyphs()
            .Fonts()[std::size_t(glyph.Font)]
            .boundingRect(glyph.Index)
            .translated(view.ColumnX(line, column), view.LineTop(line) + view.Glyphs().Ascent());
    EXPECT_FALSE(box.isEmpty()) << "byte " << byte;
    const QRectF cell(QPointF(view.ColumnX(line, column), view.LineTop(line)),
                      QPointF(view.ColumnX(line, column + 1), view.LineTop(line + 1)));
    if (box.intersects(cell)) {
      EXPECT_GT(ink, 0) << "byte " << byte;
    }
  }
}

// What a view shows after a series of changes, each painted through the devices of `series` in
// turn, against a view that paints the end state at once: the lines the frame keeps from one
// paint to the next, and those it missed while paints went straight to their devices, must not
// keep stale pixels. Printable ASCII bytes draw inside their cells in the fonts at hand; other
// bytes (accented capitals) reach above the line in some, which takes the other way of painting.
void ExpectNothingStale(const std::vector<std::uint8_t>& bytes,
                        const std::vector<TDeviceCase>& series) {
  const auto linesFrom = [&](int first, int count) {
    std::vector<std::string> lines;
    for (int line = first; line < first + count; ++line) {
      const auto from = static_cast<std::size_t>(16 * line) % (bytes.size() - 16);
      lines.push_back(FormatDumpLine(TFileOffset{16} * line, bytes.data() + from, 16));
    }
    return lines;
  };
  std::size_t step = 0;
  const auto rendered = [&](TDumpView& view) {
    return RenderedThrough(view, series[step++ % series.size()], 1);
  };
  TDumpView stepped;
  TDumpView fresh;
  for (TDumpView* view : {&stepped, &fresh}) {
    view->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    view->resize(700, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  }
  stepped.SetLines(linesFrom(0, 12));
  rendered(stepped);
  stepped.SetMark(40, 20);
  rendered(stepped);
  stepped.SetSelection(0, 12 * 16);
  rendered(stepped);
  std::vector<std::string> shorter = linesFrom(0, 12);
  shorter.resize(5);
  shorter[2] = FormatDumpLine(0x20, bytes.data() + 30, 7);  // a short line among kept ones
  // The selection goes with the lines, painted together.
  stepped.SetSelection(0, 0);
  stepped.SetLines(shorter);
  rendered(stepped);
  stepped.SetMark(3, 2);
  fresh.SetLines(shorter);
  fresh.SetMark(3, 2);
  // The end through every device, the fresh view through the same one.
  for (const TDeviceCase& device : Devices) {
    SCOPED_TRACE(device.name);
    EXPECT_TRUE(RenderedThrough(stepped, device, 1) == RenderedThrough(fresh, device, 1));
  }
}

// What a view shows after a series of changes, each painted, against a view that paints the
// end state at once: the lines kept from one paint to the next must not keep stale pixels.
TEST(DumpPaintTest, PaintingOnlyTheChangedLinesLeavesNothingStale) {
  std::vector<std::uint8_t> printable(0x7F - 0x20);
  std::iota(printable.begin(), printable.end(), std::uint8_t{0x20});
  std::vector<std::uint8_t> every(256);
  std::iota(every.begin(), every.end(), std::uint8_t{0});
  const struct {
    const char* name;
    std::vector<TDeviceCase> series;
  } serieses[] = {
      {"through the frame", {Devices[2]}},
      {"straight", {Devices[0]}},
      {"by turns", {Devices[0], Devices[3], Devices[1], Devices[2]}},
  };
  for (const auto* bytes : {&printable, &every}) {
    for (const auto& s : serieses) {
      SCOPED_TRACE(std::string(bytes == &every ? "every byte value " : "printable ASCII ") +
                   s.name);
      ExpectNothingStale(*bytes, s.series);
    }
  }
}

// Random bytes hold glyphs that reach out of their cells: a change next to them repaints only
// the rows around it, and what the screen then shows must be what a view that paints the new
// lines whole shows. Each row in turn takes the bytes of another, so that rows gain and lose such
// glyphs and change beside rows that keep them; in every font at hand, small and large.
void ExpectRepaintsAsWhole(const QFont& font, qreal scale) {
  constexpr int Rows = 12;
  std::mt19937 random(15);
  std::vector<std::uint8_t> bytes(std::size_t{16} * Rows);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  const auto linesOf = [](const std::vector<std::uint8_t>& from) {
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < from.size() / 16; ++line) {
      lines.push_back(
          FormatDumpLine(static_cast<std::int32_t>(16 * line), from.data() + 16 * line, 16));
    }
    return lines;
  };
  // At every ratio an image rendered whole from the view's frame, whose rows are kept; at the
  // screen's also the view's pixels as the screen holds them, painted straight into its backing
  // store: only what was repainted is new.
  const auto shownBy = [scale](TDumpView& view) {
    std::vector<QImage> images{RenderedThrough(view, Devices[2], scale)};
    if (scale == 1) {
      const int direct = view.DirectPaints();
      QCoreApplication::processEvents();
      EXPECT_GT(view.DirectPaints(), direct);
      images.push_back(
          view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32));
    }
    return images;
  };
  TDumpView stepped;
  TDumpView fresh;
  for (TDumpView* view : {&stepped, &fresh}) {
    view->setFont(font);
    view->resize(900, 400);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  }
  stepped.SetLines(linesOf(bytes));
  std::vector<QImage> shown = shownBy(stepped);
  for (int row = 0; row < Rows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const auto other = static_cast<std::ptrdiff_t>(16 * ((row + 5) % Rows));
    std::copy_n(bytes.begin() + other, 16, bytes.begin() + std::ptrdiff_t{16} * row);
    bytes[std::size_t{16} * static_cast<std::size_t>(row)] ^=
        0x5A;  // differs from the row it came from
    stepped.SetLines(linesOf(bytes));
    const std::vector<QImage> before = shown;
    shown = shownBy(stepped);
    fresh.SetLines(linesOf(bytes));
    for (std::size_t i = 0; i < shown.size(); ++i) {
      ASSERT_FALSE(before[i] == shown[i]) << i;  // the change shows
    }
    ASSERT_TRUE(shown == shownBy(fresh));
  }
}

TEST(DumpPaintTest, RepaintingNextToReachingGlyphsMatchesAWholePaint) {
  for (const QString& family : QFontDatabase::families()) {
    for (const int points : {7, 13}) {
      for (const qreal scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(family.toStdString() + " " + std::to_string(points) + " points at " +
                     std::to_string(scale));
        ExpectRepaintsAsWhole(QFont(family, points), scale);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// A dump of every byte value with a mark, a selection and the cursor, in `font`.
void ShowEveryByte(TDumpView& view, const QFont& font, QSize size) {
  view.setFont(font);
  view.resize(size);
  view.show();
  if (view.isWindow()) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  view.SetLines(EveryByteLines());
  view.SetMark(20, 30);
  view.SetSelection(86, 32);
  view.SetCursor(TByteCursor{100, TDumpField::Character, false});
}

// Checks `image` (device pixels at `scale`) against a paint of `region` (pixels of `logical`
// size): each pixel wholly inside holds what `whole` holds `at` it (or, without `whole`, anything
// but the sentinel), each pixel the region does not touch still holds the sentinel. A pixel the
// region covers in part may hold either.
void ExpectPaintedOnlyIn(const QImage& image, const QRegion& region, QSize logical, qreal scale,
                         const QImage* whole = nullptr, QPoint at = QPoint()) {
  QImage mask(logical, QImage::Format_Grayscale8);
  mask.fill(0);
  {
    QPainter painter(&mask);
    for (const QRect& rect : region) painter.fillRect(rect, Qt::white);
  }
  int wrongInside = 0;
  int wrongOutside = 0;
  for (int y = 0; y < image.height(); ++y) {
    const int top = qFloor(y / scale);
    const int bottom = std::min(qCeil((y + 1) / scale), logical.height());
    for (int x = 0; x < image.width(); ++x) {
      const int left = qFloor(x / scale);
      const int right = std::min(qCeil((x + 1) / scale), logical.width());
      int covered = 0;
      for (int ly = top; ly < bottom; ++ly) {
        for (int lx = left; lx < right; ++lx) covered += mask.constScanLine(ly)[lx] != 0 ? 1 : 0;
      }
      const QRgb pixel = image.pixel(x, y);
      if (covered == 0) {
        wrongOutside += pixel != Sentinel ? 1 : 0;
      } else if (covered == (bottom - top) * (right - left)) {
        const bool expected =
            whole ? pixel == whole->pixel(x - at.x(), y - at.y()) : pixel != Sentinel;
        wrongInside += expected ? 0 : 1;
      }
    }
  }
  EXPECT_EQ(wrongOutside, 0) << "pixels written outside the region";
  EXPECT_EQ(wrongInside, 0) << "pixels inside the region not as a whole paint";
}

// Every device shows the same pixels, whichever way the paint went.
TEST(DumpPaintTest, EveryDeviceShowsTheSamePixels) {
  for (const QString& family : QFontDatabase::families()) {
    for (const int points : {7, 13}) {
      TDumpView view;
      ShowEveryByte(view, QFont(family, points), QSize(900, 420));
      for (const qreal scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(family.toStdString() + " " + std::to_string(points) + " points at " +
                     std::to_string(scale));
        const QImage straight = RenderedThrough(view, Devices[0], scale);
        for (const TDeviceCase& device : Devices) {
          if (!Renders(device, scale)) continue;
          EXPECT_TRUE(RenderedThrough(view, device, scale) == straight) << device.name;
        }
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Qt asks for any part of the viewport: a paint of a region writes all of it as a whole paint
// would, and nothing else, straight into the image.
TEST(DumpPaintTest, APaintOfARegionWritesItAndNothingElse) {
  for (const QString& family : QFontDatabase::families()) {
    TDumpView view;
    ShowEveryByte(view, QFont(family, 13), QSize(700, 420));
    const QSize logical = view.viewport()->size();
    const int pitch = view.LineTop(1) - view.LineTop(0);
    const struct {
      const char* name;
      QRegion region;
    } cases[] = {
        {"a changed row", QRect(0, view.LineTop(3), logical.width(), pitch)},
        {"a rectangle in the middle", QRect(37, 23, 101, 45)},
        {"two apart", QRegion(5, 3, 60, 9) + QRegion(250, 70, 33, 41)},
        {"the right edge", QRect(logical.width() - 13, 0, 13, logical.height())},
        {"a column of one pixel", QRect(201, 0, 1, logical.height())},
        {"below the lines", QRect(0, view.LineTop(view.LineCount()) + 1, logical.width(), 7)},
        {"the left margin", QRect(0, 0, 3, logical.height())},
    };
    for (const qreal scale : {1.0, 1.5, 2.0}) {
      const QImage whole = RenderedThrough(view, Devices[0], scale);
      for (const auto& c : cases) {
        SCOPED_TRACE(family.toStdString() + " at " + std::to_string(scale) + ": " + c.name);
        QImage image = SentinelImage(logical, scale);
        const int direct = view.DirectPaints();
        // At the region's own place, so that the image's pixels are the viewport's.
        view.viewport()->render(&image, c.region.boundingRect().topLeft(), c.region,
                                QWidget::DrawChildren);
        EXPECT_EQ(view.DirectPaints(), direct + 1);
        image.setDevicePixelRatio(1);
        ExpectPaintedOnlyIn(image, c.region, logical, scale, &whole);
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
}

// The viewport's neighbours in the window are other widgets' pixels: a paint of the view inside
// another widget leaves every pixel around the viewport as it was, when the lines reach past its
// right edge and when they end short of it, at a whole and a fractional ratio.
TEST(DumpPaintTest, NothingIsWrittenOutsideTheViewport) {
  const struct {
    const char* name;
    QPoint place;
    QSize size;
    bool straightAtFractions;  // the viewport starts on a whole device pixel at 1.5 too
  } cases[] = {
      {"cut at the right edge", QPoint(10, 6), QSize(301, 151), true},
      {"short of the right edge", QPoint(10, 6), QSize(900, 120), true},
      {"between device pixels", QPoint(7, 5), QSize(301, 151), false},
  };
  for (const auto& c : cases) {
    QWidget parent;
    parent.resize(c.size + QSize(40, 30));
    auto* view = new TDumpView(&parent);
    view->setFrameShape(QFrame::NoFrame);
    view->move(c.place);
    ShowEveryByte(*view, QFont(QStringLiteral("DejaVu Sans Mono"), 13), c.size);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QRect viewport(view->viewport()->mapTo(&parent, QPoint(0, 0)), view->viewport()->size());
    for (const qreal scale : {1.0, 1.5}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
      const bool straight = scale == 1 || c.straightAtFractions;
      const QImage alone = RenderedThrough(*view, Devices[0], scale);
      QImage image = SentinelImage(parent.size(), scale);
      const int direct = view->DirectPaints();
      parent.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
      EXPECT_EQ(view->DirectPaints(), direct + (straight ? 1 : 0));
      image.setDevicePixelRatio(1);
      ExpectPaintedOnlyIn(image, viewport, parent.size(), scale, straight ? &alone : nullptr,
                          viewport.topLeft() * scale);
    }
  }
}

TEST(DumpPaintTest, PaintsWhatPlainTextDrawingPaints) {
  for (const TPaintCase& c : PaintCases()) {
    ExpectPaintedAsPlainText(c);
    if (::testing::Test::HasFailure()) break;  // one case's images tell enough
  }
}

}  // namespace
}  // namespace quib::test
