// The dump's text area: the dump lines in a glyph text area, the mark of a found match, the byte
// cursor and the selected bytes in both fields, and the byte under a point or under the mouse
// pointer. Keys and drags become requests; the window turns them into the core's editing verbs.
#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/dump/glyph_text_area.h"
#include "core/edit/byte_cursor.h"
#include "core/page/dump_layout.h"
#include "core/page/page_diff.h"

namespace quib {

class TDumpView : public TGlyphTextArea {
  Q_OBJECT
 public:
  // Empty; follows the mouse pointer also without a button held.
  explicit TDumpView(QWidget* parent = nullptr);

  // How often a drag held above or below the lines moves on by a line, in ms.
  static constexpr int DragScrollInterval = 50;

  // The columns of the lines to come: their offset column's width. A click, a drag, the
  // cursor, the selection, the mark and the accessible text map bytes to columns through it.
  void SetLayout(const TDumpLayout& layout) { layout_ = layout; }
  [[nodiscard]] const TDumpLayout& Layout() const { return layout_; }

  // Marks `count` page bytes from index `first` in both fields with the match highlight; a count
  // of 0 or below clears the mark. New lines keep it.
  void SetMark(std::int32_t first, std::int32_t count);
  // The marked bytes: the page index of the first and their count (0 when nothing is marked).
  TByteRun Mark() const { return {markFirst_, markCount_}; }
  // Marks the page bytes of `runs` in both fields as differing from the other side of a compare;
  // empty: none. Under the match mark, the selection and the cursor.
  void SetDifferences(std::vector<TByteRun> runs);
  // The runs marked as differing.
  const std::vector<TByteRun>& Differences() const { return differences_; }
  // Shades each of `runs` (page indexes) in both fields as a match of the pattern, beneath the
  // mark, the selection and the cursor; an empty list clears them.
  void SetEveryMatch(std::vector<TByteRun> runs);
  [[nodiscard]] const std::vector<TByteRun>& EveryMatch() const { return everyMatch_; }
  // Shows the byte cursor: a box on its byte in its field, a lighter one in the other field;
  // nothing for none. New lines keep it.
  void SetCursor(std::optional<TByteCursor> cursor);
  // The cursor as shown, or nothing.
  std::optional<TByteCursor> Cursor() const { return cursor_; }
  // Shows `count` page bytes from index `first` as selected in both fields; 0 or below: none.
  void SetSelection(std::int32_t first, std::int32_t count);
  // The selected bytes as shown (count 0: none).
  TByteRun Selection() const { return {selectionFirst_, selectionCount_}; }
  // A run of page bytes underlined in both fields (a bookmark's), in `Colour`.
  struct TUnderline {
    std::int32_t First = 0;
    std::int32_t Count = 0;
    QColor Colour;
    bool operator==(const TUnderline&) const = default;
  };
  // Underlines `runs` (dump_underlines.cpp), the later over the earlier; new lines keep them.
  void SetUnderlines(std::vector<TUnderline> runs);
  // The runs underlined now.
  const std::vector<TUnderline>& Underlines() const { return underlines_; }
  // The place of `column` of `line` in Text(), counted in characters.
  int TextOffset(int line, int column) const;
  // Where a screen reader's caret stands in Text(): before the cursor's digit or character;
  // -1 without a cursor.
  int CaretOffset() const;
  // The selected bytes in Text() as [first, end) in the cursor's field, from the first byte's
  // digits or character to the last one's; nothing when none is shown.
  std::optional<std::pair<int, int>> SelectionOffsets() const;
  // The width in pixels the viewport needs to show the widest dump line whole in the current
  // font, margins included.
  int DumpLineWidth() const;
  // The byte whose character cell is under `point`, or nullopt.
  std::optional<TCaretByte> ByteAt(QPoint point) const;
  // The byte under the mouse pointer as the lines now stand, or nullopt (also when the pointer
  // is outside the text area).
  std::optional<TCaretByte> ByteUnderPointer() const;
  // The byte a click at `point` means: the byte of the caret place nearest to it, as a click
  // puts the caret (a blank after a byte's digits is that byte's), or nullopt.
  std::optional<TCaretByte> ByteOfClick(QPoint point) const;

 signals:
  // The pointer has moved over the text area or left it, or the lines under it have changed:
  // ByteUnderPointer may give another byte.
  void PointerMoved();
  // The left button went down on `byte` (Shift held: `extend`).
  void BytePressed(quib::TCaretByte byte, bool extend);
  // A drag with the left button held has reached `byte`.
  void ByteDragged(quib::TCaretByte byte);
  // The left button came up on `byte` where it went down, nothing dragged: a click.
  void ByteClicked(quib::TCaretByte byte);
  // A cursor key: arrows, Home, End; Shift held: `extend`.
  void CursorKey(quib::TCursorMove move, bool extend);
  // PageUp/PageDown, Ctrl+Home/End: the view scrolls as the scroll bar's `action` would.
  void ScrollKey(QAbstractSlider::SliderAction action, bool extend);
  // Tab or Shift+Tab: the cursor goes to the other field.
  void FieldSwitchRequested();
  // Escape: no byte selected any more.
  void SelectionClearRequested();
  // Ctrl+C and Ctrl+V.
  void CopyRequested();
  void PasteRequested();
  // Printable text typed on the dump, a character at a time.
  void Typed(const QString& text);

 protected:
  void ShadeLine(int line, std::vector<TCellShade>& shades) const override;
  // The lines as the text area paints them, then the underlines over them.
  void paintEvent(QPaintEvent* event) override;
  [[nodiscard]] int ContentWidth() const override { return DumpLineWidth(); }
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A drag held above or below the lines moves the cursor on by a line each tick, scrolling
  // the view as the cursor keys do.
  void FollowDrag(QPoint point);
  void DragTick();
  void EndDrag();

  // Tells a screen reader which run of the text the new lines changed.
  void ReportTextChange();
  // The lines that bytes [first, first + count) of the page lie on, clamped to the lines shown.
  void RunChanged(std::int32_t first, std::int32_t count);
  // The text columns where the byte at page index `index` begins and ends in `field`.
  std::pair<int, int> ByteOffsets(std::int32_t index, TDumpField field) const;

  TDumpLayout layout_;
  std::optional<QPoint> pointer_;  // in the viewport, while the pointer is over it
  std::int32_t markFirst_ = 0;
  std::int32_t markCount_ = 0;
  std::vector<TByteRun> differences_;
  std::vector<TByteRun> everyMatch_;
  std::optional<TByteCursor> cursor_;
  std::int32_t selectionFirst_ = 0;
  std::int32_t selectionCount_ = 0;
  std::optional<TCaretByte> pressed_;  // where the left button went down, while it is held
  bool dragged_ = false;               // the held button has reached another byte
  QPoint dragPoint_;                   // where the held button last was, in the viewport
  QTimer dragTimer_;
  QString accessibleText_;  // the text as a screen reader last heard of it
  std::vector<TUnderline> underlines_;
};

}  // namespace quib
