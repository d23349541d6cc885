// Finding a pattern whose bytes may each stand for several (core/text/byte_pattern.h) in a
// block, forward or backward.
//
// Worst case: for a pattern of m positions, at most 3n + FilterWorkAllowance steps plus
// n * ceil(m / 64) shift-and steps over a block of n bytes: linear in the block for any pattern a
// dialog can give (m <= 4096: 64 words a byte at the very most; one word up to 64 positions).
// The finder looks for the pattern's longest run of exact bytes with the plain finders (linear,
// vectorised) and checks the whole pattern around each place the run lies. Where those finds and
// checks have cost more than two steps a byte passed, beyond the allowance (repetitive data, as
// 61 61 ?? 62 in a block of 61s), it goes on bit-parallel from where it is: shift-and, one table
// look-up, shift and AND of ceil(m / 64) words a byte. A pattern with no exact byte goes
// bit-parallel from the start.
#pragma once

#include <cstdint>
#include <vector>

#include "core/file/file_offset.h"
#include "core/search/pattern_finder_internal.h"
#include "core/text/byte_pattern.h"

namespace quib {

class TMaskedFinder {
 public:
  // Builds the tables for `pattern` (copied); an empty pattern is never found.
  explicit TMaskedFinder(const TBytePattern& pattern);

  // The first position p in [0, length - m] whose m bytes the pattern accepts, or -1. Adds the
  // work done to `work` when it is not null.
  TFileOffset FindFirst(const std::uint8_t* data, TFileOffset length,
                        TFindWork* work = nullptr) const;
  // The last such position, or -1.
  TFileOffset FindLast(const std::uint8_t* data, TFileOffset length,
                       TFindWork* work = nullptr) const;

  // Calls found(p) for each p in [0, length - m] whose m bytes the pattern accepts, overlapping
  // ones too, in increasing order, until found returns false; false when it was stopped so. Linear
  // in the block as FindFirst is, also where matches lie at every byte.
  template <class Found>
  bool ScanAll(const std::uint8_t* data, TFileOffset length, Found&& found) const {
    const TFileOffset m = pattern_.Length();
    if (m < 1) return true;
    TFindWork work;
    TFileOffset from = 0;
    while (length - from >= m) {
      // Restarted after each match, the finder would pay up to m steps a match: where matches
      // are that dense, one bit-parallel pass reports them all.
      if (work.Total() > 3 * std::int64_t{from} + FilterWorkAllowance) {
        return ShiftAndAll(data, length, from, found);
      }
      const TFileOffset at = FindFirst(data + from, length - from, &work);
      if (at < 0) return true;
      if (!found(from + at)) return false;
      from += at + 1;
    }
    return true;
  }

  [[nodiscard]] TFileOffset Length() const { return pattern_.Length(); }

 private:
  // Shift-and from `from` on (forward) or from the start `from` down (backward).
  TFileOffset ShiftAndForward(const std::uint8_t* data, TFileOffset length, TFileOffset from,
                              TFindWork* work) const;
  TFileOffset ShiftAndBackward(const std::uint8_t* data, TFileOffset highestStart,
                               TFindWork* work) const;
  // Whether the pattern lies at `start`, counting the bytes compared into `compared`.
  template <class Found>
  bool ShiftAndAll(const std::uint8_t* data, TFileOffset length, TFileOffset from,
                   Found&& found) const {
    const TFileOffset m = pattern_.Length();
    const std::size_t last = static_cast<std::size_t>(m - 1);
    std::vector<std::uint64_t> state(words_, 0);
    for (TFileOffset i = from; i < length; ++i) {
      std::uint64_t carry = 1;
      const std::uint64_t* accepts = &forward_[std::size_t{data[i]} * words_];
      for (std::size_t w = 0; w < words_; ++w) {
        const std::uint64_t next = state[w] >> 63;
        state[w] = ((state[w] << 1) | carry) & accepts[w];
        carry = next;
      }
      if (((state[last / 64] >> (last % 64)) & 1) != 0 && !found(i - m + 1)) return false;
    }
    return true;
  }
  bool CheckAt(const std::uint8_t* data, TFileOffset start, std::int64_t& compared) const;

  TBytePattern pattern_;
  std::size_t words_ = 0;  // 64-bit words a shift-and state takes
  // Per byte value, `words_` words: bit k set where position k accepts the byte; the reversed
  // table has position m - 1 - k at bit k.
  std::vector<std::uint64_t> forward_;
  std::vector<std::uint64_t> reversed_;
  // The longest run of exact bytes: its bytes and where it starts in the pattern.
  std::vector<std::uint8_t> anchor_;
  TFileOffset anchorAt_ = 0;
};

}  // namespace quib
