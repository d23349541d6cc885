#include "core/page/scrolling.h"

#include <algorithm>
#include <limits>

#include "core/page/page_geometry.h"

namespace quib {

std::int32_t ClampOffset(std::int64_t offset) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      offset, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::optional<std::int32_t> ScrollTarget(TScrollCode code, std::int32_t topOffset,
                                         std::int32_t viewSize, std::int32_t scrollPos,
                                         std::int32_t scrollShift) {
  const std::int64_t top = topOffset;
  switch (code) {
    case scLineUp:
      return ClampOffset(top - BytesPerLine);
    case scLineDown:
      return ClampOffset(top + BytesPerLine);
    case scPageUp:
      return ClampOffset(top - viewSize);
    case scPageDown:
      return ClampOffset(top + viewSize);
    case scPosition:
    case scTrack:
    case scTop:
    case scBottom:
      // A shift of 31 or more cannot come from a 32-bit file length; clamp it all the same.
      return ClampOffset(std::int64_t{scrollPos} *
                         (std::int64_t{1} << std::clamp(scrollShift, 0, 31)));
    case scEndScroll:
      break;
  }
  return std::nullopt;
}

std::int32_t ProposedThumb(TScrollCode code, std::int32_t thumb, std::int32_t pageStep,
                           std::int32_t max) {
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
  const auto shift = static_cast<std::uint32_t>(std::clamp(scrollShift, 0, 31));
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(viewSize) >> shift));
}

}  // namespace quib
