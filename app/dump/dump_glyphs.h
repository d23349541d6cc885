// The dump's characters shaped once for a font. A dump line is 8-bit text whose every byte is
// one character, so painting a page needs no text layout: each byte has its glyph, in the font
// itself or in the fallback font Qt chose for it, and its advance.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace quib {

// Every character a dump line can hold, digits and blank included, one string.
const QString& DumpCharacters();

class TDumpGlyphs {
 public:
  struct TGlyph {
    quint32 Index = 0;
    int Font = -1;  // into Fonts(); -1: nothing to draw (a blank, or a byte no line holds)
    qreal Advance = 0;
  };

  // How the table is made: from the font alone when it draws every character (the same table
  // the layout gives, without laying anything out), or always by the text layout.
  enum class TShaping { FontOnly, Layout };

  // Shapes DumpCharacters() in `font` as the text layout would.
  explicit TDumpGlyphs(const QFont& font, TShaping shaping = TShaping::FontOnly);

  // The glyph of the character the byte stands for; the five bytes Windows-1252 leaves undefined
  // have the glyph of a control byte.
  [[nodiscard]] const TGlyph& Of(std::uint8_t byte) const { return glyphs_[byte]; }
  // The fonts the glyphs are drawn in: the font itself first, then its fallbacks.
  [[nodiscard]] const std::vector<QRawFont>& Fonts() const { return fonts_; }
  // From the top of a line to its baseline, in pixels.
  [[nodiscard]] qreal Ascent() const { return ascent_; }
  // The widest advance of any character.
  [[nodiscard]] qreal MaxAdvance() const { return maxAdvance_; }

 private:
  void DrawUndefinedAsControls();

  std::array<TGlyph, 256> glyphs_{};
  std::vector<QRawFont> fonts_;
  qreal ascent_ = 0;
  qreal maxAdvance_ = 0;
};

}  // namespace quib
