// The window's font: the built-in one and the colour numbers the language file gives.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <cstdint>

namespace quib {

// "Courier", 12 points, with a monospace hint so that the dump's columns line up wherever
// Courier itself is missing.
QFont DefaultWindowFont();

// A colour number: top bit clear, 0x00BBGGRR; top bit set, the low byte names a system colour
// (8 is the window-text colour), taken from `palette`. An unknown index gives the text colour.
QColor ColorFromNumber(std::int32_t number, const QPalette& palette);

}  // namespace quib
