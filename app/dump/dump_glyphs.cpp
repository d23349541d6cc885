#include "app/dump/dump_glyphs.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <numeric>

#include "app/platform/code_page.h"
#include "core/text/conversions.h"

namespace quib {

const QString& DumpCharacters() {
  static const QString characters = [] {
    std::array<std::uint8_t, 256> bytes{};
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return QStringLiteral("0123456789ABCDEF ") +
           ToQString(BytesToText(bytes.data(), static_cast<std::int32_t>(bytes.size())));
  }();
  return characters;
}

TDumpGlyphs::TDumpGlyphs(const QFont& font, TShaping shaping) {
  // One character a byte.
  std::vector<std::uint8_t> bytes;
  QString characters;
  for (const QChar c : DumpCharacters()) {
    const unsigned char byte = CodePageByte(c.unicode());
    if (std::find(bytes.begin(), bytes.end(), byte) != bytes.end()) continue;
    bytes.push_back(byte);
    characters += c;
  }
  const QRawFont own = QRawFont::fromFont(font);
  const bool covered = std::all_of(characters.begin(), characters.end(),
                                   [&own](QChar c) { return own.supportsCharacter(c); });
  if (covered && shaping == TShaping::FontOnly) {
    // The font draws every character itself: no fallback font to find, nothing to lay out.
    const QList<quint32> indexes = own.glyphIndexesForString(characters);
    if (indexes.size() == characters.size()) {
      const QList<QPointF> advances = own.advancesForGlyphIndexes(indexes);
      fonts_ = {own};
      ascent_ = own.ascent();
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        TGlyph& glyph = glyphs_[bytes[i]];
        glyph.Index = indexes[static_cast<qsizetype>(i)];
        glyph.Font = 0;
        glyph.Advance = advances[static_cast<qsizetype>(i)].x();
        maxAdvance_ = std::max(maxAdvance_, glyph.Advance);
      }
      glyphs_[' '].Font = -1;
      DrawUndefinedAsControls();
      return;
    }
  }
  // Each character between blanks: no ligature joins two of them, and the glyph of each is
  // found by where the layout put it. Without kerning: fonts with pairs of a letter and the blank
  // (Liberation's, croscore's) would give each character the kerned width of "A " instead of
  // its own, which the dump, painting every character in its own cell, never shows.
  QString text;
  for (const QChar c : characters) {
    text += c;
    text += u' ';
  }
  QFont unkerned = font;
  unkerned.setKerning(false);
  QTextLayout layout(text, unkerned);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e9);
  layout.endLayout();
  ascent_ = line.ascent();

  std::vector<qreal> starts(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    starts[i] = line.cursorToX(static_cast<int>(2 * i));
    TGlyph& glyph = glyphs_[bytes[i]];
    glyph.Advance = line.cursorToX(static_cast<int>(2 * i + 1)) - starts[i];
    maxAdvance_ = std::max(maxAdvance_, glyph.Advance);
  }
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    auto slot = std::find(fonts_.begin(), fonts_.end(), raw);
    if (slot == fonts_.end()) slot = fonts_.insert(fonts_.end(), raw);
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype g = 0; g < indexes.size(); ++g) {
      const auto at = std::lower_bound(starts.begin(), starts.end(), positions[g].x() - 0.01);
      if (at == starts.end() || *at > positions[g].x() + 0.01) continue;  // a blank between
      TGlyph& glyph = glyphs_[bytes[static_cast<std::size_t>(at - starts.begin())]];
      glyph.Index = indexes[g];
      glyph.Font = static_cast<int>(slot - fonts_.begin());
    }
  }
  // The font itself first, so that most glyphs of a page share the first run.
  const auto first = std::find(fonts_.begin(), fonts_.end(), own);
  if (first != fonts_.end() && first != fonts_.begin()) {
    const int a = 0;
    const int b = static_cast<int>(first - fonts_.begin());
    std::iter_swap(fonts_.begin(), first);
    for (TGlyph& glyph : glyphs_) {
      if (glyph.Font == a || glyph.Font == b) glyph.Font = a + b - glyph.Font;
    }
  }
  // The blank draws nothing; the positions of the others only need its advance.
  glyphs_[' '].Font = -1;
  DrawUndefinedAsControls();
}

void TDumpGlyphs::DrawUndefinedAsControls() {
  // Bytes Windows-1252 leaves without a character look like every other byte without one; their
  // own stand-ins stay in the text, so that a copied or read line still tells them apart.
  for (const int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    glyphs_[static_cast<std::size_t>(undefined)] = glyphs_[ReplacementChar];
  }
  // A symbol font claims characters it has no glyph for (index 0, which it draws empty), and Qt
  // then looks for no fallback: such a byte looks like a control byte too, rather than a blank.
  const TGlyph control = glyphs_[ReplacementChar];
  if (control.Font < 0 || control.Index == 0) return;
  for (TGlyph& glyph : glyphs_) {
    if (glyph.Font >= 0 && glyph.Index == 0) glyph = control;
  }
}

}  // namespace quib
