// The byte cursor: one byte of the view, in the hex field or the character field, moved by a
// byte, a line, or to either end of its line; past the top or bottom line it scrolls the view.
#pragma once

#include <cstdint>
#include <optional>

#include "core/file/file_offset.h"
#include "core/page/dump_layout.h"

namespace quib {

class TViewer;
struct TViewerState;

struct TByteCursor {
  std::int32_t Index = 0;  // page index of the cursor's byte; kept among the shown bytes
  TDumpField Field = TDumpField::Hex;
  bool LowHalf = false;  // in the hex field: the next digit typed is the byte's low half
  bool operator==(const TByteCursor&) const = default;
};

enum class TCursorMove { Left, Right, Up, Down, LineStart, LineEnd };

// The file offset `move` asks for from the cursor's byte at `offset` in a file of `fileLength`
// bytes; nothing when it would leave the file (the cursor stops at its start and end).
std::optional<TFileOffset> CursorTarget(TCursorMove move, TFileOffset offset,
                                        TFileOffset fileLength);

// The file offset of the cursor's byte, or nothing when the view shows no byte.
std::optional<TFileOffset> CursorOffset(const TViewerState& state, const TByteCursor& cursor);

// Keeps the cursor's index among the bytes the view shows after the view changed (0 when it
// shows none): the cursor keeps its place in the view, and never stands past the file's end.
void FitCursor(const TViewerState& state, TByteCursor& cursor);

// Moves the cursor as `move` asks: inside the view at once; a line past the top or the bottom
// through `viewer.Scroll` with the line codes, which offers the pending edits first; at the
// file's start and end it stays. The hex half starts over at the high one. True when the view
// moved and must be rendered. File failures of the scroll pass out, the cursor unmoved.
bool MoveCursor(TViewer& viewer, TByteCursor& cursor, TCursorMove move);

}  // namespace quib
