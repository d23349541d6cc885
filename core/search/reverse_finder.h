// Finding the last occurrence of a byte pattern in a block, in time linear in the block: the
// backward search's counterpart of FindPattern.
#pragma once

#include <cstdint>
#include <vector>

#include "core/search/pattern_finder.h"
#include "core/search/pattern_finder_internal.h"

namespace quib {

// The last position p in [0, length - patternLength] where the pattern lies in `data`, or -1
// (also for patternLength < 1). Worst-case linear time; takes the widest path the processor has.
std::int32_t FindLastPattern(const std::uint8_t* data, std::int32_t length,
                             const std::uint8_t* pattern, std::int32_t patternLength);

// As FindLastPattern on `path`, or on the widest narrower one the processor has; for tests and
// benchmarks.
std::int32_t FindLastPatternOn(TFinderPath path, const std::uint8_t* data, std::int32_t length,
                               const std::uint8_t* pattern, std::int32_t patternLength);

// As FindLastPatternOn; adds the work done to `work`, in the steps FindPatternCounted counts.
std::int32_t FindLastPatternCounted(TFinderPath path, const std::uint8_t* data, std::int32_t length,
                                    const std::uint8_t* pattern, std::int32_t patternLength,
                                    TFindWork& work);

// One pattern looked for backward in many blocks: holds what the slow path needs (the reversed
// pattern and a scratch block), so that a search allocates nothing after its first block.
class TReverseFinder {
 public:
  // Copies the pattern; `path` as for FindLastPatternOn.
  TReverseFinder(const std::uint8_t* pattern, std::int32_t patternLength,
                 TFinderPath path = WidestFinderPath);

  // As FindLastPatternOn for the held pattern; adds the work to `work` when it is not null.
  std::int32_t FindLast(const std::uint8_t* data, std::int32_t length, TFindWork* work = nullptr);

 private:
  std::vector<std::uint8_t> pattern_;
  std::vector<std::uint8_t> reversedPattern_;
  std::vector<std::uint8_t> scratch_;
  TFinderPath path_;
};

}  // namespace quib
