// Which bytes of a page an edit changed: a write-back writes those and nothing else, so bytes
// that another program changed in the same page meanwhile survive.
#pragma once

#include <cstdint>
#include <vector>

namespace quib {

// A run of bytes at `Start` (a page index), `Length` bytes long.
struct TByteRun {
  std::int32_t Start = 0;
  std::int32_t Length = 0;
  bool operator==(const TByteRun&) const = default;
};

// The maximal runs of the first `length` bytes where `edited` differs from `read`, in order;
// none for length <= 0.
std::vector<TByteRun> ChangedRuns(const std::uint8_t* read, const std::uint8_t* edited,
                                  std::int32_t length);

}  // namespace quib
