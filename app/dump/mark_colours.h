// The colours of the match mark (and of the cursor, which takes the same): the palette's
// highlight, made lighter or darker until it stands out from the dump's background by
// MarkContrast, so that it reads in a light and a dark palette alike.
#pragma once

#include <QColor>
#include <QPalette>

namespace quib {

// The least contrast of the mark against the dump's background, and of its text on it.
inline constexpr double MarkContrast = 4.5;

// The contrast ratio of two colours as the web's accessibility guidelines define it, from the
// relative luminance of each: 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

struct TMarkColours {
  QColor Fill;  // behind the marked bytes
  QColor Text;  // the marked bytes' glyphs
};

// The mark's colours for `palette`: the highlight's hue and saturation at the lightness nearest
// to its own that stands out from Base by at least MarkContrast (black or white when no
// lightness does), and Base's colour for the text, or black or white where Base reads worse.
TMarkColours MarkColours(const QPalette& palette);

}  // namespace quib

namespace quib {

// How far the shade of every match in the view stands out from the dump's background: a tint
// that shows where the matches are without drawing the eye from the match just found.
inline constexpr double EveryMatchContrast = 1.5;

// The shade of every match in the view: the match mark's hue and saturation at the lightness
// nearest Base's that stands out from Base by at least EveryMatchContrast, so lighter than the
// mark on a light background and less bright on a dark one; its text the dump's Text colour, or
// black or white where that reads below MarkContrast on it, as on the mark.
TMarkColours EveryMatchColours(const QPalette& palette);

}  // namespace quib
