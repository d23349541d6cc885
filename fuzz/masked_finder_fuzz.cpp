// Fuzzes the finder of patterns whose bytes may stand for several (wildcards, half-bytes, two
// bytes) forward, backward and every match, against a plain scan position by position, with the
// data in an allocation of its exact size, so that a read past either end is a sanitizer's error.
//
// Input: byte 0 whether the data is repeated to a long block (bit 0: dense candidates, the
// hand-over to shift-and); byte 1 the pattern's length in positions; then two bytes a position
// (a kind and a value: an exact byte, any byte, the high or the low half fixed, the value or its
// other case bit); then the data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/search/masked_finder.h"
#include "core/text/byte_pattern.h"

namespace {

using namespace quib;

constexpr std::size_t RepeatedLength = std::size_t{40} * 1024;  // above the filter's allowance

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

void Check(const TBytePattern& pattern, const std::uint8_t* data, std::size_t length) {
  const TMaskedFinder finder(pattern);
  const auto n = static_cast<TFileOffset>(length);
  const TFileOffset m = pattern.Length();
  std::vector<TFileOffset> all;
  for (TFileOffset p = 0; m >= 1 && p + m <= n; ++p) {
    if (pattern.Matches(data + p)) all.push_back(p);
  }
  Require(finder.FindFirst(data, n) == (all.empty() ? -1 : all.front()));
  Require(finder.FindLast(data, n) == (all.empty() ? -1 : all.back()));
  std::vector<TFileOffset> scanned;
  finder.ScanAll(data, n, [&](TFileOffset p) {
    scanned.push_back(p);
    return true;
  });
  Require(scanned == all);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  if (size < 2) return 0;
  const bool repeated = (input[0] & 1) != 0;
  const std::size_t positions = input[1];
  if (size < 2 + 2 * positions) return 0;
  TBytePattern pattern;
  for (std::size_t k = 0; k < positions; ++k) {
    const std::uint8_t kind = input[2 + 2 * k];
    const std::uint8_t value = input[3 + 2 * k];
    switch (kind % 5) {
      case 0:
        pattern.AddMasked(0, 0);
        break;
      case 1:
        pattern.AddMasked(value, 0xF0);
        break;
      case 2:
        pattern.AddMasked(value, 0x0F);
        break;
      case 3: {
        TByteSet set;
        set.set(value);
        set.set(value ^ 0x20U);
        pattern.AddSet(set, value);
        break;
      }
      default:
        pattern.AddByte(value);
        break;
    }
  }
  const std::uint8_t* rest = input + 2 + 2 * positions;
  const std::size_t restLength = size - 2 - 2 * positions;
  std::size_t length = restLength;
  if (repeated && restLength > 0) length = RepeatedLength;
  const auto block = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(length, 1));
  for (std::size_t i = 0; i < length; ++i) block[i] = rest[i % restLength];
  Check(pattern, block.get(), length);
  return 0;
}
