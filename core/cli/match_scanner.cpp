#include "core/cli/match_scanner.h"

#include <utility>

namespace quib::cli {

TMatchScanner::TMatchScanner(const TBytePattern& pattern) : TMatchScanner(pattern.Shown()) {
  if (!pattern.IsExact()) masked_.emplace(pattern);
}

TMatchScanner::TMatchScanner(std::vector<std::uint8_t> pattern) : pattern_(std::move(pattern)) {
  // Knuth-Morris-Pratt's border of the whole pattern: its length less the border is the period.
  const std::size_t m = pattern_.size();
  std::vector<std::size_t> border(m + 1, 0);
  std::size_t k = 0;
  for (std::size_t i = 1; i < m; ++i) {
    while (k > 0 && pattern_[i] != pattern_[k]) k = border[k];
    if (pattern_[i] == pattern_[k]) ++k;
    border[i + 1] = k;
  }
  period_ = static_cast<std::int32_t>(m - border[m]);
}

}  // namespace quib::cli
