// The dump's text area: read-only lines of 8-bit text that it paints itself, one glyph a byte
// from a table shaped once for the font, so that a new page costs no text layout. It never
// scrolls itself: clicks, the wheel and the paging keys become requests to the window, which
// moves the view. Text can be selected with the mouse and copied. Positions are in pixels of
// the viewport, the area inside the frame.
#pragma once

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QGlyphRun>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dump_glyphs.h"
#include "core/dump_layout.h"
#include "core/page_diff.h"

namespace quib {

// A caret place between characters: before `Column` of line `Line`, both from 0. Line
// LineCount() is the empty line behind the last line break.
struct TDumpCaret {
  int Line = 0;
  int Column = 0;
  auto operator<=>(const TDumpCaret&) const = default;
};

class TDumpMemo : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Empty, no scroll bars of its own, a margin of 3 pixels around the lines.
  explicit TDumpMemo(QWidget* parent = nullptr);
  ~TDumpMemo() override;

  // Wheel steps (one notch, 120 units of angle) move the view by this many lines.
  static constexpr int LinesPerNotch = 3;
  // Pixels between the frame and the lines, on every side.
  static constexpr int Margin = 3;

  // The distance in pixels from the top of one line of `sample` to the next, as a text area
  // lays such lines out in the current font; at least 1.
  int LinePitch(const QString& sample) const;

  // Shows `lines` (8-bit texts without line breaks) instead of what was shown, with the caret
  // at the start and nothing selected; the mark stays.
  void SetLines(std::vector<std::string> lines);
  // How many lines are shown.
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Line `line` as shown; empty for a line that is not there.
  QString LineText(int line) const;
  // The whole text: every line ended by a line break.
  QString Text() const;

  // The top of line `line` (0 to LineCount()).
  int LineTop(int line) const;
  // The caret place nearest to `point`, as a click would put it.
  TDumpCaret CaretAt(QPoint point) const;
  // Where a caret before `column` of `line` is drawn: one pixel wide, a line high.
  QRect CaretRect(int line, int column) const;
  // The caret's place: where the last click or drag ended.
  TDumpCaret Caret() const { return caret_; }
  // True when a drag has selected one character or more.
  bool HasSelection() const { return anchor_ != caret_; }
  // The selected text as Copy puts it on the clipboard: lines joined by "\n", no-break spaces
  // as blanks.
  QString SelectedText() const;
  // Puts the selected text on the clipboard; nothing selected: nothing happens.
  void Copy() const;
  // Selects every line, the last line break included.
  void SelectAll();

  // Marks `count` page bytes from index `first` in both fields with the match highlight; a count
  // of 0 or below clears the mark.
  void SetMark(std::int32_t first, std::int32_t count);
  // The marked bytes: the page index of the first and their count (0 when nothing is marked).
  TByteRun Mark() const { return {markFirst_, markCount_}; }
  // The byte whose character cell is under `point`, or nullopt.
  std::optional<TCaretByte> ByteAt(QPoint point) const;
  // The byte under the mouse pointer as the lines now stand, or nullopt (also when the pointer
  // is outside the text area).
  std::optional<TCaretByte> ByteUnderPointer() const;

 signals:
  // A left click has been handled; the caret stands at the clicked place.
  void Clicked();
  // The user asks to scroll as the scroll bar's `action` would.
  void ScrollRequested(QAbstractSlider::SliderAction action);
  // SetLines has replaced the lines.
  void LinesChanged();
  // The pointer has moved over the text area or left it, or the lines under it have changed:
  // ByteUnderPointer may give another byte.
  void PointerMoved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  const TDumpGlyphs& Glyphs() const;
  int Pitch() const;
  QPointF TextOrigin() const;
  // The x of the caret place before `column` of `line`.
  qreal ColumnX(int line, int column) const;
  // The part of the viewport the lines' glyphs can reach.
  QRect TextExtent() const;
  void SetCaret(TDumpCaret caret, bool extend);
  void PaintLine(QPainter& painter, int line, qreal top);

  std::vector<std::string> lines_;
  TDumpCaret anchor_;
  TDumpCaret caret_;
  bool selecting_ = false;
  std::optional<QPoint> pointer_;  // in the viewport, while the pointer is over it
  std::int32_t markFirst_ = 0;
  std::int32_t markCount_ = 0;
  int wheelRest_ = 0;  // angle delta not yet worth a notch (touchpads send small steps)
  mutable std::unique_ptr<TDumpGlyphs> glyphs_;  // for font(); made when first needed
  mutable int pitch_ = 0;                        // 0: not measured for font() yet
  // Reused by every paint: the glyphs of each font, plain and selected.
  std::vector<QList<quint32>> runIndexes_;
  std::vector<QList<QPointF>> runPositions_;
};

}  // namespace quib
