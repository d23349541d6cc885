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

// The highlight's hue and saturation at the lightness nearest to its own that `fits`, if any.
template <typename TFits>
std::optional<QColor> NearestLightness(const QColor& highlight, TFits fits) {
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

namespace {

// The fill of `highlight`'s hue and saturation at the lightness nearest its own, away from
// `base`, that stands out from `base` by MarkContrast (black or white when none does), and the
// text that reads on it.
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
  return {fill, TextOn(fill, {base})};
}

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

TMarkColours SelectionColours(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor mark = MarkColours(palette).Fill;
  const QColor fill =
      NearestLightness(palette.color(QPalette::Highlight), [&](const QColor& candidate) {
        return ContrastRatio(candidate, base) >= MarkContrast &&
               ContrastRatio(candidate, mark) >= FillSeparation;
      }).value_or(Extreme(mark));
  return {fill, TextOn(fill, {palette.color(QPalette::HighlightedText), base})};
}

TMarkColours CursorEchoColours(const QPalette& palette) {
  const QColor from = palette.color(QPalette::Base);
  const QColor to = palette.color(QPalette::Highlight);
  constexpr double Share = 0.35;
  const auto mix = [](int a, int b) { return a + static_cast<int>(std::lround((b - a) * Share)); };
  return {
      QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())),
      palette.color(QPalette::Text)};
}

TCursorFrame CursorFrameColours(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  const QColor grounds[] = {base, MarkColours(palette).Fill, SelectionColours(palette).Fill};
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
  if (ContrastRatio(one, base) < ContrastRatio(other, base)) std::swap(one, other);
  return {one, other};
}

QColor BookmarkColour(TBookmarkColour colour, const QPalette& palette) {
  // Yellow, green, blue and red, as TBookmarkColour orders them.
  static const QColor hues[] = {QColor(0xE0, 0xB0, 0x00), QColor(0x20, 0xA0, 0x40),
                                QColor(0x20, 0x70, 0xE0), QColor(0xE0, 0x30, 0x30)};
  static_assert(std::size(hues) == BookmarkColourCount);
  // Each render asks for every bookmark in view: the search runs once for a background.
  static QRgb cachedBase = 0;
  static std::optional<QColor> cached[BookmarkColourCount];
  const QColor base = palette.color(QPalette::Base);
  if (base.rgb() != cachedBase) {
    cachedBase = base.rgb();
    for (auto& entry : cached) entry.reset();
  }
  std::optional<QColor>& entry = cached[static_cast<std::size_t>(colour)];
  if (!entry) {
    entry = NearestLightness(hues[static_cast<std::size_t>(colour)], [&](const QColor& candidate) {
              return ContrastRatio(candidate, base) >= BookmarkContrast;
            }).value_or(Extreme(base));
  }
  return *entry;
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
