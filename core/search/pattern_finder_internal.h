// The pattern finder with its work counted, so that tests can bound its running time by
// counting steps instead of timing them.
#pragma once

#include <cstdint>

#include "core/search/pattern_finder.h"

namespace quib {

// What searches did, in steps that each take constant time.
struct TFindWork {
  std::int64_t filteredBytes = 0;  // start positions a byte scan (filter or memchr) passed over
  std::int64_t verifiedBytes = 0;  // bytes compared while verifying the filter's candidates
  std::int64_t twoWaySteps = 0;    // two-way matching's byte comparisons, set-up's too, and shifts

  // The sum of the three counts.
  [[nodiscard]] std::int64_t Total() const { return filteredBytes + verifiedBytes + twoWaySteps; }
};

// Bytes of verification the filter may spend beyond one per start passed before two-way
// matching takes over.
inline constexpr std::int64_t FilterWorkAllowance = 16384;

// As FindPatternOn; adds the work done to `work`.
std::int32_t FindPatternCounted(TFinderPath path, const std::uint8_t* data, std::int32_t length,
                                const std::uint8_t* pattern, std::int32_t patternLength,
                                TFindWork& work);

}  // namespace quib
