#include "core/search/reverse_finder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "core/search/finder_vectors.h"

namespace quib {

namespace {

using namespace finder;

// The last occurrence of the byte in [data, data + count), or -1.
Index FindLastByte(const std::uint8_t* data, Index count, std::uint8_t value) {
  if (count <= 0) return -1;
  const void* hit = memrchr(data, value, static_cast<std::size_t>(count));
  return hit == nullptr ? -1 : static_cast<const std::uint8_t*>(hit) - data;
}

// The slow path, for data that makes the filter's candidates dense: the data before `end`
// copied backward and searched forward for the reversed pattern, so that the forward finder's
// linear bound holds here too.
class TSlowPath {
 public:
  TSlowPath(const std::vector<std::uint8_t>& reversedPattern, std::vector<std::uint8_t>& scratch,
            TFinderPath path)
      : reversedPattern_(reversedPattern), scratch_(scratch), path_(path) {}

  // The last start in [0, end - m] of the pattern in y, or -1.
  template <class Count>
  Index FindLast(const std::uint8_t* y, Index end, Count count) const {
    const auto m = static_cast<Index>(reversedPattern_.size());
    if (end < m) return -1;
    if (static_cast<Index>(scratch_.size()) < end) scratch_.resize(static_cast<std::size_t>(end));
    std::reverse_copy(y, y + end, scratch_.begin());
    count.Filtered(end);
    const auto n = static_cast<std::int32_t>(end);
    const auto mm = static_cast<std::int32_t>(m);
    const std::int32_t found =
        count.Work() != nullptr
            ? FindPatternCounted(path_, scratch_.data(), n, reversedPattern_.data(), mm,
                                 *count.Work())
            : FindPatternOn(path_, scratch_.data(), n, reversedPattern_.data(), mm);
    return found < 0 ? -1 : end - m - found;
  }

 private:
  const std::vector<std::uint8_t>& reversedPattern_;
  std::vector<std::uint8_t>& scratch_;
  TFinderPath path_;
};

#if defined(__SSE2__)

// The forward finder's filter run from the last start down: candidates by the pattern's first
// and last bytes, eight vectors of starts a round, verified from the highest start down. Its
// verification work is weighed against the starts passed in the same way, and once it outgrows
// them the slow path takes the rest.
template <class Vectors, class Count>
class TBackwardFilter {
  using Vector = typename Vectors::Vector;
  static constexpr Index Width = Vectors::Width;
  static constexpr Index RoundStarts = RoundVectors * Width;

 public:
  TBackwardFilter(const std::uint8_t* x, Index m, Count count, const TSlowPath& slow)
      : x_(x), m_(m), first_(x[0]), last_(x[m - 1]), count_(count), slow_(slow) {}

  Index Find(const std::uint8_t* y, Index n) {
    const Index starts = n - m_ + 1;
    Vector first;
    Vector last;
    Vectors::Splat(first, first_);
    Vectors::Splat(last, last_);
    const Index lastOffset = m_ - 1;
    Vector misses;
    Index i = starts;  // the starts [0, i) are left
    // The loads at the start positions on vector boundaries, so that they cross no cache line:
    // the last vector of starts as the data lies first, taking from it only the starts from the
    // highest boundary on, then down from that boundary.
    const auto topMisalignment =
        static_cast<Index>(reinterpret_cast<std::uintptr_t>(y + starts) % Width);
    if (topMisalignment != 0 && starts >= Width) {
      count_.Filtered(topMisalignment);
      Vectors::Misses(misses, y + starts - Width, first, y + starts - Width + lastOffset, last);
      const std::uint64_t top = ~((std::uint64_t{1} << (Width - topMisalignment)) - 1);
      if (const auto answer = Verify(y, n, starts - Width, Vectors::ZeroBytes(misses) & top)) {
        return *answer;
      }
      i = starts - topMisalignment;
    }
    for (; i >= RoundStarts; i -= RoundStarts) {
      count_.Filtered(RoundStarts);
      const std::uint8_t* p = y + i - RoundStarts;
      Vector any;
      RoundMisses<Vectors>(any, p, lastOffset, first, last);
      if (Vectors::ZeroBytes(any) != 0) [[unlikely]] {
        for (Index part = i - Width; part >= i - RoundStarts; part -= Width) {
          Vectors::Misses(any, y + part, first, y + part + lastOffset, last);
          if (const auto answer = Verify(y, n, part, Vectors::ZeroBytes(any))) return *answer;
        }
      }
    }
    for (; i >= Width; i -= Width) {
      count_.Filtered(Width);
      Vectors::Misses(misses, y + i - Width, first, y + i - Width + lastOffset, last);
      if (const auto answer = Verify(y, n, i - Width, Vectors::ZeroBytes(misses))) return *answer;
    }
    if (i > 0 && starts >= Width) {
      // The first Width starts, of which those from i on were examined already.
      count_.Filtered(i);
      Vectors::Misses(misses, y, first, y + lastOffset, last);
      const std::uint64_t head = (std::uint64_t{1} << i) - 1;  // i < Width <= 64
      return Verify(y, n, 0, Vectors::ZeroBytes(misses) & head).value_or(-1);
    }
    while (i > 0) {
      --i;
      count_.Filtered(1);
      if (y[i] == first_ && y[i + lastOffset] == last_) {
        if (const auto answer = Verify(y, n, i, 1)) return *answer;
      }
    }
    return -1;
  }

 private:
  // Verifies the candidates of the mask (bit b: start base + b) from the highest down. The
  // search's answer once it is known: the last match, or the slow path's answer for the starts
  // below the candidate that tipped the balance. Nothing otherwise.
  std::optional<Index> Verify(const std::uint8_t* y, Index n, Index base, std::uint64_t mask) {
    while (mask != 0) {
      const int bit = 63 - __builtin_clzll(mask);
      const Index start = base + bit;
      if (Matches(y + start, x_, m_, count_, work_)) return start;
      if (work_ > (n - m_ + 1 - start) + FilterWorkAllowance) return HandOver(y, start);
      mask &= ~(std::uint64_t{1} << bit);
    }
    return std::nullopt;
  }

  // Rare, so kept out of line.
  [[gnu::noinline]] Index HandOver(const std::uint8_t* y, Index below) const {
    return slow_.FindLast(y, below - 1 + m_, count_);
  }

  const std::uint8_t* x_;
  Index m_;
  std::uint8_t first_;
  std::uint8_t last_;
  Count count_;
  const TSlowPath& slow_;
  Index work_ = 0;
};

template <class Count>
Index FindBackBySse2(const std::uint8_t* y, Index n, const std::uint8_t* x, Index m, Count count,
                     const TSlowPath& slow) {
  return TBackwardFilter<TSse2Vectors, Count>(x, m, count, slow).Find(y, n);
}

template <class Count>
[[gnu::target("avx2"), gnu::flatten]] Index FindBackByAvx2(const std::uint8_t* y, Index n,
                                                           const std::uint8_t* x, Index m,
                                                           Count count, const TSlowPath& slow) {
  return TBackwardFilter<TAvx2Vectors, Count>(x, m, count, slow).Find(y, n);
}

template <class Count>
[[gnu::target("avx512bw"), gnu::flatten]] Index FindBackByAvx512(const std::uint8_t* y, Index n,
                                                                 const std::uint8_t* x, Index m,
                                                                 Count count,
                                                                 const TSlowPath& slow) {
  return TBackwardFilter<TAvx512Vectors, Count>(x, m, count, slow).Find(y, n);
}

#endif

template <class Count>
using TLongPatternFinder = Index (*)(const std::uint8_t* y, Index n, const std::uint8_t* x, Index m,
                                     Count count, const TSlowPath& slow);

// Without vectors: all of the block takes the slow path, on the forward finder's portable path.
template <class Count>
Index FindBackBySlowPath(const std::uint8_t* y, Index n, const std::uint8_t*, Index, Count count,
                         const TSlowPath& slow) {
  return slow.FindLast(y, n, count);
}

template <class Count>
TLongPatternFinder<Count> BackwardFinderOn(TFinderPath path) {
  switch (finder::AvailablePath(path)) {
#if defined(__SSE2__)
    case TFinderPath::Avx512:
      return FindBackByAvx512<Count>;
    case TFinderPath::Avx2:
      return FindBackByAvx2<Count>;
    case TFinderPath::Sse2:
      return FindBackBySse2<Count>;
#endif
    default:
      return FindBackBySlowPath<Count>;
  }
}

}  // namespace

TReverseFinder::TReverseFinder(const std::uint8_t* pattern, std::int32_t patternLength,
                               TFinderPath path)
    : path_(path) {
  if (pattern != nullptr && patternLength > 0) {
    pattern_.assign(pattern, pattern + patternLength);
    reversedPattern_.assign(pattern_.rbegin(), pattern_.rend());
  }
}

std::int32_t TReverseFinder::FindLast(const std::uint8_t* data, std::int32_t length,
                                      TFindWork* work) {
  const auto m = static_cast<std::int32_t>(pattern_.size());
  if (data == nullptr || m < 1 || length < m) return -1;
  if (m == 1) {
    const Index hit = FindLastByte(data, length, pattern_[0]);
    if (work != nullptr) work->filteredBytes += hit < 0 ? length : length - hit;
    return static_cast<std::int32_t>(hit);
  }
  const TSlowPath slow(reversedPattern_, scratch_, path_);
  if (work != nullptr) {
    return static_cast<std::int32_t>(
        BackwardFinderOn<TCount>(path_)(data, length, pattern_.data(), m, TCount{work}, slow));
  }
  static const TLongPatternFinder<TNoCount> widest = BackwardFinderOn<TNoCount>(WidestFinderPath);
  const TLongPatternFinder<TNoCount> find =
      path_ == WidestFinderPath ? widest : BackwardFinderOn<TNoCount>(path_);
  return static_cast<std::int32_t>(find(data, length, pattern_.data(), m, TNoCount{}, slow));
}

std::int32_t FindLastPattern(const std::uint8_t* data, std::int32_t length,
                             const std::uint8_t* pattern, std::int32_t patternLength) {
  return TReverseFinder(pattern, patternLength).FindLast(data, length);
}

std::int32_t FindLastPatternOn(TFinderPath path, const std::uint8_t* data, std::int32_t length,
                               const std::uint8_t* pattern, std::int32_t patternLength) {
  return TReverseFinder(pattern, patternLength, path).FindLast(data, length);
}

std::int32_t FindLastPatternCounted(TFinderPath path, const std::uint8_t* data, std::int32_t length,
                                    const std::uint8_t* pattern, std::int32_t patternLength,
                                    TFindWork& work) {
  return TReverseFinder(pattern, patternLength, path).FindLast(data, length, &work);
}

}  // namespace quib
