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

}  // namespace quib

namespace quib {

TMarkColours EveryMatchColours(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor mark = MarkColours(palette).Fill.toHsl();
  const int hue = mark.hslHue();
  const int saturation = mark.hslSaturation();
  // From the background's lightness towards the mark's, the first that stands out enough.
  const int from = base.toHsl().lightness();
  const int to = mark.lightness();
  const int step = to >= from ? 1 : -1;
  QColor fill = mark.toRgb();
  for (int lightness = from; lightness != to + step; lightness += step) {
    const QColor candidate = QColor::fromHsl(hue, saturation, lightness).toRgb();
    if (ContrastRatio(candidate, base) >= EveryMatchContrast) {
      fill = candidate;
      break;
    }
  }
  const QColor text = palette.color(QPalette::Text);
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  const QColor extreme = ContrastRatio(black, fill) >= ContrastRatio(white, fill) ? black : white;
  return {fill, ContrastRatio(text, fill) >= MarkContrast ? text : extreme};
}

}  // namespace quib
