// What the status bar says about the byte under the mouse pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/page/page_diff.h"
#include "core/page/shown_bytes.h"

namespace quib {

struct TShownByte {
  TFileOffset Offset = 0;  // in the file
  std::uint8_t Value = 0;  // as the page holds it, edits included
  bool operator==(const TShownByte&) const = default;
};

// The byte at page index `index` when the dump shows it (a file is open and the index lies
// among the shown bytes); nothing otherwise.
std::optional<TShownByte> ShownByte(const TShownBytes& shown, std::int32_t index);

// "Offset 0000012A = 298   Byte 4F = 79 = 01001111": the offset in hex and decimal, the value
// in hex, decimal and binary.
std::string ShownByteText(const TShownByte& byte);

// "64 bytes, 00001040-0000107F": a selection's size in decimal and its first and last offsets;
// "" for a selection of no byte.
std::string SelectionText(const TByteRun& range);

}  // namespace quib
