// The dump's text area: the dump lines in a glyph text area, the mark of a found match in both
// fields, and the byte under a point or under the mouse pointer.
#pragma once

#include <cstdint>
#include <optional>

#include "app/glyph_text_area.h"
#include "core/dump_layout.h"
#include "core/page_diff.h"

namespace quib {

class TDumpView : public TGlyphTextArea {
  Q_OBJECT
 public:
  // Empty; follows the mouse pointer also without a button held.
  explicit TDumpView(QWidget* parent = nullptr);

  // Marks `count` page bytes from index `first` in both fields with the match highlight; a count
  // of 0 or below clears the mark. New lines keep it.
  void SetMark(std::int32_t first, std::int32_t count);
  // The marked bytes: the page index of the first and their count (0 when nothing is marked).
  TByteRun Mark() const { return {markFirst_, markCount_}; }
  // The byte whose character cell is under `point`, or nullopt.
  std::optional<TCaretByte> ByteAt(QPoint point) const;
  // The byte under the mouse pointer as the lines now stand, or nullopt (also when the pointer
  // is outside the text area).
  std::optional<TCaretByte> ByteUnderPointer() const;

 signals:
  // The pointer has moved over the text area or left it, or the lines under it have changed:
  // ByteUnderPointer may give another byte.
  void PointerMoved();

 protected:
  void ShadeLine(int line, std::vector<TCellShade>& shades) const override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  // The lines that bytes [first, first + count) of the page lie on, clamped to the lines shown.
  void MarkChanged(std::int32_t first, std::int32_t count);

  std::optional<QPoint> pointer_;  // in the viewport, while the pointer is over it
  std::int32_t markFirst_ = 0;
  std::int32_t markCount_ = 0;
};

}  // namespace quib
