#include "core/page/shown_bytes.h"

#include <algorithm>

#include "core/page/document_state.h"
#include "core/page/dump_layout.h"

namespace quib {

TShownBytes ShownBytesOf(const TViewerState& state) {
  if (!state.FileIsOpen || !state.PageBuffer) return TShownBytes{};
  // PageLength never exceeds PageCapacity when the page window keeps its word; the buffer's
  // size is what must not be overrun.
  return TShownBytes{state.PageBuffer.get(), state.TopOffset,
                     std::min({state.PageLength, state.ViewSize, std::max(state.PageCapacity, 0)}),
                     OffsetDigitsFor(state.FileLength)};
}

}  // namespace quib
