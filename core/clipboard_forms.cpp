/*
 * Turns bytes into the forms a copy offers and pasted data back into bytes. CopyForm writes hex,
 * text, a C initializer or the bytes unchanged; PastedBytes takes data as it is unless it is hex
 * text, which it reads strictly.
 */
#include "core/clipboard_forms.h"

#include "core/conversions.h"

namespace quib {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string CopyForm(TCopyForm form, const std::vector<std::uint8_t>& bytes) {
  const auto count = static_cast<std::int32_t>(bytes.size());
  switch (form) {
    case TCopyForm::HexText:
      return BytesToHex(bytes.data(), count);
    case TCopyForm::Text:
      return BytesToText(bytes.data(), count);
    case TCopyForm::CArray: {
      if (bytes.empty()) return "{ }";
      std::string text = "{ ";
      // Six characters a byte and two more: "{ 0x41, 0x42 }" is 2 * 6 + 2 = 14 long.
      text.reserve(bytes.size() * 6 + 2);
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text += ", ";
        text += "0x";
        text += HexDigits[bytes[i] >> 4];
        text += HexDigits[bytes[i] & 0x0F];
      }
      return text + " }";
    }
    case TCopyForm::Raw:
      break;
  }
  return std::string(bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> PastedBytes(TPasteKind kind, std::string_view data) {
  if (kind != TPasteKind::HexText) return std::vector<std::uint8_t>(data.begin(), data.end());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(data.size() / 2);
  int high = -1;
  for (const char c : data) {
    // Blanks and control characters are skipped even between the two digits of a byte: "4 1" gives
    // 0x41.
    if (static_cast<unsigned char>(c) <= 0x20) continue;
    const int value = HexValue(c);
    // Unlike a dialog's text, a pasted text may be anything: a guessed 00 would go unnoticed.
    if (value < 0) return std::nullopt;
    if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
      high = -1;
    }
  }
  // An odd number of digits is refused, while empty or blank text gives an empty list, not a
  // refusal.
  if (high >= 0) return std::nullopt;
  return bytes;
}

}  // namespace quib
