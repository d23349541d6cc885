/*
 * Turns a cursor move into a file offset, scrolls the view by a line if that offset lies outside
 * it, and then turns the offset back into a page index. The cursor holds only the index, so its
 * offset changes whenever the view's top does.
 */
#include "core/edit/byte_cursor.h"

#include <algorithm>

#include "core/page/page_geometry.h"
#include "core/page/scrolling.h"
#include "core/page/shown_bytes.h"
#include "core/page/viewer.h"

namespace quib {

std::optional<TFileOffset> CursorTarget(TCursorMove move, TFileOffset offset,
                                        TFileOffset fileLength) {
  TFileOffset target = offset;
  switch (move) {
    case TCursorMove::Left:
      --target;
      break;
    case TCursorMove::Right:
      ++target;
      break;
    case TCursorMove::Up:
      target -= BytesPerLine;
      break;
    case TCursorMove::Down:
      target += BytesPerLine;
      break;
    case TCursorMove::LineStart:
      // The mask works only while BytesPerLine is a power of two. With 16, offset 0x25 would give
      // 0x20 here and 0x2F for the line's end.
      target = offset & ~(BytesPerLine - 1);
      break;
    case TCursorMove::LineEnd:
      target = std::min<TFileOffset>(offset | (BytesPerLine - 1), fileLength - 1);
      break;
  }
  if (target < 0 || target >= fileLength) return std::nullopt;
  return target;
}

std::optional<TFileOffset> CursorOffset(const TViewerState& state, const TByteCursor& cursor) {
  if (!state.FileIsOpen) return std::nullopt;
  const std::int32_t shown = ShownBytesOf(state).Count;
  if (cursor.Index < 0 || cursor.Index >= shown) return std::nullopt;
  return state.TopOffset + cursor.Index;
}

void FitCursor(const TViewerState& state, TByteCursor& cursor) {
  const std::int32_t shown = ShownBytesOf(state).Count;
  // With no byte shown the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  cursor.Index = std::clamp(cursor.Index, 0, std::max(shown - 1, 0));
}

bool MoveCursor(TViewer& viewer, TByteCursor& cursor, TCursorMove move) {
  const TViewerState& s = viewer.State();
  const std::optional<TFileOffset> offset = CursorOffset(s, cursor);
  if (!offset) return false;
  const std::optional<TFileOffset> target = CursorTarget(move, *offset, s.FileLength);
  if (!target) return false;
  bool moved = false;
  const auto thumb =
      static_cast<std::int32_t>(static_cast<std::uint64_t>(s.TopOffset) >> s.ScrollShift);
  // A move leaves the view by at most one line, so one line step brings the target into it.
  if (*target < s.TopOffset) {
    moved = viewer.Scroll(scLineUp, thumb - 1);
  } else if (*target >= s.TopOffset + ShownBytesOf(s).Count) {
    moved = viewer.Scroll(scLineDown, thumb + 1);
  }
  // The cursor changes only after Scroll has returned, so an exception from it leaves the cursor
  // whole.
  cursor.LowHalf = false;
  // The target is in the view now, or one line outside it when no scroll came.
  cursor.Index = ClampToInt32(*target - s.TopOffset);
  FitCursor(s, cursor);
  return moved;
}

}  // namespace quib
