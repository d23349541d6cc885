// The program's 8-bit code page, Windows-1252, as Unicode code points: what the core needs to
// name a byte's character or to find the byte of a character.
#pragma once

#include <cstdint>
#include <optional>

namespace quib {

// The em dash in the code page: the byte a core text holds for "—".
inline constexpr char EmDash = '\x97';

// The code point of the byte's character. The five bytes the code page leaves undefined (81,
// 8D, 8F, 90, 9D) give the C1 control of the same number, as Windows itself maps them.
char32_t Windows1252ToUnicode(std::uint8_t byte);

// False for the five bytes the code page leaves undefined.
bool Windows1252Defined(std::uint8_t byte);

// The byte whose character is `character`, or nothing.
std::optional<std::uint8_t> UnicodeToWindows1252(char32_t character);

}  // namespace quib
