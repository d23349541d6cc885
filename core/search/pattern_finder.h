// Finding the first occurrence of a byte pattern in a block, in time linear in the block.
#pragma once

#include <cstdint>

namespace quib {

// The ways of examining a block: without processor-specific code, or with x86-64's vectors of
// 16 bytes (SSE2), 32 (AVX2) or 64 (AVX-512BW).
enum class TFinderPath { Portable, Sse2, Avx2, Avx512 };
inline constexpr TFinderPath WidestFinderPath = TFinderPath::Avx512;

// Whether this processor, and this build, can take `path`. The portable path is always there.
bool ProcessorHas(TFinderPath path);

// The first position p in [0, length - patternLength] where the pattern lies in `data`, or -1
// (also for patternLength < 1). Worst-case linear time; takes the widest path the processor has.
std::int32_t FindPattern(const std::uint8_t* data, std::int32_t length, const std::uint8_t* pattern,
                         std::int32_t patternLength);

// As FindPattern on `path`, or on the widest narrower one the processor has; for tests and
// benchmarks.
std::int32_t FindPatternOn(TFinderPath path, const std::uint8_t* data, std::int32_t length,
                           const std::uint8_t* pattern, std::int32_t patternLength);

}  // namespace quib
