// The scroll bar's arithmetic: which top offset a scroll event asks for, and the page step.
#pragma once

#include <cstdint>
#include <optional>

#include "core/file/file_offset.h"

namespace quib {

// The scroll codes of the window's scroll event.
enum TScrollCode : int {
  scLineUp = 0,
  scLineDown = 1,
  scPageUp = 2,
  scPageDown = 3,
  scPosition = 4,  // thumb released after a drag
  scTrack = 5,     // thumb being dragged
  scTop = 6,
  scBottom = 7,
  scEndScroll = 8,
};

// `offset` moved by `delta` bytes, saturating: a step past either end of the offset range stays
// there instead of wrapping round to the other end.
TFileOffset AddOffset(TFileOffset offset, std::int64_t delta);

// The top offset a scroll event asks for before the page load normalises it: line and page steps
// count from `topOffset` (16 bytes, `viewSize` bytes), the thumb codes take `scrollPos` shifted
// left by `scrollShift`. Nothing for scEndScroll, which moves nothing.
std::optional<TFileOffset> ScrollTarget(TScrollCode code, TFileOffset topOffset,
                                        std::int32_t viewSize, std::int32_t scrollPos,
                                        std::int32_t scrollShift);

// The thumb position a scroll bar proposes for `code` from `thumb` in the range 0 to `max`: a
// page step either way, a line either way, the ends of the range; the thumb itself for the
// other codes.
std::int32_t ProposedThumb(TScrollCode code, std::int32_t thumb, std::int32_t pageStep,
                           std::int32_t max);

// The scroll bar's page step for a view of `viewSize` bytes: one thumb position stands for
// 2^scrollShift bytes. The value is cut to 16 bits because the scroll bar reports positions in a
// signed 16-bit field; a page step that does not fit could not be reported either.
std::int16_t PageStepFor(std::int32_t viewSize, std::int32_t scrollShift);

}  // namespace quib
