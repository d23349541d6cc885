/*
 * Builds the texts of one match from a single read through the viewer, so the hex and the
 * characters describe the same bytes.
 */
#include "core/command/match_list.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/page/dump_layout.h"
#include "core/page/viewer.h"
#include "core/text/conversions.h"

namespace quib {

TMatchRowTexts MatchRowTexts(TViewer& viewer, TFileOffset offset, TFileOffset length) {
  TMatchRowTexts texts;
  const TFileOffset fileLength = viewer.State().FileLength;
  texts.HexOffset = OffsetToHex(offset, OffsetDigitsFor(fileLength));
  texts.DecimalOffset = std::to_string(offset);
  const TFileOffset from = std::max<TFileOffset>(0, offset - MatchBytesBefore);
  std::array<std::uint8_t, MatchBytesShown> bytes{};
  const std::int32_t count = viewer.ReadBytes(from, MatchBytesShown, bytes.data());
  const TFileOffset matchEnd = offset + length;
  for (std::int32_t i = 0; i < count; ++i) {
    const TFileOffset at = from + i;
    if (i > 0) texts.Hex += ' ';
    if (at == offset) texts.Hex += '[';
    texts.Hex += BytesToHex(&bytes[static_cast<std::size_t>(i)], 1);
    // A match that runs past the bytes shown gets no closing bracket: at offset 100 with length 20
    // the row covers 96 to 111, and the end at 120 is not reached.
    if (at + 1 == matchEnd) texts.Hex += ']';
  }
  texts.Text = BytesToText(bytes.data(), count);
  return texts;
}

}  // namespace quib
