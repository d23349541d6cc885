/*
 * Turns scroll codes into file offsets and thumb positions by plain arithmetic, keeping no state.
 * Line and page steps go through AddOffset, while thumb codes scale the position by the shift. A
 * target may be unaligned or outside the file; TViewer::LoadPage brings it into range.
 */
#include "core/page/scrolling.h"

#include <algorithm>
#include <limits>

#include "core/page/page_geometry.h"

namespace quib {

TFileOffset AddOffset(TFileOffset offset, std::int64_t delta) {
  TFileOffset sum = 0;
  // The sum can only overflow in the direction of delta, so its sign picks the end.
  if (!__builtin_add_overflow(offset, delta, &sum)) return sum;
  return delta < 0 ? std::numeric_limits<TFileOffset>::min()
                   : std::numeric_limits<TFileOffset>::max();
}

std::optional<TFileOffset> ScrollTarget(TScrollCode code, TFileOffset topOffset,
                                        std::int32_t viewSize, std::int32_t scrollPos,
                                        std::int32_t scrollShift) {
  switch (code) {
    case scLineUp:
      return AddOffset(topOffset, -BytesPerLine);
    case scLineDown:
      return AddOffset(topOffset, BytesPerLine);
    case scPageUp:
      // Widened before negating, since the negative of INT32_MIN does not fit 32 bits.
      return AddOffset(topOffset, -std::int64_t{viewSize});
    case scPageDown:
      return AddOffset(topOffset, viewSize);
    case scPosition:
    case scTrack:
    case scTop:
    case scBottom: {
      // A position below 32768 shifted by at most 49 (the shift of the longest file) fits; clamp
      // whatever else comes, the sign of a negative position kept.
      const std::int32_t shift = std::clamp(scrollShift, 0, 62);
      // With shift 4 the limit is 2^59 - 1, and -limit - 1 times 16 is exactly the lowest offset.
      const TFileOffset limit = std::numeric_limits<TFileOffset>::max() >> shift;
      const TFileOffset position = std::clamp<TFileOffset>(scrollPos, -limit - 1, limit);
      return position * (TFileOffset{1} << shift);
    }
    case scEndScroll:
      break;
  }
  return std::nullopt;
}

std::int32_t ProposedThumb(TScrollCode code, std::int32_t thumb, std::int32_t pageStep,
                           std::int32_t max) {
  // Takes 64 bits so that thumb plus pageStep cannot overflow before the clamp; a negative max
  // leaves only 0.
  const auto clamp = [max](std::int64_t position) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, std::max(max, 0)));
  };
  switch (code) {
    case scLineUp:
      return clamp(std::int64_t{thumb} - 1);
    case scLineDown:
      return clamp(std::int64_t{thumb} + 1);
    case scPageUp:
      return clamp(std::int64_t{thumb} - pageStep);
    case scPageDown:
      return clamp(std::int64_t{thumb} + pageStep);
    case scTop:
      return 0;
    case scBottom:
      return clamp(max);
    case scPosition:
    case scTrack:
    case scEndScroll:
      break;
  }
  return thumb;
}

std::int16_t PageStepFor(std::int32_t viewSize, std::int32_t scrollShift) {
  // A file large enough for a shift of 32 or more has a page step of 0 for every view.
  if (scrollShift >= 32) return 0;
  const auto shift = static_cast<std::uint32_t>(std::max(scrollShift, 0));
  // A view of 640 bytes at shift 4 gives 40 positions; one below 16 bytes gives 0.
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(viewSize) >> shift));
}

}  // namespace quib
