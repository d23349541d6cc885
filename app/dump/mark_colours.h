// The colours of the match mark (and of the cursor, which takes the same): the palette's
// highlight, made lighter or darker until it stands out from the dump's background by
// MarkContrast, so that it reads in a light and a dark palette alike.
#pragma once

#include <QColor>
#include <QPalette>

#include "core/edit/bookmark_list.h"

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

// The least contrast of a bookmark's underline against the dump's background: what a line that
// carries meaning needs beside the text it underlines.
inline constexpr double BookmarkContrast = 3.0;

// The underline of a bookmark of `colour` on `palette`'s Base: the colour's hue and saturation at
// the lightness nearest to its own that stands out from Base by BookmarkContrast (black or white
// when none does).
QColor BookmarkColour(TBookmarkColour colour, const QPalette& palette);

}  // namespace quib
