// A selection of whole bytes: from an anchor to a head, both file offsets and both included. It
// may reach beyond the view and the page.
#pragma once

#include <cstdint>
#include <optional>

#include "core/page/page_diff.h"
#include "core/page/viewer.h"

namespace quib {

// `Count` bytes of the file from `Start` on.
struct TByteRange {
  std::int32_t Start = 0;
  std::int32_t Count = 0;
  bool operator==(const TByteRange&) const = default;
};

class TByteSelection {
 public:
  // Moves the head to `to`; a selection that does not exist yet is anchored at `from` first.
  void Extend(std::int32_t from, std::int32_t to);
  // Every byte of a file of `fileLength` bytes; none for an empty file.
  void SelectAll(std::int32_t fileLength);
  // No byte is selected any more.
  void Clear();
  // The selected bytes, or nothing.
  [[nodiscard]] std::optional<TByteRange> Range() const;

 private:
  std::optional<std::int32_t> anchor_;
  std::int32_t head_ = 0;
};

// The part of `range` the view shows, as a run of page indexes; nothing when none of it is shown.
std::optional<TByteRun> ShownPart(const TViewerState& state, const TByteRange& range);

}  // namespace quib
