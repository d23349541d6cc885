/*
 * Keeps a selection as two inclusive ends, a fixed anchor and a moving head, in either order;
 * Range sorts them, so anchor 9 and head 5 give start 5, length 5.
 */
#include "core/byte_selection.h"

#include <algorithm>

namespace quib {

void TByteSelection::Extend(std::int32_t from, std::int32_t to) {
  if (!anchor_) anchor_ = from;
  head_ = to;
}

void TByteSelection::SelectAll(std::int32_t fileLength) {
  if (fileLength <= 0) {
    Clear();
    return;
  }
  anchor_ = 0;
  head_ = fileLength - 1;
}

void TByteSelection::Clear() {
  anchor_.reset();
}

std::optional<TByteRange> TByteSelection::Range() const {
  if (!anchor_) return std::nullopt;
  const std::int32_t start = std::min(*anchor_, head_);
  return TByteRange{start, std::max(*anchor_, head_) - start + 1};
}

}  // namespace quib
