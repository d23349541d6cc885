#include "core/map/byte_counts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quib {

namespace {

// Signed byte lanes, as many as a vector register holds: sixteen on every processor, thirty-two
// where it has AVX2.
using TLanes = std::int8_t __attribute__((vector_size(16)));
#if defined(__x86_64__)
using TWideLanes = std::int8_t __attribute__((vector_size(32)));
#endif

// The counts of the whole vectors of `bytes`; sets `done` to the bytes they took. Always inlined,
// so that each caller's instruction set builds it.
template <class Lanes>
[[gnu::always_inline]] inline TZerosAndText CountInLanes(const std::uint8_t* bytes,
                                                         std::size_t count, std::size_t& done) {
  constexpr std::size_t Width = sizeof(Lanes);
  TZerosAndText result;
  std::size_t i = 0;
  while (count - i >= 2 * Width) {
    // Two vectors a round, each lane up by at most one: 127 rounds keep every lane positive.
    const std::size_t rounds = std::min<std::size_t>((count - i) / (2 * Width), 127);
    Lanes zeros{};
    Lanes text{};
    Lanes zeros2{};
    Lanes text2{};
    for (std::size_t round = 0; round < rounds; ++round, i += 2 * Width) {
      Lanes v;
      Lanes w;
      std::memcpy(&v, bytes + i, Width);
      std::memcpy(&w, bytes + i + Width, Width);
      // A true compare is -1. Bytes from 80 up are negative here, so the printable range is one
      // signed compare pair.
      zeros -= v == 0;
      text -= ((v >= 0x20) & (v <= 0x7E)) | (v == '\t') | (v == '\n') | (v == '\r');
      zeros2 -= w == 0;
      text2 -= ((w >= 0x20) & (w <= 0x7E)) | (w == '\t') | (w == '\n') | (w == '\r');
    }
    for (std::size_t lane = 0; lane < Width; ++lane) {
      result.Zeros += std::uint64_t{static_cast<std::uint8_t>(zeros[lane])} +
                      static_cast<std::uint8_t>(zeros2[lane]);
      result.Text += std::uint64_t{static_cast<std::uint8_t>(text[lane])} +
                     static_cast<std::uint8_t>(text2[lane]);
    }
  }
  done = i;
  return result;
}

TZerosAndText CountNarrow(const std::uint8_t* bytes, std::size_t count, std::size_t& done) {
  return CountInLanes<TLanes>(bytes, count, done);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] TZerosAndText CountWide(const std::uint8_t* bytes, std::size_t count,
                                                std::size_t& done) {
  return CountInLanes<TWideLanes>(bytes, count, done);
}
#endif

}  // namespace

void TByteCounts::Add(const std::uint8_t* bytes, std::size_t count) {
  // Each table's entry stays below 2^32.
  constexpr std::uint64_t MostInLanes = std::uint64_t{1} << 31;
  std::size_t done = 0;
  while (done < count) {
    if (inLanes_ >= MostInLanes) Flush();
    const auto pass =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - done, MostInLanes - inLanes_));
    const std::uint8_t* p = bytes + done;
    std::size_t i = 0;
    for (; i + 4 <= pass; i += 4) {
      ++lanes_[0][p[i]];
      ++lanes_[1][p[i + 1]];
      ++lanes_[2][p[i + 2]];
      ++lanes_[3][p[i + 3]];
    }
    for (; i < pass; ++i) ++lanes_[0][p[i]];
    inLanes_ += pass;
    done += pass;
  }
  total_ += count;
}

std::uint64_t TByteCounts::Count(std::uint8_t byte) const {
  return counts_[byte] + lanes_[0][byte] + lanes_[1][byte] + lanes_[2][byte] + lanes_[3][byte];
}

TByteValueCounts TByteCounts::Values() const {
  TByteValueCounts values;
  for (std::size_t v = 0; v < 256; ++v) values[v] = Count(static_cast<std::uint8_t>(v));
  return values;
}

void TByteCounts::Flush() {
  for (std::size_t v = 0; v < 256; ++v) {
    counts_[v] += std::uint64_t{lanes_[0][v]} + lanes_[1][v] + lanes_[2][v] + lanes_[3][v];
    lanes_[0][v] = lanes_[1][v] = lanes_[2][v] = lanes_[3][v] = 0;
  }
  inLanes_ = 0;
}

double EntropyOf(const TByteValueCounts& counts) {
  std::uint64_t sum = 0;
  for (const std::uint64_t count : counts) sum += count;
  if (sum == 0) return 0;
  const auto total = static_cast<double>(sum);
  double bits = 0;
  for (const std::uint64_t count : counts) {
    if (count == 0) continue;
    const double p = static_cast<double>(count) / total;
    bits -= p * std::log2(p);
  }
  return std::clamp(bits, 0.0, 8.0);
}

TZerosAndText CountZerosAndTextOn(bool wide, const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
#if defined(__x86_64__)
  static const bool hasWide = __builtin_cpu_supports("avx2");
  TZerosAndText result =
      wide && hasWide ? CountWide(bytes, count, i) : CountNarrow(bytes, count, i);
#else
  TZerosAndText result = CountNarrow(bytes, count, i);
#endif
  for (; i < count; ++i) {
    result.Zeros += bytes[i] == 0 ? 1U : 0U;
    result.Text += IsTextByte(bytes[i]) ? 1U : 0U;
  }
  return result;
}

TZerosAndText CountZerosAndText(const std::uint8_t* bytes, std::size_t count) {
  return CountZerosAndTextOn(true, bytes, count);
}

}  // namespace quib
