/*
 * Converts between Windows-1252 bytes and Unicode through one table, read by index in one
 * direction and searched in the other, so both directions agree.
 */
#include "core/windows_1252.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quib {

namespace {

// 0x80 to 0x9F; every other byte is its own code point.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t Windows1252ToUnicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return High[byte - 0x80u];
  return byte;
}

bool Windows1252Defined(std::uint8_t byte) {
  return byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
}

std::optional<std::uint8_t> UnicodeToWindows1252(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<std::uint8_t>(character);
  }
  // U+2014 sits at index 23, giving byte 97. The C1 code points of the undefined bytes are found
  // here too, while U+0080 is not in the table and yields nothing.
  for (std::size_t i = 0; i < High.size(); ++i) {
    if (High[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace quib
