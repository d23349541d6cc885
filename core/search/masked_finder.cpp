/*
 * Searches a block for a pattern of byte sets by building everything in the constructor and only
 * reading it afterwards. FindFirst and FindLast let a plain finder locate the anchor, the longest
 * run of single-byte positions, and have CheckAt test the whole pattern around each find. When the
 * counted work outgrows the starts ruled out, or there is no anchor, they return the answer of
 * ShiftAndForward or ShiftAndBackward, which need no candidates. Both directions keep the same
 * budget but use mirrored tables.
 */
#include "core/search/masked_finder.h"

#include <array>
#include <cstddef>

#include "core/search/pattern_finder.h"
#include "core/search/reverse_finder.h"

namespace quib {

namespace {

// One shift-and step over `words` words: state := ((state << 1) | 1) & accepts.
inline void Step(std::uint64_t* state, const std::uint64_t* accepts, std::size_t words) {
  // The 1 shifted in lets a new match begin at every byte. Bit 63 is saved before its word is
  // overwritten and becomes bit 0 of the next word, so the words must be taken lowest first.
  std::uint64_t carry = 1;
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint64_t next = state[w] >> 63;
    state[w] = ((state[w] << 1) | carry) & accepts[w];
    carry = next;
  }
}

// A shift-and state: on the stack for every pattern a search holds (PatternCapacity bytes).
class TState {
 public:
  explicit TState(std::size_t words) {
    // Either storage starts all zero, meaning no partial match. The array covers 64 * 64 = 4096
    // positions; only longer patterns allocate.
    if (words > local_.size()) heap_.assign(words, 0);
  }
  std::uint64_t* Words() { return heap_.empty() ? local_.data() : heap_.data(); }

 private:
  std::array<std::uint64_t, 64> local_{};
  std::vector<std::uint64_t> heap_;
};

}  // namespace

TMaskedFinder::TMaskedFinder(const TBytePattern& pattern) : pattern_(pattern) {
  const auto m = static_cast<std::size_t>(pattern_.Length());
  // Rounded up: 64 positions take one word, 65 take two.
  words_ = (m + 63) / 64;
  // Indexed by byte value first, so that all the words for one data byte are adjacent and Step can
  // take a pointer to them.
  forward_.assign(256 * words_, 0);
  reversed_.assign(256 * words_, 0);
  for (std::size_t k = 0; k < m; ++k) {
    const TByteSet& set = pattern_.At(static_cast<TFileOffset>(k));
    const std::size_t r = m - 1 - k;
    for (std::size_t b = 0; b < 256; ++b) {
      if (!set.test(b)) continue;
      forward_[b * words_ + k / 64] |= std::uint64_t{1} << (k % 64);
      reversed_[b * words_ + r / 64] |= std::uint64_t{1} << (r % 64);
    }
  }
  std::size_t run = 0;
  std::size_t bestAt = 0;
  std::size_t bestLength = 0;
  for (std::size_t k = 0; k < m; ++k) {
    // A position that accepts two or more values, or none, ends the run.
    run = pattern_.At(static_cast<TFileOffset>(k)).count() == 1 ? run + 1 : 0;
    if (run > bestLength) {
      bestLength = run;
      bestAt = k + 1 - run;
    }
  }
  // Stays empty when no position is exact, which the searches take as the sign to go bit-parallel
  // at once.
  anchor_.assign(pattern_.Shown().begin() + static_cast<std::ptrdiff_t>(bestAt),
                 pattern_.Shown().begin() + static_cast<std::ptrdiff_t>(bestAt + bestLength));
  anchorAt_ = static_cast<TFileOffset>(bestAt);
}

// The caller must ensure that start + m lies within the data. The failing byte is counted too.
bool TMaskedFinder::CheckAt(const std::uint8_t* data, TFileOffset start,
                            std::int64_t& compared) const {
  for (TFileOffset k = 0; k < pattern_.Length(); ++k) {
    ++compared;
    if (!pattern_.At(k).test(data[start + k])) return false;
  }
  return true;
}

TFileOffset TMaskedFinder::ShiftAndForward(const std::uint8_t* data, TFileOffset length,
                                           TFileOffset from, TFindWork* work) const {
  const TFileOffset m = pattern_.Length();
  const std::size_t last = static_cast<std::size_t>(m - 1);
  TState held(words_);
  std::uint64_t* state = held.Words();
  const auto words = static_cast<std::int64_t>(words_);
  if (words_ == 1) {
    // The common case in one register.
    std::uint64_t d = 0;
    const std::uint64_t hit = std::uint64_t{1} << last;
    for (TFileOffset i = from; i < length; ++i) {
      d = ((d << 1) | 1) & forward_[data[i]];
      if ((d & hit) != 0) {
        if (work != nullptr) work->twoWaySteps += std::int64_t{i - from + 1};
        return i - m + 1;
      }
    }
    if (work != nullptr) work->twoWaySteps += std::int64_t{length - from};
    return -1;
  }
  for (TFileOffset i = from; i < length; ++i) {
    Step(state, &forward_[std::size_t{data[i]} * words_], words_);
    if ((state[last / 64] >> (last % 64)) & 1) {
      if (work != nullptr) work->twoWaySteps += std::int64_t{i - from + 1} * words;
      return i - m + 1;
    }
  }
  if (work != nullptr) work->twoWaySteps += std::int64_t{length - from} * words;
  return -1;
}

// Reading downward meets the pattern's last position first, hence the reversed table. A hit comes
// at the match's lowest byte, so i is itself the start, and the first hit is the highest start.
TFileOffset TMaskedFinder::ShiftAndBackward(const std::uint8_t* data, TFileOffset highestStart,
                                            TFindWork* work) const {
  const TFileOffset m = pattern_.Length();
  const std::size_t last = static_cast<std::size_t>(m - 1);
  TState held(words_);
  std::uint64_t* state = held.Words();
  const auto words = static_cast<std::int64_t>(words_);
  // The last byte of the highest match allowed. With highestStart -1 only m - 1 bytes are read,
  // too few to set bit m - 1, so the result is -1.
  const TFileOffset top = highestStart + m - 1;
  if (words_ == 1) {
    std::uint64_t d = 0;
    const std::uint64_t hit = std::uint64_t{1} << last;
    for (TFileOffset i = top; i >= 0; --i) {
      d = ((d << 1) | 1) & reversed_[data[i]];
      if ((d & hit) != 0) {
        if (work != nullptr) work->twoWaySteps += std::int64_t{top - i + 1};
        return i;
      }
    }
    if (work != nullptr) work->twoWaySteps += std::int64_t{top + 1};
    return -1;
  }
  for (TFileOffset i = top; i >= 0; --i) {
    Step(state, &reversed_[std::size_t{data[i]} * words_], words_);
    if ((state[last / 64] >> (last % 64)) & 1) {
      if (work != nullptr) work->twoWaySteps += std::int64_t{top - i + 1} * words;
      return i;
    }
  }
  if (work != nullptr) work->twoWaySteps += std::int64_t{top + 1} * words;
  return -1;
}

TFileOffset TMaskedFinder::FindFirst(const std::uint8_t* data, TFileOffset length,
                                     TFindWork* work) const {
  const TFileOffset m = pattern_.Length();
  if (m < 1 || length < m) return -1;
  const auto a = static_cast<TFileOffset>(anchor_.size());
  if (a == 0) return ShiftAndForward(data, length, 0, work);
  TFindWork scratch;
  // The budget below needs the counts even when the caller wants none.
  TFindWork& counted = work != nullptr ? *work : scratch;
  // The anchor of a match at start s lies at s + anchorAt_, for s in [0, length - m].
  const TFileOffset lastAnchor = length - m + anchorAt_;
  // The caller's counts may already hold earlier searches, as in ScanAll, so only the difference
  // is weighed.
  const std::int64_t before = counted.Total();
  TFileOffset from = anchorAt_;
  while (from <= lastAnchor) {
    // The window ends where the last possible anchor ends, so a find always leaves room for the
    // whole pattern. With length 10, m 4, a 2 and anchorAt_ 1, lastAnchor is 7 and the window is
    // data[1, 9).
    const TFileOffset found = FindPatternCounted(
        WidestFinderPath, data + from, static_cast<std::int32_t>(lastAnchor + a - from),
        anchor_.data(), static_cast<std::int32_t>(a), counted);
    if (found < 0) return -1;
    const TFileOffset start = from + found - anchorAt_;
    std::int64_t compared = 0;
    if (CheckAt(data, start, compared)) {
      counted.verifiedBytes += compared;
      return start;
    }
    counted.verifiedBytes += compared;
    // Moves on by one byte only, since anchor occurrences may overlap.
    from += found + 1;
    // The anchor's finds and the checks cost more than two steps a byte passed (an anchor that
    // lies everywhere, checks that fail late): the rest bit-parallel.
    if (counted.Total() - before > 2 * std::int64_t{from - anchorAt_} + FilterWorkAllowance) {
      return ShiftAndForward(data, length, start + 1, work);
    }
  }
  return -1;
}

TFileOffset TMaskedFinder::FindLast(const std::uint8_t* data, TFileOffset length,
                                    TFindWork* work) const {
  const TFileOffset m = pattern_.Length();
  if (m < 1 || length < m) return -1;
  const auto a = static_cast<TFileOffset>(anchor_.size());
  if (a == 0) return ShiftAndBackward(data, length - m, work);
  TFindWork scratch;
  TFindWork& counted = work != nullptr ? *work : scratch;
  const std::int64_t before = counted.Total();
  // Starts from 0 to `highest` remain; their anchors lie in data[anchorAt_, highest + anchorAt_ +
  // a).
  TFileOffset highest = length - m;
  while (highest >= 0) {
    // The window begins at anchorAt_, so an anchor found at offset p in it belongs to a match
    // starting at p, and `found` needs no correction.
    const TFileOffset span = highest + a;
    const TFileOffset found =
        FindLastPatternCounted(WidestFinderPath, data + anchorAt_, static_cast<std::int32_t>(span),
                               anchor_.data(), static_cast<std::int32_t>(a), counted);
    if (found < 0) return -1;
    std::int64_t compared = 0;
    if (CheckAt(data, found, compared)) {
      counted.verifiedBytes += compared;
      return found;
    }
    counted.verifiedBytes += compared;
    highest = found - 1;
    // length - m - highest is the number of starts ruled out from the top.
    if (counted.Total() - before > 2 * std::int64_t{length - m - highest} + FilterWorkAllowance) {
      return ShiftAndBackward(data, highest, work);
    }
  }
  return -1;
}

}  // namespace quib
