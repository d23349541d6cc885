// The type of an offset into, or a length of, a data file. Every place that holds one names it,
// so that its width is decided here once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quib {

using TFileOffset = std::int64_t;

// `value` brought into the 32-bit range, for the places where one is: a page index, a scroll
// bar's position, a count of shown lines. A difference of offsets far outside the page stays
// outside it instead of wrapping into it.
constexpr std::int32_t ClampToInt32(TFileOffset value) {
  return static_cast<std::int32_t>(std::clamp<TFileOffset>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace quib
