/*
 * Builds the status bar's texts from the bytes the dump shows: ShownByte picks one by its page
 * index, ShownByteText puts it in words, and SelectionText does so for a range.
 */
#include "core/edit/status_text.h"

#include "core/text/conversions.h"
#include "core/text/messages.h"

namespace quib {

std::optional<TShownByte> ShownByte(const TShownBytes& shown, std::int32_t index) {
  if (shown.Data == nullptr || index < 0 || index >= shown.Count) return std::nullopt;
  return TShownByte{shown.TopOffset + index, shown.Data[index]};
}

std::string ShownByteText(const TShownByte& byte) {
  std::string bits(8, '0');
  for (int bit = 0; bit < 8; ++bit) {
    // Bit 0 goes to the last character, so the text reads highest bit first: 0x4F gives 01001111.
    if ((byte.Value >> bit) & 1) bits[static_cast<std::size_t>(7 - bit)] = '1';
  }
  return std::string(FixedText(TFixedText::ftStatusOffset)) + " " + OffsetToHex(byte.Offset) +
         " = " + std::to_string(byte.Offset) + "   " + FixedText(TFixedText::ftStatusByte) + " " +
         BytesToHex(&byte.Value, 1) + " = " + std::to_string(byte.Value) + " = " + bits;
}

std::string SelectionText(const TByteRun& range) {
  if (range.Length <= 0) return {};
  // The last offset is inclusive: 64 bytes from 0x1040 end at 0x107F.
  const TFileOffset last = range.Start + range.Length - 1;
  return std::to_string(range.Length) +
         FixedText(range.Length == 1 ? TFixedText::ftSelectionOne : TFixedText::ftSelectionMany) +
         OffsetToHex(range.Start) + "-" + OffsetToHex(last);
}

}  // namespace quib
