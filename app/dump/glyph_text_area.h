// A read-only text area for lines of 8-bit text, one glyph a byte from a table shaped for the
// font, so that new lines cost no text layout. It paints from a frame of opaque cells, one per
// byte value and shade, rendered once per font, device pixel ratio and palette, and redraws only
// the lines that changed. It never scrolls itself: the wheel becomes requests. The mouse and the
// keys are the subclass's: it shades the cells (ShadeLine) and turns a point into a caret place
// (CaretAt). Positions are in pixels of the viewport, the area inside the frame.
#pragma once

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dump/dump_glyphs.h"
#include "app/dump/mark_colours.h"

namespace quib {

// A caret place between characters: before `Column` of line `Line`, both from 0. Line
// LineCount() is the empty line behind the last line break.
struct TDumpCaret {
  int Line = 0;
  int Column = 0;
  auto operator<=>(const TDumpCaret&) const = default;
};

// How a character cell is coloured. CursorEcho is the lighter box over the byte cursor's byte in
// the field the cursor is not in. Cursor is the cursor's frame in its own field over the ground,
// CursorOnMark and CursorOnSelection the same frame over those fills: a cursor's cells keep the
// fill they have without it.
enum class TCellShade : std::uint8_t {
  Plain,
  Mark,
  Selection,
  CursorEcho,
  Cursor,
  CursorOnMark,
  CursorOnSelection
};
inline constexpr int CellShadeCount = 7;
// The fill under a shade: the shade itself, or what a cursor's frame lies over.
TCellShade ShadeFill(TCellShade shade);
// True for the shades a cursor's frame is drawn in.
bool ShadeFramed(TCellShade shade);
// The same cell in the cursor's frame.
TCellShade FramedShade(TCellShade fill);

class TGlyphTextArea : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Empty, no scroll bars of its own, `margin` pixels around the lines.
  explicit TGlyphTextArea(int margin, QWidget* parent = nullptr);
  ~TGlyphTextArea() override;

  // With `scrolls`, a horizontal scroll bar while the viewport is narrower than ContentWidth(),
  // the lines moving sideways with it.
  void SetScrollsSideways(bool scrolls);
  // The height the lines have, above the horizontal scroll bar when the area's present size
  // needs one: read from the frame's size, which the layout has already set when the viewport's
  // own may still be the old one.
  [[nodiscard]] int LinesHeight() const;
  // Scrolls sideways, as little as it takes, until columns `first` up to `end` of `line` are in
  // the viewport (the left one first where they cannot all be).
  void ShowColumns(int line, int first, int end);

  // Wheel steps (one notch, 120 units of angle) move the view by this many lines.
  static constexpr int LinesPerNotch = 3;

  // The distance in pixels from the top of one line of `sample` to the next, as a text area
  // lays such lines out in the current font; at least 1.
  int LinePitch(const QString& sample) const;
  // The same, measured by laying out two such lines in `font` in a plain-text document.
  static int MeasuredLinePitch(const QFont& font, const QString& sample);

  // Shows `lines` (8-bit texts without line breaks) instead of what was shown.
  void SetLines(std::vector<std::string> lines);
  // How many lines are shown.
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Line `line` as shown; empty for a line that is not there.
  QString LineText(int line) const;
  // The whole text: every line ended by a line break.
  QString Text() const;

  // The top of line `line` (0 to LineCount()).
  int LineTop(int line) const;
  // The x of the caret place before `column` of `line` (clamped into the line).
  qreal ColumnX(int line, int column) const;
  // The column of `line` whose cell holds x, or -1 when x lies before the line or behind it.
  int ColumnAtX(int line, qreal x) const;
  // The caret place nearest to `point`, as a click would put it.
  TDumpCaret CaretAt(QPoint point) const;
  // Where a caret before `column` of `line` is drawn: one pixel wide, a line high.
  QRect CaretRect(int line, int column) const;

  // The colour of a cell's background in `shade` (under a frame), and of its character.
  QColor ShadeBackground(TCellShade shade) const;
  QColor ShadeText(TCellShade shade) const;
  // How thick each of the cursor frame's two rings is, in device pixels at `ratio`.
  static int FrameRing(qreal ratio);
  // Where the character of `column` in `line` has its origin (the baseline's left end), in
  // device pixels of a paint at `ratio` device pixels a pixel.
  QPoint GlyphOrigin(int line, int column, qreal ratio) const;
  // The glyph table of the current font.
  const TDumpGlyphs& Glyphs() const;
  // The width in pixels of the widest line of `columns` characters, each drawn from `choices`
  // (one string a column) at the widget's device pixel ratio, the margins on both sides
  // included: what the viewport needs to show such a line whole.
  int WidestLineWidth(const std::vector<QString>& choices) const;
  // How many paints wrote straight into their device's pixels rather than copying the frame:
  // tells which way a paint went.
  int DirectPaints() const { return directPaints_; }

 signals:
  // The user asks to scroll as the scroll bar's `action` would.
  void ScrollRequested(QAbstractSlider::SliderAction action);
  // SetLines has replaced the lines.
  void LinesChanged();

 protected:
  // The shade of each cell of `line` (one per character and one for the line break); `shades`
  // comes filled with Plain.
  virtual void ShadeLine(int line, std::vector<TCellShade>& shades) const;
  // The shades of lines `first` to `last` have changed: they are painted again.
  void ShadesChanged(int first, int last);

  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  // The width in pixels the lines need, margins included; a narrower viewport scrolls sideways.
  [[nodiscard]] virtual int ContentWidth() const { return 0; }
  // Shows or hides the horizontal scroll bar and sets its range, as SetScrollsSideways says.
  void FitSideways();
  void wheelEvent(QWheelEvent* event) override;

 private:
  // A line as the frame holds it: what was composed there, to tell when it must be again.
  struct TComposedRow {
    std::string Text;
    std::vector<TCellShade> Shades;
    bool Spills = false;  // a glyph reaches out of its cell: drawn over the cells
  };

  // The colours of every shade and of the cursor's frame for the present palette.
  struct TShadeColours {
    TMarkColours Plain;
    TMarkColours Mark;
    TMarkColours Selection;
    TMarkColours Echo;
    TCursorFrame Frame;
  };
  const TShadeColours& Colours() const;
  const TMarkColours& FillColours(TCellShade shade) const;

  int Pitch() const;
  // How many lines beyond its own a glyph's ink may reach; at least 1.
  int SpillReach() const;
  // The device x of every caret place of every line, for `ratio`: the one walk over advances.
  const std::vector<std::vector<int>>& Layout(qreal ratio) const;
  int DeviceTop(int line, qreal ratio) const;
  // Where the lines' text can reach: from the left, up to the widest line and a little more.
  int TextRight() const;
  // The part of the viewport lines `first` to `last` are painted in, `right` wide.
  QRect LinesRect(int first, int last, int right) const;
  void UpdateLines(int first, int last);
  std::vector<TCellShade> LineShades(int line) const;
  // Drops the frame and its cells: the font, the palette or the ratio changed.
  void DropCells();
  // True when the glyph of `byte` reaches out of its cell: it is drawn over the cells instead.
  bool Spills(std::uint8_t byte);
  // Finds out for every byte value at once.
  void ProbeSpills();
  bool LineSpills(const std::string& text);
  // Draws the glyph of every byte value that `place` gives a position (device pixels, on the
  // baseline), one glyph run a font; a byte it gives none, or that no font draws, is left out.
  void DrawByteGlyphs(QPainter& painter,
                      const std::function<std::optional<QPointF>(std::uint8_t)>& place) const;
  // The first line of pixels of the cell of `byte` in `shade`; the cells of a shade are made
  // together when the first is needed.
  const uchar* Cell(std::uint8_t byte, TCellShade shade);
  // Makes the device fonts and the cells' sizes for a paint at `ratio`.
  void PrepareCells(qreal ratio);

  // 32-bit pixels of an image a paint writes, the viewport's top left at device pixel `Origin`.
  struct TPixels {
    uchar* Bits;
    qsizetype Stride;
    QPoint Origin;
    [[nodiscard]] QRgb* At(int x, int y) const {
      return reinterpret_cast<QRgb*>(Bits + qsizetype{y + Origin.y()} * Stride +
                                     qsizetype{x + Origin.x()} * qsizetype{sizeof(QRgb)});
    }
  };
  // Composes the pixels of `line` inside `clip` (device pixels of the viewport): its cells, and
  // the ground before and behind them.
  void ComposeRow(const TPixels& to, int line, const std::vector<TCellShade>& shades, QRect clip);
  // Writes the cursor frame's rings on a line of pixels `buffer` that holds device x `left` up
  // to `right`: for a frame from x `from` up to `until`, on the line of pixels `fromTop` below
  // the row's top and `fromBottom` above its bottom.
  void DrawFrameLine(QRgb* buffer, int left, int right, int from, int until, int fromTop,
                     int fromBottom) const;
  // Composes every line and margin inside `clip`.
  void ComposeRect(const TPixels& to, QRect clip);
  // Draws the glyphs of `line` over its cells: all of them, or with `framedOnly` those in the
  // cursor's frame, which the cells give without their glyphs.
  void DrawSpilledGlyphs(QPainter& painter, int line, const std::vector<TCellShade>& shades,
                         bool framedOnly = false);
  // Paints straight into the painter's image when the cells' pixels can be copied there as they
  // are; false when the paint must go through the frame.
  bool PaintDirect(QPainter& painter, const QPaintEvent& event);
  // Draws the glyphs that reach out of their cells over `clip`, in the order of the lines.
  void DrawReachingGlyphs(QPainter& painter, const QRegion& clip);
  // Brings the frame up to the lines for a paint of `size` device pixels, and copies it.
  void ComposeFrame(QSize size);
  void PaintFromFrame(QPainter& painter, const QPaintEvent& event);

  const int margin_;  // pixels around the lines
  std::vector<std::string> lines_;
  int wheelRest_ = 0;  // angle delta not yet worth a notch (touchpads send small steps)
  mutable std::optional<TShadeColours> colours_;  // for palette(); made when first needed
  mutable std::unique_ptr<TDumpGlyphs> glyphs_;   // for font(); made when first needed
  mutable int pitch_ = 0;                         // 0: not measured for font() yet
  mutable int reach_ = 0;                         // 0: not measured for font() yet
  mutable qreal layoutRatio_ = 0;                 // 0: layout_ not made for these lines
  bool scrollsSideways_ = false;
  int shift_ = 0;  // how far the lines are scrolled to the left, in pixels
  mutable std::vector<std::vector<int>> layout_;

  // A cell's part of a row: where its pixels are, where they go in the row's buffer, how many
  // whole chunks and pixels behind them are copied.
  struct TPiece {
    const uchar* Bits;
    int X;
    int Chunks;
    int Tail;
  };

  // The frame the paints that cannot write into their device copy from, in device pixels, and
  // what its lines were composed from.
  QImage frame_;
  std::vector<TPiece> pieces_;  // reused by every row
  std::vector<QRgb> line_;      // a line of pixels as a row composes it
  qreal cellRatio_ = 0;         // of the cells and the frame; 0: none made
  std::vector<TComposedRow> rows_;
  int directPaints_ = 0;
  // The cells of each shade, one above the other by byte value, null until first needed; each
  // cellChunks_ chunks wide and cellHeight_ high. Device fonts for the glyphs.
  std::array<QImage, CellShadeCount> atlases_;
  int cellChunks_ = 1;
  int cellHeight_ = 1;
  std::vector<std::int8_t> cellSpills_;  // -1: not known yet
  std::vector<QRawFont> deviceFonts_;
  std::vector<int> deviceAdvance_;
  int deviceAscent_ = 0;
};

}  // namespace quib
