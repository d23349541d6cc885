// Every place a byte pattern lies in a block, overlapping ones too, in time linear in the block
// even for a pattern that repeats itself (as "aaaa" in a file of a's).
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "core/search/masked_finder.h"
#include "core/search/pattern_finder.h"
#include "core/text/byte_pattern.h"

namespace quib::cli {

class TMatchScanner {
 public:
  // Copies the pattern (at least one byte).
  explicit TMatchScanner(std::vector<std::uint8_t> pattern);
  // A pattern whose bytes may stand for several (at least one position).
  explicit TMatchScanner(const TBytePattern& pattern);

  [[nodiscard]] std::int32_t PatternLength() const {
    return static_cast<std::int32_t>(pattern_.size());
  }
  // The pattern's smallest period: the least p >= 1 with pattern[i] == pattern[i + p] throughout.
  [[nodiscard]] std::int32_t Period() const { return period_; }

  // Calls found(p) for each p in [0, length - PatternLength()] where the pattern lies in `data`,
  // in increasing order, until found returns false; false when it was stopped so.
  template <class Found>
  bool Scan(const std::uint8_t* data, std::int32_t length, Found&& found) const {
    if (masked_) {
      // Positions in a block of `length` bytes fit its type.
      return masked_->ScanAll(data, length,
                              [&](TFileOffset at) { return found(static_cast<std::int32_t>(at)); });
    }
    const std::int32_t m = PatternLength();
    const std::uint8_t* x = pattern_.data();
    std::int32_t from = 0;
    while (length - from >= m) {
      const std::int32_t at = FindPattern(data + from, length - from, x, m);
      if (at < 0) return true;
      std::int32_t p = from + at;
      if (!found(p)) return false;
      // No match lies closer than a period after one; the next one a period on needs only the
      // period's new bytes compared, which keeps a pattern like "aaaa" linear.
      while (true) {
        const std::int32_t next = p + period_;
        if (length - next < m) return true;
        if (std::memcmp(data + p + m, x + m - period_, static_cast<std::size_t>(period_)) != 0) {
          from = next + 1;
          break;
        }
        p = next;
        if (!found(p)) return false;
      }
    }
    return true;
  }

 private:
  std::vector<std::uint8_t> pattern_;  // the shown bytes of a masked one
  std::int32_t period_ = 1;
  std::optional<TMaskedFinder> masked_;
};

}  // namespace quib::cli
