/*
 * Derives fill, text and frame colours from a QPalette by measuring contrast, keeping no state
 * between calls. The functions build on each other: the selection is chosen against the mark's
 * fill, and the cursor's frame is tested against both, so a change to the mark's search can move
 * the other two. Alpha plays no part in any measurement.
 */
#include "app/dump/mark_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>

namespace quib {

namespace {

// Undoes the sRGB transfer curve for a channel from 0 to 1; luminance weights hold only for linear
// light.
double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
         0.0722 * Linear(colour.blueF());
}

// Of black and white, the one that stands out more from `background`.
QColor Extreme(const QColor& background) {
  // A tie goes to black. The winner reaches at least 4.58:1 (the square root of 21), so it also
  // satisfies MarkContrast.
  return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
             ? QColor(Qt::black)
             : QColor(Qt::white);
}

// The highlight's hue and saturation at the lightness nearest to its own that `fits`, if any.
template <typename TFits>
std::optional<QColor> NearestLightness(const QColor& highlight, TFits fits) {
  // All 256 lightnesses are tried because those that fit need not be contiguous. On equal distance
  // the darker one stays: from 120, 100 beats 140.
  const QColor hsl = highlight.toHsl();
  std::optional<QColor> best;
  int bestDistance = 0;
  for (int lightness = 0; lightness <= 255; ++lightness) {
    const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
    const int distance = std::abs(lightness - hsl.lightness());
    if (fits(candidate) && (!best || distance < bestDistance)) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

// The first of `choices` that reads on `fill`, else black or white.
QColor TextOn(const QColor& fill, std::initializer_list<QColor> choices) {
  for (const QColor& choice : choices) {
    if (ContrastRatio(choice, fill) >= MarkContrast) return choice;
  }
  return Extreme(fill);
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
  // Lightness 0 is black and 255 white whatever the hue, and the 0.18 cut leaves that end at least
  // 4.56:1 from Base, so the walk meets a fitting fill before it runs out.
  for (int lightness = highlight.lightness(); lightness >= 0 && lightness <= 255;
       lightness += darker ? -1 : 1) {
    const QColor candidate = QColor::fromHsl(hue, saturation, lightness).toRgb();
    if (ContrastRatio(candidate, base) >= MarkContrast) {
      fill = candidate;
      break;
    }
  }
  return {fill, TextOn(fill, {base})};
}

TMarkColours SelectionColours(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor mark = MarkColours(palette).Fill;
  const QColor fill =
      NearestLightness(palette.color(QPalette::Highlight), [&](const QColor& candidate) {
        // Both limits bind: on white Base with a mark of luminance 0.18, a fill needs luminance
        // 0.027 or less, since one light enough to clear the mark would fail against Base.
        return ContrastRatio(candidate, base) >= MarkContrast &&
               ContrastRatio(candidate, mark) >= FillSeparation;
      }).value_or(Extreme(mark));
  return {fill, TextOn(fill, {palette.color(QPalette::HighlightedText), base})};
}

TMarkColours CursorEchoColours(const QPalette& palette) {
  const QColor from = palette.color(QPalette::Base);
  const QColor to = palette.color(QPalette::Highlight);
  constexpr double Share = 0.35;
  // The signed difference serves both directions: 255 towards 55 gives 255 - 70 = 185.
  const auto mix = [](int a, int b) { return a + static_cast<int>(std::lround((b - a) * Share)); };
  return {
      QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())),
      palette.color(QPalette::Text)};
}

TCursorFrame CursorFrameColours(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor grounds[] = {base, MarkColours(palette).Fill, SelectionColours(palette).Fill};
  // One ring per ground is enough, and different grounds may rely on different rings.
  const auto frames = [&](const QColor& a, const QColor& b) {
    return std::all_of(std::begin(grounds), std::end(grounds), [&](const QColor& ground) {
      return std::max(ContrastRatio(a, ground), ContrastRatio(b, ground)) >= MarkContrast;
    });
  };
  QColor one = palette.color(QPalette::Text);
  QColor other = base;
  if (!frames(one, other)) {
    one = Qt::black;
    other = Qt::white;
  }
  // Only the black and white pair can need this swap, as Base against itself is 1, the lowest
  // ratio.
  if (ContrastRatio(one, base) < ContrastRatio(other, base)) std::swap(one, other);
  return {one, other};
}

}  // namespace quib
