// The hex dump: how many bytes the view holds, the text of a line, the columns a run of bytes
// takes, and the way back from a caret position to a byte of the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/page/page_geometry.h"
#include "core/page/shown_bytes.h"

namespace quib {

// A dump line: the offset's 8 digits, two blanks, the hex field (each byte's two digits and a
// blank, one blank more), the characters and a blank. Byte j of the line has its digits at
// HexColumn(j) and its character at CharFieldColumn + j.
inline constexpr std::int32_t OffsetDigits = 8;
inline constexpr std::int32_t HexFieldColumn = OffsetDigits + 2;
inline constexpr std::int32_t HexFieldWidth = 3 * BytesPerLine + 1;
inline constexpr std::int32_t CharFieldColumn = HexFieldColumn + HexFieldWidth;
// The blank behind the last byte's digits, and the last byte's character.
inline constexpr std::int32_t LastHexColumn = HexFieldColumn + 3 * (BytesPerLine - 1) + 2;
inline constexpr std::int32_t LastCharColumn = CharFieldColumn + BytesPerLine - 1;
inline constexpr std::int32_t DumpLineLength = CharFieldColumn + BytesPerLine + 1;
// Characters a text position counts for one full line: the line and a two-character break.
inline constexpr std::int32_t PositionsPerLine = DumpLineLength + 2;
static_assert(HexFieldColumn == 10 && HexFieldWidth == 49 && CharFieldColumn == 59);
static_assert(LastHexColumn == 57 && LastCharColumn == 74);
static_assert(DumpLineLength == 76 && PositionsPerLine == 78);

// The first column of the digits of byte `inLine` (0 to 15) of a line.
constexpr std::int32_t HexColumn(std::int32_t inLine) {
  return HexFieldColumn + 3 * inLine;
}

// Pixels between the dump's text area and its lines, on every side.
inline constexpr std::int32_t DumpTextMargin = 3;

// ViewSize for a client area `clientHeight` pixels high and lines `lineHeight` pixels high:
// 16 bytes a line that fits between the margins, truncating toward zero; 0 when lineHeight <= 0.
std::int32_t ViewSizeFor(std::int32_t clientHeight, std::int32_t lineHeight);

// One dump line of `count` (1 to 16) bytes: 60 + count characters, no line break.
std::string FormatDumpLine(std::int32_t offset, const std::uint8_t* data, std::int32_t count);

// The lines RenderPage puts into the text area, or nullopt when the text area must keep what it
// shows (no file open: no data). An empty list empties the text area: an empty page (an empty
// file, or a page whose read failed), or a view too low for one line.
std::optional<std::vector<std::string>> DumpPage(const TShownBytes& shown);

// Columns [First, End) of a dump line.
struct TColumnSpan {
  std::int32_t First = 0;
  std::int32_t End = 0;
  bool operator==(const TColumnSpan&) const = default;
};

// Where a run of bytes shows on one line: in the hex field from its first byte's first digit to
// its last byte's second digit, in the character field its characters.
struct TRunColumns {
  TColumnSpan Hex;
  TColumnSpan Character;
  bool operator==(const TRunColumns&) const = default;
};

// The columns that the `count` page bytes from index `first` take on dump line `line`, or
// nullopt when none of them lies on it.
std::optional<TRunColumns> RunColumnsOnLine(std::int32_t line, std::int32_t first,
                                            std::int32_t count);

enum class TDumpField { Hex, Character };

struct TCaretByte {
  TDumpField Field;
  std::int32_t Index;  // into PageBuffer; may designate a byte the dump does not show
  bool operator==(const TCaretByte&) const = default;
};

// The byte under a caret at `line` and `column` (0-based) of the dump, or nullopt.
std::optional<TCaretByte> CaretToByte(std::int32_t line, std::int32_t column);

// The same for a caret counted in characters from the text's start, a line break counting two:
// the dump's own coordinates (78 a line). The window has the line and column at hand and takes
// the form above; the tests hold both forms to each other.
std::optional<TCaretByte> CaretToByte(std::int32_t position);

}  // namespace quib
