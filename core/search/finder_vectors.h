// What the forward and the backward pattern finder share: the work counters, the choice of path,
// and the filter's vector operations, written once and instantiated per instruction set.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "core/search/pattern_finder.h"
#include "core/search/pattern_finder_internal.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quib::finder {

using Index = std::ptrdiff_t;

// The shipped finders count nothing: every call on it compiles to nothing.
struct TNoCount {
  void Filtered(Index) const {}
  void Verified(Index) const {}
  void TwoWay(Index) const {}
  // The record to add to; none.
  [[nodiscard]] TFindWork* Work() const { return nullptr; }
};

// Adds to a work record, for the tests that bound the work.
struct TCount {
  TFindWork* work;
  void Filtered(Index count) const { work->filteredBytes += count; }
  void Verified(Index count) const { work->verifiedBytes += count; }
  void TwoWay(Index count) const { work->twoWaySteps += count; }
  // The record added to.
  [[nodiscard]] TFindWork* Work() const { return work; }
};

// `path`, or the widest narrower one where the processor lacks it.
inline TFinderPath AvailablePath(TFinderPath path) {
  while (!ProcessorHas(path)) path = static_cast<TFinderPath>(static_cast<int>(path) - 1);
  return path;
}

// The vectors of start positions the filter compares a round, and what a verification costs
// beyond the bytes it compares, in bytes of scanning.
inline constexpr Index RoundVectors = 8;
inline constexpr Index CandidateCost = 32;

#if defined(__SSE2__)

inline __m128i Load16(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The number of leading bytes at a and b that are equal, at most count.
inline Index EqualPrefix(const std::uint8_t* a, const std::uint8_t* b, Index count) {
  assert(count >= 0);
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

// The vector operations of the filter, one instruction set each. Vectors pass by reference
// only: a vector passed by value to or from code compiled for another instruction set changes
// the calling convention, which both compilers refuse. Inlined into the finder for the same
// set (FindByAvx2 and the like), the references vanish and the vectors stay in registers.
struct TSse2Vectors {
  using Vector = __m128i;
  static constexpr Index Width = 16;
  // Every byte of v: value.
  static void Splat(Vector& v, std::uint8_t value) { v = _mm_set1_epi8(static_cast<char>(value)); }
  // Byte b of v: zero where a[b] equals first's and c[b] last's, else not.
  static void Misses(Vector& v, const std::uint8_t* a, const Vector& first, const std::uint8_t* c,
                     const Vector& last) {
    v = _mm_or_si128(_mm_xor_si128(Load16(a), first), _mm_xor_si128(Load16(c), last));
  }
  // Each byte of v: the smaller of its own and w's.
  static void Min(Vector& v, const Vector& w) { v = _mm_min_epu8(v, w); }
  // Bit b: byte b of v is zero.
  static std::uint64_t ZeroBytes(const Vector& v) {
    const int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return static_cast<std::uint64_t>(static_cast<unsigned>(bits));
  }
};

struct TAvx2Vectors {
  using Vector = __m256i;
  static constexpr Index Width = 32;
  [[gnu::target("avx2")]] static Vector Load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  [[gnu::target("avx2")]] static void Splat(Vector& v, std::uint8_t value) {
    v = _mm256_set1_epi8(static_cast<char>(value));
  }
  [[gnu::target("avx2")]] static void Misses(Vector& v, const std::uint8_t* a, const Vector& first,
                                             const std::uint8_t* c, const Vector& last) {
    v = _mm256_or_si256(_mm256_xor_si256(Load(a), first), _mm256_xor_si256(Load(c), last));
  }
  [[gnu::target("avx2")]] static void Min(Vector& v, const Vector& w) { v = _mm256_min_epu8(v, w); }
  [[gnu::target("avx2")]] static std::uint64_t ZeroBytes(const Vector& v) {
    const int bits = _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
    return static_cast<std::uint64_t>(static_cast<unsigned>(bits));
  }
};

struct TAvx512Vectors {
  using Vector = __m512i;
  static constexpr Index Width = 64;
  [[gnu::target("avx512bw")]] static void Splat(Vector& v, std::uint8_t value) {
    v = _mm512_set1_epi8(static_cast<char>(value));
  }
  [[gnu::target("avx512bw")]] static void Misses(Vector& v, const std::uint8_t* a,
                                                 const Vector& first, const std::uint8_t* c,
                                                 const Vector& last) {
    // 0xF6 is x | (y ^ z): the second comparison and the combination in one instruction.
    v = _mm512_ternarylogic_epi64(_mm512_xor_si512(_mm512_loadu_si512(a), first),
                                  _mm512_loadu_si512(c), last, 0xF6);
  }
  [[gnu::target("avx512bw")]] static void Min(Vector& v, const Vector& w) {
    v = _mm512_min_epu8(v, w);
  }
  [[gnu::target("avx512bw")]] static std::uint64_t ZeroBytes(const Vector& v) {
    return _mm512_testn_epi8_mask(v, v);
  }
};

// Verifies a candidate at a, whose first and last bytes match the pattern x of m bytes: whether
// the pattern lies there. The bytes compared are counted, and a mismatch adds its cost to work.
template <class Count>
bool Matches(const std::uint8_t* a, const std::uint8_t* x, Index m, Count count, Index& work) {
  assert(m >= 2);
  const Index same = EqualPrefix(a + 1, x + 1, m - 2);
  if (same == m - 2) {
    count.Verified(same);
    return true;
  }
  count.Verified(same + 1);
  work += same + CandidateCost;
  return false;
}

// One round of the filter over the starts [p, p + RoundVectors * Width): byte b of `any` is zero
// where some vector of the round has a candidate at its start b. Only the common case of no
// candidate at all is decided so; a round with one is compared again vector by vector.
template <class Vectors>
void RoundMisses(typename Vectors::Vector& any, const std::uint8_t* p, Index lastOffset,
                 const typename Vectors::Vector& first, const typename Vectors::Vector& last) {
  Vectors::Misses(any, p, first, p + lastOffset, last);
#pragma GCC unroll 16
  for (Index part = 1; part < RoundVectors; ++part) {
    typename Vectors::Vector next;
    Vectors::Misses(next, p + part * Vectors::Width, first, p + part * Vectors::Width + lastOffset,
                    last);
    Vectors::Min(any, next);
  }
}

#endif

}  // namespace quib::finder
