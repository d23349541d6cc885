#include "core/pattern_finder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "core/pattern_finder_internal.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quib {

namespace {

using Index = std::ptrdiff_t;

// The shipped finders count nothing: every call on it compiles to nothing.
struct TNoCount {
  void Filtered(Index) const {}
  void Verified(Index) const {}
  void TwoWay(Index) const {}
};

// Adds to a work record, for the tests that bound the work.
struct TCount {
  TFindWork* work;
  void Filtered(Index count) const { work->filteredBytes += count; }
  void Verified(Index count) const { work->verifiedBytes += count; }
  void TwoWay(Index count) const { work->twoWaySteps += count; }
};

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
    // The period of the right part is at most its length, so the comparison stays inside x.
    periodic_ = std::memcmp(x, x + period_, static_cast<std::size_t>(ell_ + 1)) == 0;
    count_.TwoWay(ell_ + 1);
    if (!periodic_) period_ = std::max(ell_ + 1, m - ell_ - 1) + 1;
  }

  // The first position of the pattern in [y, y + n), or -1.
  Index Find(const std::uint8_t* y, Index n) const {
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

__m128i Load16(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The number of leading bytes at a and b that are equal, at most count.
Index EqualPrefix(const std::uint8_t* a, const std::uint8_t* b, Index count) {
  Index i = 0;
  for (; i + 16 <= count; i += 16) {
    const auto differ =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load16(a + i), Load16(b + i)))) ^
        0xFFFFu;
    if (differ != 0) return i + __builtin_ctz(differ);
  }
  while (i < count && a[i] == b[i]) ++i;
  return i;
}

// Bit b: the byte at p + b equals `first` and the one at p + b + m - 1 equals `last`; 16 bits.
std::uint64_t Candidates16(const std::uint8_t* p, Index m, std::uint8_t first, std::uint8_t last) {
  const __m128i both =
      _mm_and_si128(_mm_cmpeq_epi8(Load16(p), _mm_set1_epi8(static_cast<char>(first))),
                    _mm_cmpeq_epi8(Load16(p + m - 1), _mm_set1_epi8(static_cast<char>(last))));
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(both)));
}

// The candidates of 64 consecutive starts (as Candidates16), 16 at a time. Only integers pass
// in and out, so the same finder can be compiled for either width.
struct TSse2Rounds {
  static std::uint64_t Candidates64(const std::uint8_t* p, Index m, std::uint8_t first,
                                    std::uint8_t last) {
    const __m128i f = _mm_set1_epi8(static_cast<char>(first));
    const __m128i l = _mm_set1_epi8(static_cast<char>(last));
    const std::uint8_t* q = p + m - 1;
    const __m128i a = _mm_and_si128(_mm_cmpeq_epi8(Load16(p), f), _mm_cmpeq_epi8(Load16(q), l));
    const __m128i b =
        _mm_and_si128(_mm_cmpeq_epi8(Load16(p + 16), f), _mm_cmpeq_epi8(Load16(q + 16), l));
    const __m128i c =
        _mm_and_si128(_mm_cmpeq_epi8(Load16(p + 32), f), _mm_cmpeq_epi8(Load16(q + 32), l));
    const __m128i d =
        _mm_and_si128(_mm_cmpeq_epi8(Load16(p + 48), f), _mm_cmpeq_epi8(Load16(q + 48), l));
    // One test for the common case of no candidate at all.
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) return 0;
    const auto bits = [](__m128i v) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
    };
    return bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48;
  }
};

// The same, 32 at a time; only called where the processor has AVX2.
struct TAvx2Rounds {
  [[gnu::target("avx2")]] static __m256i Load32(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }

  [[gnu::target("avx2")]] static std::uint64_t Candidates64(const std::uint8_t* p, Index m,
                                                            std::uint8_t first, std::uint8_t last) {
    const __m256i f = _mm256_set1_epi8(static_cast<char>(first));
    const __m256i l = _mm256_set1_epi8(static_cast<char>(last));
    const std::uint8_t* q = p + m - 1;
    const __m256i a =
        _mm256_and_si256(_mm256_cmpeq_epi8(Load32(p), f), _mm256_cmpeq_epi8(Load32(q), l));
    const __m256i b = _mm256_and_si256(_mm256_cmpeq_epi8(Load32(p + 32), f),
                                       _mm256_cmpeq_epi8(Load32(q + 32), l));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(a))) |
           static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(b))) << 32;
  }
};

// Looks for the pattern by its first and last bytes, 64 start positions a round, and verifies
// each candidate. Repetitive data makes candidates dense and verification quadratic, so the
// verification work is weighed against the bytes passed after every candidate and, once it
// outgrows them, two-way matching takes over for the rest of the data.
template <class Count>
class TFilterFinder {
 public:
  TFilterFinder(const std::uint8_t* x, Index m, Count count)
      : x_(x), m_(m), first_(x[0]), last_(x[m - 1]), count_(count) {}

  template <class Rounds>
  Index Find(const std::uint8_t* y, Index n) {
    const Index starts = n - m_ + 1;
    Index i = 0;
    for (; i + 64 <= starts; i += 64) {
      count_.Filtered(64);
      const std::uint64_t mask = Rounds::Candidates64(y + i, m_, first_, last_);
      // Candidates are rare, or dense only until the hand-over; so hinted, the compiler keeps
      // the scan loop's values in registers.
      if (mask != 0) [[unlikely]] {
        if (const auto answer = Verify(y, n, i, mask)) return *answer;
      }
    }
    for (; i + 16 <= starts; i += 16) {
      count_.Filtered(16);
      if (const auto answer = Verify(y, n, i, Candidates16(y + i, m_, first_, last_))) {
        return *answer;
      }
    }
    const Index rest = starts - i;  // 0 to 15 starts left
    if (rest > 0 && starts >= 16) {
      // The last 16 starts, of which the first 16 - rest were examined already.
      count_.Filtered(rest);
      const std::uint64_t mask = Candidates16(y + starts - 16, m_, first_, last_) >> (16 - rest);
      return Verify(y, n, i, mask).value_or(-1);
    }
    for (; i < starts; ++i) {
      count_.Filtered(1);
      if (y[i] == first_ && y[i + m_ - 1] == last_) {
        if (const auto answer = Verify(y, n, i, 1)) return *answer;
      }
    }
    return -1;
  }

 private:
  // What a verification costs beyond the bytes it compares, in bytes of scanning.
  static constexpr Index CandidateCost = 32;

  // Verifies the candidates of the mask (bit b: start base + b) in order. The search's answer
  // once it is known: the first match, or, when verification has cost more than the starts
  // passed pay for, two-way matching's answer from the next start on. Nothing otherwise.
  std::optional<Index> Verify(const std::uint8_t* y, Index n, Index base, std::uint64_t mask) {
    while (mask != 0) {
      const Index start = base + __builtin_ctzll(mask);
      const Index same = EqualPrefix(y + start + 1, x_ + 1, m_ - 2);
      if (same == m_ - 2) {
        count_.Verified(same);
        return start;
      }
      count_.Verified(same + 1);
      work_ += same + CandidateCost;
      // Checked after each candidate: one round of long candidates is already 64 patterns.
      if (work_ > start + FilterWorkAllowance) return HandOver(y, n, start + 1);
      mask &= mask - 1;
    }
    return std::nullopt;
  }

  // Two-way matching from `from` on. Rare, so kept out of line: inlined with Verify at its four
  // calls, it doubled the finder's code.
  [[gnu::noinline]] Index HandOver(const std::uint8_t* y, Index n, Index from) const {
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

template <class Count>
Index FindBySse2(const std::uint8_t* y, Index n, const std::uint8_t* x, Index m, Count count) {
  return TFilterFinder<Count>(x, m, count).template Find<TSse2Rounds>(y, n);
}

// Everything it calls is compiled into it, so all of it may use AVX2.
template <class Count>
[[gnu::target("avx2"), gnu::flatten]] Index FindByAvx2(const std::uint8_t* y, Index n,
                                                       const std::uint8_t* x, Index m,
                                                       Count count) {
  return TFilterFinder<Count>(x, m, count).template Find<TAvx2Rounds>(y, n);
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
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

// The vectorised finder for this processor.
template <class Count>
TLongPatternFinder<Count> FastestFinder() {
#if defined(__SSE2__)
  return HasAvx2() ? FindByAvx2<Count> : FindBySse2<Count>;
#else
  return FindByTwoWay<Count>;
#endif
}

// The SSE2 finder where there is one, the portable one elsewhere.
template <class Count>
TLongPatternFinder<Count> Sse2Finder() {
#if defined(__SSE2__)
  return FindBySse2<Count>;
#else
  return FindByTwoWay<Count>;
#endif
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

std::int32_t FindPatternPortable(const std::uint8_t* data, std::int32_t length,
                                 const std::uint8_t* pattern, std::int32_t patternLength) {
  return FindWith(FindByTwoWay<TNoCount>, data, length, pattern, patternLength, TNoCount{});
}

std::int32_t FindPatternSse2(const std::uint8_t* data, std::int32_t length,
                             const std::uint8_t* pattern, std::int32_t patternLength) {
  return FindWith(Sse2Finder<TNoCount>(), data, length, pattern, patternLength, TNoCount{});
}

std::int32_t FindPattern(const std::uint8_t* data, std::int32_t length, const std::uint8_t* pattern,
                         std::int32_t patternLength) {
  static const TLongPatternFinder<TNoCount> find = FastestFinder<TNoCount>();
  return FindWith(find, data, length, pattern, patternLength, TNoCount{});
}

std::int32_t FindPatternPortableCounted(const std::uint8_t* data, std::int32_t length,
                                        const std::uint8_t* pattern, std::int32_t patternLength,
                                        TFindWork& work) {
  return FindWith(FindByTwoWay<TCount>, data, length, pattern, patternLength, TCount{&work});
}

std::int32_t FindPatternSse2Counted(const std::uint8_t* data, std::int32_t length,
                                    const std::uint8_t* pattern, std::int32_t patternLength,
                                    TFindWork& work) {
  return FindWith(Sse2Finder<TCount>(), data, length, pattern, patternLength, TCount{&work});
}

std::int32_t FindPatternCounted(const std::uint8_t* data, std::int32_t length,
                                const std::uint8_t* pattern, std::int32_t patternLength,
                                TFindWork& work) {
  static const TLongPatternFinder<TCount> find = FastestFinder<TCount>();
  return FindWith(find, data, length, pattern, patternLength, TCount{&work});
}

}  // namespace quib
