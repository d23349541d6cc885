#include "core/file/file_comparer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quib {

namespace {

// Bytes compared at once by memcmp before the byte that differs is looked for in them.
constexpr std::size_t Stride = 256;

std::uint64_t Word(const std::uint8_t* p) {
  std::uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

std::size_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  // Equal blocks are the common case: one call over all of it costs the least per byte.
  if (count == 0 || std::memcmp(a, b, count) == 0) return count;
  std::size_t i = 0;
  // memcmp takes the widest vectors the library has; only the stride that differs is walked.
  while (count - i >= Stride && std::memcmp(a + i, b + i, Stride) == 0) i += Stride;
  for (; count - i >= 8; i += 8) {
    const std::uint64_t x = Word(a + i) ^ Word(b + i);
    if (x != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return i + static_cast<std::size_t>(std::countr_zero(x)) / 8;
      } else {
        return i + static_cast<std::size_t>(std::countl_zero(x)) / 8;
      }
    }
  }
  while (i < count && a[i] == b[i]) ++i;
  return i;
}

std::size_t FirstEquality(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  std::size_t i = 0;
  while (i < count && a[i] != b[i]) ++i;
  return i;
}

TFileComparer::TFileComparer(TDataFile& a, TDataFile& b, std::size_t blockSize)
    : a_(a),
      b_(b),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      blockA_(new std::uint8_t[blockSize_]),
      blockB_(new std::uint8_t[blockSize_]),
      sizeA_(a.Size()),
      sizeB_(b.Size()),
      common_(std::min(sizeA_, sizeB_)) {
  a_.AdviseSequential();
  b_.AdviseSequential();
}

bool TFileComparer::Load(TFileOffset offset) {
  if (offset >= common_) return false;
  if (blockLength_ > 0 && offset >= blockStart_ && offset < blockStart_ + blockLength_) {
    return true;
  }
  const TFileOffset length =
      std::min<TFileOffset>(static_cast<TFileOffset>(blockSize_), common_ - offset);
  blockLength_ = 0;
  a_.Seek(offset);
  a_.ReadExact(blockA_.get(), static_cast<std::size_t>(length));
  b_.Seek(offset);
  b_.ReadExact(blockB_.get(), static_cast<std::size_t>(length));
  blockStart_ = offset;
  blockLength_ = length;
  return true;
}

std::optional<TDifferingRun> TFileComparer::Next() {
  // The run's first byte.
  while (true) {
    if (!Load(position_)) return std::nullopt;
    const auto at = static_cast<std::size_t>(position_ - blockStart_);
    const std::size_t found = FirstDifference(blockA_.get() + at, blockB_.get() + at,
                                              static_cast<std::size_t>(blockLength_) - at);
    position_ += static_cast<TFileOffset>(found);
    if (position_ < blockStart_ + blockLength_) break;
  }
  const TFileOffset start = position_;
  // Its end, perhaps in a later block.
  while (Load(position_)) {
    const auto at = static_cast<std::size_t>(position_ - blockStart_);
    const std::size_t equal = FirstEquality(blockA_.get() + at, blockB_.get() + at,
                                            static_cast<std::size_t>(blockLength_) - at);
    position_ += static_cast<TFileOffset>(equal);
    if (position_ < blockStart_ + blockLength_) break;
  }
  return TDifferingRun{start, position_ - start};
}

}  // namespace quib
