// The window's one character table: every byte of the core's 8-bit texts is one visible
// character on screen, and every such character leads back to the same byte.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace quib {

// The character shown for a byte: Windows-1252, with its five undefined codes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) given visible characters that no other byte uses, and the invisible soft
// hyphen (0xAD) shown as a minus sign.
QChar CodePageChar(unsigned char byte);

// The byte a character stands for; '?' for a character outside the table.
unsigned char CodePageByte(char32_t character);

// An 8-bit text as the window shows it, one character a byte.
QString ToQString(std::string_view text);

// A shown or typed text back to 8-bit, one byte a character (a surrogate pair is one character).
std::string FromQString(const QString& text);

// The leading characters of `text` that the code page holds, a byte each, as far as the first
// it lacks; `Whole` when it lacks none.
struct TCodePageText {
  std::string Bytes;
  bool Whole = true;
};
TCodePageText ToCodePagePrefix(const QString& text);

// `text` in the code page, one byte a character; nothing when a character is not in it.
std::optional<std::string> ToCodePage(const QString& text);

}  // namespace quib
