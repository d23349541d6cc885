// The hex dump: how many bytes the view holds, the text of a line, the columns a run of bytes
// takes, and the way back from a caret position to a byte of the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/file/file_offset.h"
#include "core/page/page_geometry.h"
#include "core/page/shown_bytes.h"

namespace quib {

// A dump line: the offset's digits (8 for every file of at most 4 GiB: OffsetDigitsFor), two
// blanks, the hex field (each byte's two digits and a blank, one blank more), the characters and
// a blank. Byte j of the line has its digits at HexColumn(j) and its character at
// CharFieldColumn + j. The constants are those of the 8-digit line; TDumpLayout gives the same
// columns for any width.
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

// The first column of the digits of byte `inLine` (0 to 15) of an 8-digit line.
constexpr std::int32_t HexColumn(std::int32_t inLine) {
  return HexFieldColumn + 3 * inLine;
}

// The widest offset column: 16 digits hold every offset of a file.
inline constexpr std::int32_t MaxOffsetDigits = 16;

// The hex digits of the offset column for a file of `fileLength` bytes, the same on every line:
// 8 up to 4 GiB, above as many as the file's last offset needs (10 for 1 TiB).
std::int32_t OffsetDigitsFor(TFileOffset fileLength);

enum class TDumpField { Hex, Character };

struct TCaretByte {
  TDumpField Field;
  std::int32_t Index;  // into PageBuffer; may designate a byte the dump does not show
  bool operator==(const TCaretByte&) const = default;
};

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

// The columns of a dump line whose offset column is `offsetDigits` wide (8 to 16; other values
// are brought into that range). Everything that maps a byte to a column or back asks this.
class TDumpLayout {
 public:
  constexpr TDumpLayout() = default;
  constexpr explicit TDumpLayout(std::int32_t offsetDigits)
      : digits_(offsetDigits < OffsetDigits      ? OffsetDigits
                : offsetDigits > MaxOffsetDigits ? MaxOffsetDigits
                                                 : offsetDigits) {}
  // The layout of the dump of a file of `fileLength` bytes.
  static TDumpLayout ForFile(TFileOffset fileLength) {
    return TDumpLayout(OffsetDigitsFor(fileLength));
  }

  [[nodiscard]] constexpr std::int32_t Digits() const { return digits_; }
  // Columns the offset column adds to those of the 8-digit line.
  [[nodiscard]] constexpr std::int32_t Extra() const { return digits_ - OffsetDigits; }
  [[nodiscard]] constexpr std::int32_t HexField() const { return HexFieldColumn + Extra(); }
  [[nodiscard]] constexpr std::int32_t CharField() const { return CharFieldColumn + Extra(); }
  [[nodiscard]] constexpr std::int32_t LastHex() const { return LastHexColumn + Extra(); }
  [[nodiscard]] constexpr std::int32_t LastChar() const { return LastCharColumn + Extra(); }
  [[nodiscard]] constexpr std::int32_t LineLength() const { return DumpLineLength + Extra(); }
  [[nodiscard]] constexpr std::int32_t Positions() const { return PositionsPerLine + Extra(); }
  // The first column of the digits of byte `inLine` (0 to 15) of a line.
  [[nodiscard]] constexpr std::int32_t Hex(std::int32_t inLine) const {
    return HexColumn(inLine) + Extra();
  }

  // One line of `count` (1 to 16; cut into that range) bytes at file offset `offset`:
  // Digits() + 52 + count characters, no line break. An offset wider than the column shows its
  // low digits.
  [[nodiscard]] std::string FormatLine(TFileOffset offset, const std::uint8_t* data,
                                       std::int32_t count) const;
  // The columns that the `count` page bytes from index `first` take on dump line `line`, or
  // nullopt when none of them lies on it.
  [[nodiscard]] std::optional<TRunColumns> RunColumns(std::int32_t line, std::int32_t first,
                                                      std::int32_t count) const;
  // The byte under a caret at `line` and `column` (0-based) of the dump, or nullopt.
  [[nodiscard]] std::optional<TCaretByte> Caret(std::int32_t line, std::int32_t column) const;
  // The same for a caret counted in characters from the text's start, a line break counting
  // two (Positions() a line).
  [[nodiscard]] std::optional<TCaretByte> Caret(std::int32_t position) const;

  bool operator==(const TDumpLayout&) const = default;

 private:
  std::int32_t digits_ = OffsetDigits;
};

// Pixels between the dump's text area and its lines, on every side.
inline constexpr std::int32_t DumpTextMargin = 3;

// ViewSize for a client area `clientHeight` pixels high and lines `lineHeight` pixels high:
// 16 bytes a line that fits between the margins, truncating toward zero; 0 when lineHeight <= 0.
std::int32_t ViewSizeFor(std::int32_t clientHeight, std::int32_t lineHeight);

// One 8-digit dump line of `count` (1 to 16) bytes: 60 + count characters, no line break.
std::string FormatDumpLine(TFileOffset offset, const std::uint8_t* data, std::int32_t count);

// The lines RenderPage puts into the text area, their offset columns shown.OffsetDigits wide, or
// nullopt when the text area must keep what it
// shows (no file open: no data). An empty list empties the text area: an empty page (an empty
// file, or a page whose read failed), or a view too low for one line.
std::optional<std::vector<std::string>> DumpPage(const TShownBytes& shown);

// The columns of an 8-digit line (TDumpLayout::RunColumns).
std::optional<TRunColumns> RunColumnsOnLine(std::int32_t line, std::int32_t first,
                                            std::int32_t count);

// The byte under a caret of an 8-digit dump (TDumpLayout::Caret).
std::optional<TCaretByte> CaretToByte(std::int32_t line, std::int32_t column);

// The same for a caret counted in characters from the text's start, a line break counting two:
// the dump's own coordinates (78 a line). The window has the line and column at hand and takes
// the form above; the tests hold both forms to each other.
std::optional<TCaretByte> CaretToByte(std::int32_t position);

}  // namespace quib
