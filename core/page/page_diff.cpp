/*
 * Compares two buffers byte by byte in one forward pass, gathering neighbouring differences.
 */
#include "core/page/page_diff.h"

namespace quib {

std::vector<TByteRun> ChangedRuns(const std::uint8_t* read, const std::uint8_t* edited,
                                  std::int32_t length) {
  std::vector<TByteRun> runs;
  std::int32_t i = 0;
  while (i < length) {
    if (read[i] == edited[i]) {
      ++i;
      continue;
    }
    // Differences at 3, 4 and 6 give {3, 2} and {6, 1}.
    const std::int32_t start = i;
    while (i < length && read[i] != edited[i]) ++i;
    runs.push_back({start, i - start});
  }
  return runs;
}

}  // namespace quib
