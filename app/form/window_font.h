// The window's font: the built-in one, the colour numbers the language file gives, and the font
// a window shows its dump in with who chose it.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <cstdint>
#include <string>

class QWidget;

namespace quib {

// "Courier", 12 points, with a monospace hint so that the dump's columns line up wherever
// Courier itself is missing.
QFont DefaultWindowFont();

// A colour number: top bit clear, 0x00BBGGRR; top bit set, the low byte names a system colour
// (8 is the window-text colour), taken from `palette`. An unknown index gives the text colour.
QColor ColorFromNumber(std::int32_t number, const QPalette& palette);

// The font and text colour of one window's dump, and who set them: the language file, View >
// Font, or the settings.
class TWindowFont {
 public:
  // The built-in font in `window`'s text colour; `target` (the window's client area) takes
  // every change at once. The menu keeps the system's font. System colours come from
  // `window`'s palette, which the font's colour never changes.
  TWindowFont(QWidget* target, const QWidget* window);

  [[nodiscard]] const QFont& Font() const { return font_; }
  // The language file's font name, size in points (0 and below leave the size as it is) and
  // colour number.
  void SetName(const std::string& name);
  void SetSize(std::int32_t points);
  void SetColor(std::int32_t color);
  // View > Font accepted `font`.
  void Choose(const QFont& font);
  // The font the settings remember, QFont::toString's text: taken unless the language file set
  // the font, which keeps its say; an empty or unreadable text changes nothing.
  void Restore(const QString& remembered);
  // What the settings should remember: the font chosen in this run, unless the language file set
  // one; else `before`, what they held.
  [[nodiscard]] QString ToRemember(const QString& before) const;

 private:
  void Apply();

  QWidget* target_;
  const QWidget* window_;
  QFont font_;
  QColor colour_;
  bool languageSet_ = false;  // the language file named a font or its size
  bool chosen_ = false;       // View > Font was accepted in this run
};

}  // namespace quib
