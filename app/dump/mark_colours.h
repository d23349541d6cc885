// The dump's colours beyond the palette's own: the fills of the match mark and of the selection,
// the frame of the byte cursor and the lighter box over its byte in the other field. Each is
// derived from the palette, so that it reads in a light and a dark one alike. A new kind of mark
// gets a function of its own here.
#pragma once

#include <QColor>
#include <QPalette>

namespace quib {

// The least contrast of a fill against the dump's background, and of its text on it.
inline constexpr double MarkContrast = 4.5;
// The least contrast of the selection's fill against the mark's, so that a selection over a
// match shows where each ends.
inline constexpr double FillSeparation = 3.0;

// The contrast ratio of two colours as the web's accessibility guidelines define it, from the
// relative luminance of each: 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// A fill behind some bytes and the colour of their glyphs on it.
struct TMarkColours {
  QColor Fill;
  QColor Text;
};

// The mark's colours for `palette`: the highlight's hue and saturation at the lightness nearest
// to its own that stands out from Base by at least MarkContrast (black or white when no
// lightness does), and Base's colour for the text, or black or white where Base reads worse.
TMarkColours MarkColours(const QPalette& palette);

// The selection's colours: the highlight's hue and saturation at the lightness nearest to its
// own that stands out from Base by MarkContrast and from the mark's fill by FillSeparation (of
// black and white the one further from the mark when none does); HighlightedText for the text,
// or Base, or black or white, whichever first reads on it by MarkContrast.
TMarkColours SelectionColours(const QPalette& palette);

// The lighter box over the cursor's byte in the field the cursor is not in: a little of the
// highlight over Base, with the palette's text.
TMarkColours CursorEchoColours(const QPalette& palette);

// The cursor's frame: two rings, one inside the other, drawn over whatever fill its byte has.
// Text and Base when one of them stands out by MarkContrast from the ground, the mark and the
// selection alike, else black and white, of which one always does (by at least 4.58:1). Outer
// is the one further from Base.
struct TCursorFrame {
  QColor Outer;
  QColor Inner;
};
TCursorFrame CursorFrameColours(const QPalette& palette);

}  // namespace quib
