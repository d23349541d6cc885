// Fuzzes the pattern finders, forward and backward, on every path this processor has (portable,
// SSE2, AVX2, AVX-512BW) against std::search and std::find_end, with the data and the pattern in
// allocations of their exact size, so that a read past either end is a sanitizer's error.
//
// Input: byte 0 chooses where the data starts in its allocation (bits 0-5), whether the data is
// repeated to a long block (bit 6: dense candidates, the hand-over to two-way matching) and
// whether the pattern is appended to the data (bit 7: a match in the last starts); byte 1 the
// pattern's length; then the pattern, then the data. Data not repeated is also searched with
// 1 to 128 of its last bytes cut off, so that every path meets every remainder of its vectors.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/search/pattern_finder.h"
#include "core/search/pattern_finder_internal.h"
#include "core/search/reverse_finder.h"

namespace {

using namespace quib;

constexpr std::size_t RepeatedLength = std::size_t{20} * 1024;  // above the filter's work allowance
constexpr std::size_t MostCut = std::size_t{2} * 64;            // two vectors of the widest path
constexpr TFinderPath Paths[] = {TFinderPath::Portable, TFinderPath::Sse2, TFinderPath::Avx2,
                                 TFinderPath::Avx512};

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

// The model: the first position of the pattern, or -1; an empty pattern is never found.
std::int32_t ModelFind(const std::uint8_t* data, std::size_t length, const std::uint8_t* pattern,
                       std::size_t patternLength) {
  if (patternLength == 0 || patternLength > length) return -1;
  const std::uint8_t* found = std::search(data, data + length, pattern, pattern + patternLength);
  return found == data + length ? -1 : static_cast<std::int32_t>(found - data);
}

// The model: the last position of the pattern, or -1.
std::int32_t ModelFindLast(const std::uint8_t* data, std::size_t length,
                           const std::uint8_t* pattern, std::size_t patternLength) {
  if (patternLength == 0 || patternLength > length) return -1;
  const std::uint8_t* found = std::find_end(data, data + length, pattern, pattern + patternLength);
  return found == data + length ? -1 : static_cast<std::int32_t>(found - data);
}

// Every finder on the first `length` bytes of `bytes`, copied to `shift` bytes into an
// allocation that ends where they do.
void SearchAll(const std::vector<std::uint8_t>& bytes, std::size_t length, std::size_t shift,
               const std::uint8_t* pattern, std::size_t patternLength) {
  // The reusable backward finder, which allocates, only on the whole data.
  const bool wholeData = length == bytes.size();
  const auto block = std::make_unique<std::uint8_t[]>(shift + std::max<std::size_t>(length, 1));
  std::uint8_t* data = block.get() + shift;
  if (length > 0) std::memcpy(data, bytes.data(), length);
  const std::int32_t expected = ModelFind(data, length, pattern, patternLength);
  const std::int32_t expectedLast = ModelFindLast(data, length, pattern, patternLength);
  const auto n = static_cast<std::int32_t>(length);
  const auto m = static_cast<std::int32_t>(patternLength);
  Require(FindPattern(data, n, pattern, m) == expected);
  Require(FindLastPattern(data, n, pattern, m) == expectedLast);
  for (const TFinderPath path : Paths) {
    if (!ProcessorHas(path)) continue;
    Require(FindPatternOn(path, data, n, pattern, m) == expected);
    TFindWork work;
    Require(FindPatternCounted(path, data, n, pattern, m, work) == expected);
    // Linear time, the finder tests' bound: at most 8 steps a byte of data and of pattern
    // beyond the filter's allowance.
    Require(work.Total() <= 8 * (std::int64_t{n} + m) + FilterWorkAllowance);

    Require(FindLastPatternOn(path, data, n, pattern, m) == expectedLast);
    TFindWork lastWork;
    Require(FindLastPatternCounted(path, data, n, pattern, m, lastWork) == expectedLast);
    // The backward finder tests' bound: it may also hand over to two-way matching on the
    // reversed block.
    Require(lastWork.Total() <= 11 * (std::int64_t{n} + m) + 2 * FilterWorkAllowance);
    if (wholeData && m > 0) {
      TReverseFinder finder(pattern, m, path);
      Require(finder.FindLast(data, n) == expectedLast);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t shift = input[0] & 0x3Fu;
  const bool repeated = (input[0] & 0x40u) != 0;
  const bool patternAtEnd = (input[0] & 0x80u) != 0;
  const std::size_t patternLength = std::min<std::size_t>(input[1], size - 2);
  const std::uint8_t* patternIn = input + 2;
  const std::uint8_t* dataIn = patternIn + patternLength;

  std::vector<std::uint8_t> bytes(dataIn, input + size);
  if (repeated && !bytes.empty()) {
    const std::size_t period = bytes.size();
    bytes.resize(RepeatedLength);
    for (std::size_t i = period; i < bytes.size(); ++i) bytes[i] = bytes[i - period];
  }
  if (patternAtEnd) bytes.insert(bytes.end(), patternIn, patternIn + patternLength);

  const auto pattern = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(patternLength, 1));
  if (patternLength > 0) std::memcpy(pattern.get(), patternIn, patternLength);
  const std::size_t mostCut = repeated ? 0 : std::min(bytes.size(), MostCut);
  for (std::size_t length = bytes.size() - mostCut; length <= bytes.size(); ++length) {
    SearchAll(bytes, length, shift, pattern.get(), patternLength);
  }
  return 0;
}
