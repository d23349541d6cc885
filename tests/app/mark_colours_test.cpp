// The match mark's colours: from the palette's highlight, standing out from the dump's
// background by at least 4.5:1 in a light and a dark palette, with text that reads on them.
#include "app/dump/mark_colours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <cstdio>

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

namespace quib::test {
namespace {

// The shade of every match: a tint between the background and the mark, told apart from both,
// its text readable as on the mark.
TEST(EveryMatchColoursTest, LighterThanTheMarkYetSeenWithTextThatReads) {
  const struct {
    const char* name;
    QPalette palette;
  } cases[] = {
      {"light", Light()},
      {"dark", Dark()},
      {"the application's own", QApplication::style()->standardPalette()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor base = c.palette.color(QPalette::Base);
    const TMarkColours mark = MarkColours(c.palette);
    const TMarkColours every = EveryMatchColours(c.palette);
    EXPECT_GE(ContrastRatio(every.Fill, base), EveryMatchContrast);
    EXPECT_LT(ContrastRatio(every.Fill, base), ContrastRatio(mark.Fill, base));
    EXPECT_GE(ContrastRatio(every.Fill, mark.Fill), 1.5) << "told apart from the mark";
    EXPECT_GE(ContrastRatio(every.Text, every.Fill), MarkContrast);
  }
}

}  // namespace
}  // namespace quib::test
