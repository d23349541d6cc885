#include "core/search/hole_map.h"

#include <algorithm>

#include "core/file/data_file.h"

namespace quib {

std::optional<TExtent> THoleMap::ExtentAt(TFileOffset offset) {
  if (state_ && state_->WriteBacks != writeBacks_) {
    writeBacks_ = state_->WriteBacks;
    from_ = to_ = 0;
  }
  if (offset >= from_ && offset < to_) return TExtent{hole_, to_};
  TDataFile* const file = state_ ? state_->DataFile.get() : file_;
  const TFileOffset length = state_ ? state_->FileLength : length_;
  if (!file || offset < 0 || offset >= length) return std::nullopt;
  const std::optional<TExtent> extent = file->ExtentAt(offset);
  // An answer beyond the length taken at the open counts only up to it.
  if (!extent || extent->End <= offset) return std::nullopt;
  from_ = offset;
  to_ = std::min(extent->End, length);
  hole_ = extent->Hole;
  return TExtent{hole_, to_};
}

std::optional<TFileOffset> THoleMap::HoleEnd(TFileOffset offset) {
  const std::optional<TExtent> extent = ExtentAt(offset);
  if (!extent || !extent->Hole) return std::nullopt;
  return extent->End;
}

TFileOffset THoleMap::HoleStart(TFileOffset offset) {
  const std::optional<TFileOffset> end = HoleEnd(offset);
  if (!end) return offset;
  // [x, offset] is all hole for every x from the hole's start up: the lowest such x.
  TFileOffset low = 0;
  TFileOffset high = offset;
  while (low < high) {
    const TFileOffset middle = low + (high - low) / 2;
    const std::optional<TFileOffset> middleEnd = HoleEnd(middle);
    if (middleEnd && *middleEnd > offset) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return high;
}

bool AllZero(const std::uint8_t* pattern, std::int32_t length) {
  return std::all_of(pattern, pattern + std::max(length, 0), [](std::uint8_t b) { return b == 0; });
}

}  // namespace quib
