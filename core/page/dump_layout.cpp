#include "core/page/dump_layout.h"

#include <algorithm>
#include <vector>

#include "core/text/conversions.h"

namespace quib {

std::int32_t ViewSizeFor(std::int32_t clientHeight, std::int32_t lineHeight) {
  if (lineHeight <= 0) return 0;
  // In 64 bits: clientHeight less the margins and the product by 16 can leave the 32-bit range.
  const std::int64_t lines =
      (std::int64_t{clientHeight} - std::int64_t{2} * DumpTextMargin) / lineHeight;
  const std::int64_t bytes = lines * BytesPerLine;
  // Only a line height of 1 pixel or 2 on an enormous client area gets here; a whole number of
  // lines still fits.
  constexpr std::int64_t MaxBytes = std::int64_t{INT32_MAX} / BytesPerLine * BytesPerLine;
  constexpr std::int64_t MinBytes = std::int64_t{INT32_MIN} / BytesPerLine * BytesPerLine;
  return static_cast<std::int32_t>(std::clamp(bytes, MinBytes, MaxBytes));
}

std::int32_t OffsetDigitsFor(TFileOffset fileLength) {
  std::int32_t digits = OffsetDigits;
  const auto last = static_cast<std::uint64_t>(std::max<TFileOffset>(fileLength - 1, 0));
  while (digits < MaxOffsetDigits && (last >> (4 * digits)) != 0) ++digits;
  return digits;
}

std::string TDumpLayout::FormatLine(TFileOffset offset, const std::uint8_t* data,
                                    std::int32_t count) const {
  count = std::clamp(count, std::int32_t{0}, BytesPerLine);
  std::string line = OffsetToHex(offset, digits_);
  line.append(2, ' ');
  std::string hex = BytesToHex(data, count);
  hex.resize(static_cast<std::size_t>(HexFieldWidth), ' ');
  line += hex;
  line += BytesToText(data, count);
  line += ' ';
  return line;
}

std::string FormatDumpLine(TFileOffset offset, const std::uint8_t* data, std::int32_t count) {
  return TDumpLayout{}.FormatLine(offset, data, count);
}

std::optional<std::vector<std::string>> DumpPage(const TShownBytes& shown) {
  if (shown.Data == nullptr) return std::nullopt;
  // An empty page (an empty file, or a page whose read failed) shows nothing: the previous dump
  // would pass for its content, and a click in it would edit bytes that are not there.
  std::vector<std::string> lines;
  const std::int32_t n = shown.Count;
  if (n <= 0) return lines;
  const TDumpLayout layout(shown.OffsetDigits);
  lines.reserve(static_cast<std::size_t>((n + BytesPerLine - 1) / BytesPerLine));
  for (std::int32_t i = 0; i < n; i += BytesPerLine) {
    const std::int32_t k = std::min(BytesPerLine, n - i);
    // Wraps like the offset column's digits instead of overflowing.
    const auto offset = static_cast<TFileOffset>(static_cast<std::uint64_t>(shown.TopOffset) +
                                                 static_cast<std::uint64_t>(i));
    lines.push_back(layout.FormatLine(offset, shown.Data + i, k));
  }
  return lines;
}

std::optional<TRunColumns> TDumpLayout::RunColumns(std::int32_t line, std::int32_t first,
                                                   std::int32_t count) const {
  if (line < 0 || count <= 0) return std::nullopt;
  // In 64 bits: a run near the top of the index range ends beyond it.
  const std::int64_t lineFirst = std::int64_t{line} * BytesPerLine;
  const std::int64_t from = std::max<std::int64_t>(first, lineFirst) - lineFirst;
  const std::int64_t to =
      std::min<std::int64_t>(std::int64_t{first} + count, lineFirst + BytesPerLine) - lineFirst;
  if (from >= to) return std::nullopt;
  const auto f = static_cast<std::int32_t>(from);
  const auto t = static_cast<std::int32_t>(to);
  return TRunColumns{{Hex(f), Hex(t) - 1}, {CharField() + f, CharField() + t}};
}

std::optional<TCaretByte> TDumpLayout::Caret(std::int32_t line, std::int32_t column) const {
  if (line < 0 || column < 0) return std::nullopt;
  TCaretByte result{};
  std::int32_t inLine = 0;
  if (column >= HexField() && column <= LastHex()) {
    result.Field = TDumpField::Hex;
    inLine = (column - HexField()) / 3;
  } else if (column >= CharField() && column <= LastChar()) {
    result.Field = TDumpField::Character;
    inLine = column - CharField();
  } else {
    return std::nullopt;
  }
  const std::int64_t index = std::int64_t{line} * BytesPerLine + inLine;
  if (index > INT32_MAX) return std::nullopt;  // no page holds that byte
  result.Index = static_cast<std::int32_t>(index);
  return result;
}

std::optional<TCaretByte> TDumpLayout::Caret(std::int32_t position) const {
  if (position < 0) return std::nullopt;
  return Caret(position / Positions(), position % Positions());
}

std::optional<TRunColumns> RunColumnsOnLine(std::int32_t line, std::int32_t first,
                                            std::int32_t count) {
  return TDumpLayout{}.RunColumns(line, first, count);
}

std::optional<TCaretByte> CaretToByte(std::int32_t line, std::int32_t column) {
  return TDumpLayout{}.Caret(line, column);
}

std::optional<TCaretByte> CaretToByte(std::int32_t position) {
  return TDumpLayout{}.Caret(position);
}

}  // namespace quib
