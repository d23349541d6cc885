// Finding the first occurrence of a byte pattern in a block, in time linear in the block.
#pragma once

#include <cstdint>

namespace quib {

// The first position p in [0, length - patternLength] where the pattern lies in `data`, or -1
// (also for patternLength < 1). Worst-case linear time; uses AVX2 where the processor has it.
std::int32_t FindPattern(const std::uint8_t* data, std::int32_t length, const std::uint8_t* pattern,
                         std::int32_t patternLength);

// As FindPattern, limited to SSE2 as on x86-64 processors without AVX2 (the portable one
// elsewhere); for tests.
std::int32_t FindPatternSse2(const std::uint8_t* data, std::int32_t length,
                             const std::uint8_t* pattern, std::int32_t patternLength);

// As FindPattern without processor-specific code: for other processors, and for tests.
std::int32_t FindPatternPortable(const std::uint8_t* data, std::int32_t length,
                                 const std::uint8_t* pattern, std::int32_t patternLength);

}  // namespace quib
