#include "core/search/pattern_finder.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/search/finder_vectors.h"
#include "core/search/pattern_finder_internal.h"

namespace quib {

namespace {

using namespace finder;

// The first occurrence of the byte in [data, data + count), or -1.
Index FindByte(const std::uint8_t* data, Index count, std::uint8_t value) {
  if (count <= 0) return -1;
  const void* hit = std::memchr(data, value, static_cast<std::size_t>(count));
  return hit == nullptr ? -1 : static_cast<const std::uint8_t*>(hit) - data;
}

// Where the maximal suffix of x (under the byte order, or its reverse) starts, minus one, and
// that suffix's period.
template <class Count>
Index MaximalSuffix(const std::uint8_t* x, Index m, bool reverse, Index& period, Count count) {
  assert(m >= 1);
  Index start = -1;
  Index j = 0;
  Index k = 1;
  period = 1;
  while (j + k < m) {
    count.TwoWay(1);
    const std::uint8_t a = x[j + k];
    const std::uint8_t b = x[start + k];
    if (a == b) {
      if (k == period) {
        j += period;
        k = 1;
      } else {
        ++k;
      }
    } else if ((a < b) != reverse) {
      j += k;
      k = 1;
      period = j - start;
    } else {
      start = j;
      j = start + 1;
      k = 1;
      period = 1;
    }
  }
  return start;
}

// Crochemore and Perrin's two-way matching: constant extra space, at most 2n comparisons.
// The pattern is split at a critical position; the right part is compared left to right, the
// left part right to left, and the shifts never skip an occurrence.
template <class Count>
class TTwoWay {
 public:
  TTwoWay(const std::uint8_t* x, Index m, Count count) : x_(x), m_(m), count_(count) {
    Index p = 0;
    Index q = 0;
    const Index i = MaximalSuffix(x, m, false, p, count);
    const Index j = MaximalSuffix(x, m, true, q, count);
    ell_ = std::max(i, j);
    period_ = i > j ? p : q;
    // The critical position splits the pattern into a left part (maybe empty) and a right part
    // of at least one byte, whose first byte is the anchor Find skips to.
    assert(ell_ >= -1 && ell_ + 1 < m_);
    assert(period_ >= 1 && period_ <= m_);
    // The period of the right part is at most its length, so the comparison stays inside x.
    periodic_ = std::memcmp(x, x + period_, static_cast<std::size_t>(ell_ + 1)) == 0;
    count_.TwoWay(ell_ + 1);
    if (!periodic_) period_ = std::max(ell_ + 1, m - ell_ - 1) + 1;
  }

  // The first position of the pattern in [y, y + n), or -1.
  Index Find(const std::uint8_t* y, Index n) const {
    assert(y != nullptr && n >= 0);
    const Index last = n - m_;
    const std::uint8_t anchor = x_[ell_ + 1];
    Index j = 0;
    Index memory = -1;  // in the periodic case: x[0..memory] is known to match at j
    while (j <= last) {
      count_.TwoWay(1);  // this start
      Index i = std::max(ell_, memory) + 1;
      if (i == ell_ + 1 && y[j + i] != anchor) {
        // Every start up to the next copy of the right part's first byte fails at that byte.
        const Index skip = FindByte(y + j + i + 1, last - j, anchor);
        count_.TwoWay(1 + (skip < 0 ? last - j : skip + 1));
        if (skip < 0) return -1;
        j += skip + 1;
        memory = -1;
        continue;
      }
      const Index forwardFrom = i;
      while (i < m_ && x_[i] == y[j + i]) ++i;
      count_.TwoWay(i - forwardFrom + (i < m_ ? 1 : 0));
      if (i < m_) {
        j += i - ell_;
        memory = -1;
        continue;
      }
      const Index stop = periodic_ ? memory : -1;
      Index k = ell_;
      while (k > stop && x_[k] == y[j + k]) --k;
      count_.TwoWay(ell_ - k + (k > stop ? 1 : 0));
      if (k <= stop) return j;
      j += period_;
      if (periodic_) memory = m_ - period_ - 1;
    }
    return -1;
  }

 private:
  const std::uint8_t* x_;
  Index m_;
  Count count_;
  Index ell_ = -1;  // last index of the left part
  Index period_ = 1;
  bool periodic_ = false;
};

bool SearchImpossible(const std::uint8_t* data, std::int32_t length, const std::uint8_t* pattern,
                      std::int32_t patternLength) {
  return data == nullptr || pattern == nullptr || patternLength < 1 || length < patternLength;
}

#if defined(__SSE2__)

// Looks for the pattern by its first and last bytes, eight vectors of start positions a round,
// and verifies each candidate. Repetitive data makes candidates dense and verification
// quadratic, so the verification work is weighed against the bytes passed after every
// candidate and, once it outgrows them, two-way matching takes over for the rest of the data.
template <class Vectors, class Count>
class TFilterFinder {
  using Vector = typename Vectors::Vector;
  static constexpr Index Width = Vectors::Width;
  static constexpr Index RoundStarts = RoundVectors * Width;

 public:
  TFilterFinder(const std::uint8_t* x, Index m, Count count)
      : x_(x), m_(m), first_(x[0]), last_(x[m - 1]), count_(count) {
    // The first and the last byte are the filter's; verification compares those between.
    assert(m >= 2);
  }

  Index Find(const std::uint8_t* y, Index n) {
    assert(n >= m_);
    const Index starts = n - m_ + 1;
    Vector first;
    Vector last;
    Vectors::Splat(first, first_);
    Vectors::Splat(last, last_);
    const Index lastOffset = m_ - 1;
    Index i = 0;
    Vector misses;
    // The loads at the start positions on vector boundaries, so that they cross no cache line:
    // one vector as the data lies first, then on from the first aligned start, taking from the
    // first vector only the starts before that.
    const auto misalignment = static_cast<Index>(reinterpret_cast<std::uintptr_t>(y) % Width);
    if (misalignment != 0 && starts >= Width) {
      const Index head = Width - misalignment;
      assert(head > 0 && head < Width);
      // The vector of last bytes ends inside the data: starts >= Width.
      assert(lastOffset + Width <= n);
      count_.Filtered(head);
      Vectors::Misses(misses, y, first, y + lastOffset, last);
      const std::uint64_t mask = Vectors::ZeroBytes(misses) & ((std::uint64_t{1} << head) - 1);
      if (const auto answer = Verify(y, n, 0, mask)) return *answer;
      i = head;
    }
    for (; i + RoundStarts <= starts; i += RoundStarts) {
      count_.Filtered(RoundStarts);
      const std::uint8_t* p = y + i;
      // The round's last load of last bytes ends at the data's end at most.
      assert(i + RoundStarts - 1 + lastOffset < n);
      Vector any;
      RoundMisses<Vectors>(any, p, lastOffset, first, last);
      // One test for the common case of no candidate at all. Candidates are rare, or dense
      // only until the hand-over; so hinted, the compiler keeps the scan loop's values in
      // registers.
      if (Vectors::ZeroBytes(any) != 0) [[unlikely]] {
        // Compared again, vector by vector: cheaper than keeping them through the loop.
        for (Index part = i; part < i + RoundStarts; part += Width) {
          Vectors::Misses(any, y + part, first, y + part + lastOffset, last);
          if (const auto answer = Verify(y, n, part, Vectors::ZeroBytes(any))) return *answer;
        }
      }
    }
    for (; i + Width <= starts; i += Width) {
      assert(i + Width - 1 + lastOffset < n);
      count_.Filtered(Width);
      Vectors::Misses(misses, y + i, first, y + i + lastOffset, last);
      if (const auto answer = Verify(y, n, i, Vectors::ZeroBytes(misses))) return *answer;
    }
    const Index rest = starts - i;  // 0 to Width - 1 starts left
    assert(rest >= 0 && rest < Width);
    if (rest > 0 && starts >= Width) {
      // The last Width starts, of which the first Width - rest were examined already.
      count_.Filtered(rest);
      const std::uint8_t* p = y + starts - Width;
      // The last vector of last bytes ends exactly at the data's end.
      assert(p >= y && p + lastOffset + Width == y + n);
      Vectors::Misses(misses, p, first, p + lastOffset, last);
      return Verify(y, n, i, Vectors::ZeroBytes(misses) >> (Width - rest)).value_or(-1);
    }
    for (; i < starts; ++i) {
      count_.Filtered(1);
      if (y[i] == first_ && y[i + lastOffset] == last_) {
        if (const auto answer = Verify(y, n, i, 1)) return *answer;
      }
    }
    return -1;
  }

 private:
  // Verifies the candidates of the mask (bit b: start base + b) in order. The search's answer
  // once it is known: the first match, or, when verification has cost more than the starts
  // passed pay for, two-way matching's answer from the next start on. Nothing otherwise.
  std::optional<Index> Verify(const std::uint8_t* y, Index n, Index base, std::uint64_t mask) {
    // A mask holds one vector's starts.
    assert(Width == 64 || mask < (std::uint64_t{1} << (Width % 64)));
    while (mask != 0) {
      const Index start = base + __builtin_ctzll(mask);
      assert(start >= 0 && start + m_ <= n);
      if (Matches(y + start, x_, m_, count_, work_)) return start;
      // Checked after each candidate: one vector of long candidates is already 64 patterns.
      if (work_ > start + FilterWorkAllowance) return HandOver(y, n, start + 1);
      mask &= mask - 1;
    }
    return std::nullopt;
  }

  // Two-way matching from `from` on. Rare, so kept out of line: inlined with Verify at its
  // calls, it doubled the finder's code.
  [[gnu::noinline]] Index HandOver(const std::uint8_t* y, Index n, Index from) const {
    assert(from >= 0 && from <= n);
    if (n - from < m_) return -1;
    const Index found = TTwoWay<Count>(x_, m_, count_).Find(y + from, n - from);
    return found < 0 ? -1 : from + found;
  }

  const std::uint8_t* x_;
  Index m_;
  std::uint8_t first_;
  std::uint8_t last_;
  Count count_;
  Index work_ = 0;
};

// The finder on one instruction set. Each is compiled for its own set with everything it calls
// inlined into it, so the filter's vectors stay in registers.
template <class Count>
Index FindBySse2(const std::uint8_t* y, Index n, const std::uint8_t* x, Index m, Count count) {
  return TFilterFinder<TSse2Vectors, Count>(x, m, count).Find(y, n);
}

template <class Count>
[[gnu::target("avx2"), gnu::flatten]] Index FindByAvx2(const std::uint8_t* y, Index n,
                                                       const std::uint8_t* x, Index m,
                                                       Count count) {
  return TFilterFinder<TAvx2Vectors, Count>(x, m, count).Find(y, n);
}

template <class Count>
[[gnu::target("avx512bw"), gnu::flatten]] Index FindByAvx512(const std::uint8_t* y, Index n,
                                                             const std::uint8_t* x, Index m,
                                                             Count count) {
  return TFilterFinder<TAvx512Vectors, Count>(x, m, count).Find(y, n);
}

#endif

// Finds a pattern of at least two bytes in data at least as long.
template <class Count>
using TLongPatternFinder = Index (*)(const std::uint8_t* y, Index n, const std::uint8_t* x, Index m,
                                     Count count);

template <class Count>
Index FindByTwoWay(const std::uint8_t* y, Index n, const std::uint8_t* x, Index m, Count count) {
  return TTwoWay<Count>(x, m, count).Find(y, n);
}

// The finder of `path`, or of the widest narrower one where the processor lacks it.
template <class Count>
TLongPatternFinder<Count> FinderOn(TFinderPath path) {
  switch (finder::AvailablePath(path)) {
#if defined(__SSE2__)
    case TFinderPath::Avx512:
      return FindByAvx512<Count>;
    case TFinderPath::Avx2:
      return FindByAvx2<Count>;
    case TFinderPath::Sse2:
      return FindBySse2<Count>;
#endif
    default:
      return FindByTwoWay<Count>;
  }
}

// What every finder shares: nothing for an impossible search, memchr for a single byte.
template <class Count>
std::int32_t FindWith(TLongPatternFinder<Count> find, const std::uint8_t* data, std::int32_t length,
                      const std::uint8_t* pattern, std::int32_t patternLength, Count count) {
  if (SearchImpossible(data, length, pattern, patternLength)) return -1;
  if (patternLength == 1) {
    const Index hit = FindByte(data, length, pattern[0]);
    count.Filtered(hit < 0 ? length : hit + 1);
    return static_cast<std::int32_t>(hit);
  }
  return static_cast<std::int32_t>(find(data, length, pattern, patternLength, count));
}

}  // namespace

bool ProcessorHas(TFinderPath path) {
#if defined(__SSE2__)
  __builtin_cpu_init();
  switch (path) {
    case TFinderPath::Portable:
    case TFinderPath::Sse2:
      return true;
    case TFinderPath::Avx2:
      return __builtin_cpu_supports("avx2");
    case TFinderPath::Avx512:
      return __builtin_cpu_supports("avx512bw");
  }
  return false;
#else
  return path == TFinderPath::Portable;
#endif
}

std::int32_t FindPattern(const std::uint8_t* data, std::int32_t length, const std::uint8_t* pattern,
                         std::int32_t patternLength) {
  static const TLongPatternFinder<TNoCount> find = FinderOn<TNoCount>(WidestFinderPath);
  return FindWith(find, data, length, pattern, patternLength, TNoCount{});
}

std::int32_t FindPatternOn(TFinderPath path, const std::uint8_t* data, std::int32_t length,
                           const std::uint8_t* pattern, std::int32_t patternLength) {
  return FindWith(FinderOn<TNoCount>(path), data, length, pattern, patternLength, TNoCount{});
}

std::int32_t FindPatternCounted(TFinderPath path, const std::uint8_t* data, std::int32_t length,
                                const std::uint8_t* pattern, std::int32_t patternLength,
                                TFindWork& work) {
  return FindWith(FinderOn<TCount>(path), data, length, pattern, patternLength, TCount{&work});
}

}  // namespace quib
