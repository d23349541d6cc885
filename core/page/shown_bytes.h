// The bytes the dump shows, apart from the document state they come from: what the dump's
// lines and the status bar need, and nothing of the viewer, the file layer or the host port.
#pragma once

#include <cstdint>

#include "core/file/file_offset.h"

namespace quib {

struct TViewerState;

struct TShownBytes {
  const std::uint8_t* Data = nullptr;  // the page's first byte; null: no file open
  TFileOffset TopOffset = 0;           // file offset of Data[0]
  std::int32_t Count = 0;              // bytes shown from Data on; 0 or below: none
  std::int32_t OffsetDigits = 8;       // the width of the offset column (OffsetDigitsFor)
};

// What the dump shows of `state`: the smaller of PageLength and ViewSize, never more than the
// page buffer holds; Data null when no file is open.
TShownBytes ShownBytesOf(const TViewerState& state);

}  // namespace quib
