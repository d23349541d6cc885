// The program's 8-bit code page, Windows-1252, as Unicode code points: what the core needs to
// name a byte's character or to find the byte of a character.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace quib {

// The em dash in the code page: the byte a core text holds for "—".
inline constexpr char EmDash = '\x97';

// The code points of 0x80 to 0x9F; every other byte is its own code point. The five bytes the
// code page leaves undefined (81, 8D, 8F, 90, 9D) give the C1 control of the same number, as
// Windows itself maps them.
inline constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The code point of the byte's character.
constexpr char32_t Windows1252ToUnicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return Windows1252High.at(byte - 0x80u);
  return byte;
}

// False for the five bytes the code page leaves undefined.
constexpr bool Windows1252Defined(std::uint8_t byte) {
  return byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
}

// The byte whose character is `character`, or nothing.
std::optional<std::uint8_t> UnicodeToWindows1252(char32_t character);

}  // namespace quib
