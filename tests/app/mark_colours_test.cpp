// The dump's own colours: the match mark's and the selection's fills from the palette's
// highlight, standing out from the dump's background by at least 4.5:1 and from each other by
// 3:1, with text that reads on them, and the cursor's two-tone frame, one ring of which stands
// out from every fill it can lie on; measured in light, dark and high-contrast palettes, and as
// painted.
#include "app/dump/mark_colours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "app/dump/dump_view.h"
#include "app/dump/glyph_text_area.h"
#include "core/page/dump_layout.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

QPalette Dark() {
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
  dark.setColor(QPalette::Highlight, QColor(0x3D, 0x6F, 0xB0));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  return dark;
}

QPalette Light() {
  QPalette light;
  light.setColor(QPalette::Base, Qt::white);
  light.setColor(QPalette::Text, Qt::black);
  light.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));  // Fusion's, 3.7:1 on white
  light.setColor(QPalette::HighlightedText, Qt::white);
  return light;
}

TEST(ContrastRatioTest, KnownPairs) {
  EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0);
  EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

TEST(MarkColoursTest, StandOutFromTheBackgroundInALightAndADarkPalette) {
  const struct {
    const char* name;
    QPalette palette;
  } cases[] = {
      {"light", Light()},
      {"dark", Dark()},
      {"the application's own", QApplication::style()->standardPalette()},
      {"a grey background",
       [] {
         QPalette grey = Light();
         grey.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
         return grey;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TMarkColours mark = MarkColours(c.palette);
    const QColor base = c.palette.color(QPalette::Base);
    const double fillContrast = ContrastRatio(mark.Fill, base);
    const double textContrast = ContrastRatio(mark.Text, mark.Fill);
    std::printf("%s palette: mark %s on %s %.2f:1, its text %s %.2f:1\n", c.name,
                qPrintable(mark.Fill.name()), qPrintable(base.name()), fillContrast,
                qPrintable(mark.Text.name()), textContrast);
    EXPECT_GE(fillContrast, MarkContrast);
    EXPECT_GE(textContrast, MarkContrast);
  }
  // The highlight's hue stays where a lightness reaches the contrast.
  EXPECT_EQ(MarkColours(Light()).Fill.hslHue(), QColor(0x30, 0x8C, 0xC6).hslHue());
  EXPECT_EQ(MarkColours(Dark()).Fill.hslHue(), QColor(0x3D, 0x6F, 0xB0).hslHue());
}

QPalette HighContrastDark() {
  QPalette palette;
  palette.setColor(QPalette::Base, Qt::black);
  palette.setColor(QPalette::Text, Qt::white);
  palette.setColor(QPalette::Highlight, QColor(0x1A, 0xEB, 0xFF));
  palette.setColor(QPalette::HighlightedText, Qt::black);
  return palette;
}

QPalette HighContrastLight() {
  QPalette palette;
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Highlight, QColor(0x37, 0x00, 0x6E));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

// A palette whose text hardly stands out from its ground: the frame cannot take its colours.
QPalette Washed() {
  QPalette palette = Light();
  palette.setColor(QPalette::Text, QColor(0x99, 0x99, 0x99));
  return palette;
}

TEST(MarkColoursTest, SelectionMarkAndCursorStandOutFromTheGroundAndEachOther) {
  const struct {
    const char* name;
    QPalette palette;
    bool frameFromText;  // the frame takes the palette's Text and Base
  } cases[] = {
      {"light", Light(), true},
      {"dark", Dark(), true},
      {"the application's own", QApplication::style()->standardPalette(), true},
      {"high contrast, dark", HighContrastDark(), true},
      {"high contrast, light", HighContrastLight(), true},
      {"washed-out text", Washed(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor base = c.palette.color(QPalette::Base);
    const TMarkColours mark = MarkColours(c.palette);
    const TMarkColours selection = SelectionColours(c.palette);
    const TCursorFrame frame = CursorFrameColours(c.palette);
    std::printf(
        "%s palette: selection %s %.2f:1 from the ground, %.2f:1 from the mark %s, its text "
        "%.2f:1; frame %s/%s\n",
        c.name, qPrintable(selection.Fill.name()), ContrastRatio(selection.Fill, base),
        ContrastRatio(selection.Fill, mark.Fill), qPrintable(mark.Fill.name()),
        ContrastRatio(selection.Text, selection.Fill), qPrintable(frame.Outer.name()),
        qPrintable(frame.Inner.name()));
    EXPECT_GE(ContrastRatio(mark.Fill, base), MarkContrast);
    EXPECT_GE(ContrastRatio(mark.Text, mark.Fill), MarkContrast);
    EXPECT_GE(ContrastRatio(selection.Fill, base), MarkContrast);
    EXPECT_GE(ContrastRatio(selection.Text, selection.Fill), MarkContrast);
    EXPECT_GE(ContrastRatio(selection.Fill, mark.Fill), FillSeparation);
    // One of the frame's rings stands out from every fill it can lie on, and the two rings from
    // each other; the outer one from the ground, around a byte whose fill is the ground.
    for (const QColor& fill : {base, mark.Fill, selection.Fill}) {
      SCOPED_TRACE(qPrintable(fill.name()));
      EXPECT_GE(std::max(ContrastRatio(frame.Outer, fill), ContrastRatio(frame.Inner, fill)),
                MarkContrast);
    }
    EXPECT_GE(ContrastRatio(frame.Outer, frame.Inner), MarkContrast);
    EXPECT_GE(ContrastRatio(frame.Outer, base), ContrastRatio(frame.Inner, base));
    const QColor text = c.palette.color(QPalette::Text);
    if (c.frameFromText) {
      EXPECT_TRUE((frame.Outer == text && frame.Inner == base) ||
                  (frame.Outer == base && frame.Inner == text));
    } else {
      EXPECT_NE(frame.Outer, text);
      EXPECT_NE(frame.Inner, text);
    }
  }
  // The selection keeps the highlight's hue. A highlight that stands out from the ground as it
  // is is the mark's fill, and the selection moves away from it.
  const struct {
    const char* name;
    QPalette palette;
  } hues[] = {{"light", Light()}, {"dark", Dark()}, {"high contrast, light", HighContrastLight()}};
  for (const auto& h : hues) {
    SCOPED_TRACE(h.name);
    EXPECT_EQ(SelectionColours(h.palette).Fill.hslHue(),
              h.palette.color(QPalette::Highlight).hslHue());
  }
  EXPECT_EQ(MarkColours(HighContrastLight()).Fill, QColor(0x37, 0x00, 0x6E));
}

// The cursor's frame as painted, in the character field over a blank's cell and in the hex field
// around both digits: the outer ring on the cell's edge, the inner one inside it, the byte's own
// fill in the middle and around it, over the ground, a selection and a match, in a light and a
// dark palette. Between the two digits of the hex field runs no ring.
TEST_F(FormTest, TheCursorsFrameIsPaintedOverEveryFill) {
  const std::string path = dir.Write("data.bin", std::string(64, ' '));
  Start(path);
  TDumpView* memo = form->Memo();
  const struct {
    const char* name;
    TCellShade fill;
  } fills[] = {{"the ground", TCellShade::Plain},
               {"a selection", TCellShade::Selection},
               {"a match", TCellShade::Mark}};
  for (const auto& [paletteName, palette] :
       {std::pair("light", Light()), std::pair("dark", Dark())}) {
    memo->setPalette(palette);
    const TCursorFrame frame = CursorFrameColours(palette);
    for (const auto& f : fills) {
      for (const TDumpField field : {TDumpField::Character, TDumpField::Hex}) {
        const bool hex = field == TDumpField::Hex;
        SCOPED_TRACE(std::string(paletteName) + ", " + f.name + (hex ? ", hex" : ", character"));
        // The cursor on byte 21 (line 1), inside a run of bytes 18-25.
        memo->SetSelection(0, 0);
        memo->SetMark(0, 0);
        if (f.fill == TCellShade::Selection) memo->SetSelection(18, 8);
        if (f.fill == TCellShade::Mark) memo->SetMark(18, 8);
        memo->SetCursor(TByteCursor{21, field, false});
        const QImage shown = memo->viewport()->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        const int ring = TGlyphTextArea::FrameRing(ratio);
        const QColor ground = memo->ShadeBackground(f.fill);
        const int first = hex ? HexColumn(5) : CharFieldColumn + 5;
        const int left = memo->GlyphOrigin(1, first, ratio).x();
        const int right = memo->GlyphOrigin(1, first + (hex ? 2 : 1), ratio).x() - 1;
        const int top = qRound(memo->LineTop(1) * ratio);
        const int bottom = qRound(memo->LineTop(2) * ratio) - 1;
        const auto at = [&](int x, int y) { return shown.pixelColor(x, y).name(); };
        EXPECT_EQ(at(left, top), frame.Outer.name());
        EXPECT_EQ(at(right, bottom), frame.Outer.name());
        EXPECT_EQ(at(left + ring, top + ring), frame.Inner.name());
        EXPECT_EQ(at(right - ring, bottom - ring), frame.Inner.name());
        // Outside the frame, before and after it on its line: the run's fill.
        EXPECT_EQ(at(left - 1, top), ground.name());
        EXPECT_EQ(at(right + 1, bottom), ground.name());
        if (!hex) {
          EXPECT_EQ(at(left, (top + bottom) / 2), frame.Outer.name());
          EXPECT_EQ(at(left + ring, (top + bottom) / 2), frame.Inner.name());
          EXPECT_EQ(at((left + right) / 2, (top + bottom) / 2), ground.name());
        } else {
          const int between = memo->GlyphOrigin(1, first + 1, ratio).x();
          EXPECT_EQ(at(between, top + 2 * ring), ground.name());
        }
        // What the eye gets: one ring stands out from the fill inside and around the frame.
        const QColor outer = shown.pixelColor(left, top);
        const QColor inner = shown.pixelColor(left + ring, top + ring);
        EXPECT_GE(std::max(ContrastRatio(outer, ground), ContrastRatio(inner, ground)),
                  MarkContrast);
      }
    }
  }
}

TEST_F(FormTest, TheMarkIsPaintedInItsColoursInBothPalettes) {
  const std::string path = dir.Write("data.bin", std::string(64, 'A'));
  Start(path);
  for (const QPalette& palette : {Light(), Dark()}) {
    form->Memo()->setPalette(palette);
    // Not on the first byte: the cursor stands there.
    form->Memo()->SetMark(1, 4);
    const QImage shown = form->Memo()->viewport()->grab().toImage();
    const TMarkColours mark = MarkColours(palette);
    // A pixel at the top left of a byte's cell, above any glyph's ink: the first byte is
    // marked in both fields, the seventh in neither.
    const auto cell = [&](int column) {
      const QRect caret = form->Memo()->CaretRect(0, column);
      return shown.pixelColor(caret.left() + 1, caret.top());
    };
    EXPECT_EQ(cell(10 + 3).name(), mark.Fill.name());
    EXPECT_EQ(cell(59 + 1).name(), mark.Fill.name());
    EXPECT_EQ(cell(10 + 3 * 6).name(), palette.color(QPalette::Base).name());
    EXPECT_EQ(cell(59 + 6).name(), palette.color(QPalette::Base).name());
  }
}

}  // namespace
}  // namespace quib::test
