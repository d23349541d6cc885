// Which bytes of a page an edit changed: a write-back writes those and nothing else, so bytes
// that another program changed in the same page meanwhile survive.
#pragma once

#include <cstdint>
#include <vector>

#include "core/file/file_offset.h"

namespace quib {

// A run of bytes at `Start` (a file offset, or a page index), `Length` bytes long.
struct TByteRun {
  TFileOffset Start = 0;
  TFileOffset Length = 0;
  bool operator==(const TByteRun&) const = default;
};

// The maximal runs of the first `length` bytes where `edited` differs from `read`, in order;
// none for length <= 0.
std::vector<TByteRun> ChangedRuns(const std::uint8_t* read, const std::uint8_t* edited,
                                  std::int32_t length);

}  // namespace quib
