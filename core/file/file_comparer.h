// Comparing two files: the runs of offsets where their bytes differ, found block by block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/file/data_file.h"
#include "core/file/file_offset.h"

namespace quib {

// `Length` bytes from file offset `Offset` that differ at every offset.
struct TDifferingRun {
  TFileOffset Offset = 0;
  TFileOffset Length = 0;
  bool operator==(const TDifferingRun&) const = default;
};

// Walks the bytes the two files both have (the shorter one's length), reading both in blocks of
// `blockSize` bytes through the file layer; the sizes are taken once, at construction. Failures
// of the file layer pass out as IoError; the comparer can then not go on.
class TFileComparer {
 public:
  // The search's block size: reads of 64 KiB out of the page cache measured three times faster
  // than reads of 128 KiB or more (docs/performance.md).
  static constexpr std::size_t DefaultBlockSize = std::size_t{1} << 16;

  TFileComparer(TDataFile& a, TDataFile& b, std::size_t blockSize = DefaultBlockSize);

  // The next maximal run of differing bytes, in offset order (a run across blocks is one run),
  // or nothing after the last.
  std::optional<TDifferingRun> Next();

  [[nodiscard]] TFileOffset SizeA() const { return sizeA_; }
  [[nodiscard]] TFileOffset SizeB() const { return sizeB_; }
  // The bytes both files have: the length of the shorter one.
  [[nodiscard]] TFileOffset CommonLength() const { return common_; }

 private:
  // Makes the block that holds `offset` the loaded one; false at or past the common length.
  bool Load(TFileOffset offset);

  TDataFile& a_;
  TDataFile& b_;
  std::size_t blockSize_;
  std::unique_ptr<std::uint8_t[]> blockA_;
  std::unique_ptr<std::uint8_t[]> blockB_;
  TFileOffset sizeA_ = 0;
  TFileOffset sizeB_ = 0;
  TFileOffset common_ = 0;
  TFileOffset blockStart_ = 0;
  TFileOffset blockLength_ = 0;  // 0: none loaded
  TFileOffset position_ = 0;     // where the next run is looked for
};

// The index of the first byte in [0, count) where `a` and `b` differ, or `count`.
std::size_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t count);
// The index of the first byte in [0, count) where `a` and `b` are equal, or `count`.
std::size_t FirstEquality(const std::uint8_t* a, const std::uint8_t* b, std::size_t count);

}  // namespace quib
