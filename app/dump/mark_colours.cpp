#include "app/dump/mark_colours.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

TMarkColours ContrastingColours(const QColor& base, const QColor& highlight);

}  // namespace

TMarkColours MarkColours(const QPalette& palette) {
  return ContrastingColours(palette.color(QPalette::Base),
                            palette.color(QPalette::Highlight).toHsl());
}

TMarkColours DifferenceColours(const QPalette& palette) {
  const QColor highlight = palette.color(QPalette::Highlight).toHsl();
  // A grey highlight has no hue to turn: a red of its saturation's strength stands in.
  const int hue = highlight.hslHue() < 0 ? 0 : (highlight.hslHue() + 180) % 360;
  const int saturation = std::max(highlight.hslSaturation(), 160);
  return ContrastingColours(palette.color(QPalette::Base),
                            QColor::fromHsl(hue, saturation, highlight.lightness()));
}

namespace {

TMarkColours ContrastingColours(const QColor& base, const QColor& highlight) {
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

}  // namespace

}  // namespace quib
