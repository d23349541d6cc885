// The sizes the page window and the dump share: a line of 16 bytes, a page of 4096.
#pragma once

#include <cstdint>

namespace quib {

// Bytes a dump line shows; top offsets are multiples of it after every page load.
inline constexpr std::int32_t BytesPerLine = 16;
// Bytes of the page buffer and of the pattern buffer.
inline constexpr std::int32_t DefaultPageCapacity = 4096;
inline constexpr std::int32_t DefaultPatternCapacity = 4096;

}  // namespace quib
