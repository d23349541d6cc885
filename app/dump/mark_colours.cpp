#include "app/dump/mark_colours.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quib {

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
         0.0722 * Linear(colour.blueF());
}

// Of black and white, the one that stands out more from `background`.
QColor Extreme(const QColor& background) {
  return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
             ? QColor(Qt::black)
             : QColor(Qt::white);
}

// The lightness nearest to `wanted`'s own, with its hue and saturation, that stands out from
// `base` by `contrast`: away from the background, darker on a light one and lighter on a dark.
QColor StandingOut(const QColor& wanted, const QColor& base, double contrast) {
  const QColor hsl = wanted.toHsl();
  const bool darker = Luminance(base) > 0.18;
  for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255;
       lightness += darker ? -1 : 1) {
    const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
    if (ContrastRatio(candidate, base) >= contrast) return candidate;
  }
  return Extreme(base);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TMarkColours MarkColours(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor highlight = palette.color(QPalette::Highlight).toHsl();
  // Away from the background: darker on a light one, lighter on a dark one.
  const bool darker = Luminance(base) > 0.18;
  QColor fill = Extreme(base);
  const int hue = highlight.hslHue();
  const int saturation = highlight.hslSaturation();
  for (int lightness = highlight.lightness(); lightness >= 0 && lightness <= 255;
       lightness += darker ? -1 : 1) {
    const QColor candidate = QColor::fromHsl(hue, saturation, lightness).toRgb();
    if (ContrastRatio(candidate, base) >= MarkContrast) {
      fill = candidate;
      break;
    }
  }
  const QColor text = ContrastRatio(base, fill) >= MarkContrast ? base : Extreme(fill);
  return {fill, text};
}

QColor BookmarkColour(TBookmarkColour colour, const QPalette& palette) {
  // Yellow, green, blue and red, as TBookmarkColour orders them.
  static const QColor hues[] = {QColor(0xE0, 0xB0, 0x00), QColor(0x20, 0xA0, 0x40),
                                QColor(0x20, 0x70, 0xE0), QColor(0xE0, 0x30, 0x30)};
  static_assert(std::size(hues) == BookmarkColourCount);
  const QColor& wanted = hues[static_cast<std::size_t>(colour)];
  return StandingOut(wanted, palette.color(QPalette::Base), BookmarkContrast);
}

}  // namespace quib
