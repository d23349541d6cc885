#include "core/edit/byte_selection.h"

#include <algorithm>

#include "core/page/shown_bytes.h"

namespace quib {

void TByteSelection::Extend(TFileOffset from, TFileOffset to) {
  if (!anchor_) anchor_ = from;
  head_ = to;
}

void TByteSelection::ExtendOver(TFileOffset pressed, TFileOffset over) {
  anchor_ = over >= pressed ? pressed : pressed + 1;
  head_ = over >= pressed ? over + 1 : over;
}

std::optional<TFileOffset> TByteSelection::Head() const {
  if (!anchor_) return std::nullopt;
  return head_;
}

void TByteSelection::SelectAll(TFileOffset fileLength) {
  if (fileLength <= 0) {
    Clear();
    return;
  }
  anchor_ = 0;
  head_ = fileLength;
}

void TByteSelection::Clear() {
  anchor_.reset();
}

std::optional<TByteRun> TByteSelection::Run() const {
  if (!anchor_ || *anchor_ == head_) return std::nullopt;
  const TFileOffset start = std::min(*anchor_, head_);
  return TByteRun{start, std::max(*anchor_, head_) - start};
}

std::optional<TByteRun> ShownPart(const TViewerState& state, const TByteRun& range) {
  if (!state.FileIsOpen) return std::nullopt;
  const std::int64_t first = std::max<std::int64_t>(std::int64_t{range.Start} - state.TopOffset, 0);
  const std::int64_t end = std::min<std::int64_t>(
      std::int64_t{range.Start} + range.Length - state.TopOffset, ShownBytesOf(state).Count);
  if (first >= end) return std::nullopt;
  return TByteRun{static_cast<std::int32_t>(first), static_cast<std::int32_t>(end - first)};
}

}  // namespace quib
