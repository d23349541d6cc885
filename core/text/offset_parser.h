// Go to Offset's reading of a typed offset: hex in the usual notations, decimal, a move from
// the cursor, or a share of the file's length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/file/file_offset.h"

namespace quib {

// Why a typed offset was refused.
enum class TOffsetRefusal {
  None,         // accepted
  Empty,        // nothing but blanks
  NotAnOffset,  // in none of the notations
  TooLarge,     // a number beyond 64 bits, or a share above 100 %
  BeforeStart,  // a move from the cursor to below offset 0
  PastEnd,      // at or beyond the file's length
};

// A typed offset as read.
struct TOffsetParse {
  TOffsetRefusal refusal = TOffsetRefusal::None;
  TFileOffset offset = 0;  // the byte to go to, when accepted
  std::string read;        // the text read, without the blanks around it
  // The offset the text names (also when it lies outside the file), when it names one.
  std::int64_t named = 0;

  // True when the offset lies in the file.
  [[nodiscard]] bool Accepted() const { return refusal == TOffsetRefusal::None; }
};

// Reads `text`, blanks and line breaks around it ignored: hex as 0x1F, 1Fh or $1F (either case),
// decimal as 31 (leading zeros are decimal too), a share of the file's length as 50% or 12.5%
// (at most six decimals; 100% is the last byte), each absolute or, after + or -, a move from
// `cursor`. Accepted when the offset lies in 0 to fileLength - 1.
TOffsetParse ParseOffset(std::string_view text, TFileOffset cursor, TFileOffset fileLength);

// The notice for a refused offset, naming what was read (8-bit text, ASCII only); empty for
// an accepted one.
std::string OffsetRefusalText(const TOffsetParse& parse, TFileOffset fileLength);

}  // namespace quib
