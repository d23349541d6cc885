// What Find All's list shows of each match: its offset in hex and in decimal, and the bytes
// around it in hex and as characters.
#pragma once

#include <cstdint>
#include <string>

#include "core/file/file_offset.h"

namespace quib {

class TViewer;

// An entry shows this many bytes: up to MatchBytesBefore before the match, then the match and
// what follows it.
inline constexpr std::int32_t MatchBytesShown = 16;
inline constexpr std::int32_t MatchBytesBefore = 4;

struct TMatchRowTexts {
  std::string HexOffset;      // OffsetToHex's digits, as wide as the file's offsets
  std::string DecimalOffset;  // the offset in decimal
  std::string Hex;            // the bytes shown, the match's in brackets: "00 11 [CA FE] 22"
  std::string Text;           // the same bytes as display characters (BytesToText)
};

// The texts of the match of `length` bytes at `offset`, its bytes read as the page window shows
// them (pending edits included), cut at the file's end. File failures pass out as IoError.
TMatchRowTexts MatchRowTexts(TViewer& viewer, TFileOffset offset, TFileOffset length);

}  // namespace quib
