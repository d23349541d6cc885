/*
 * ASCII and 0xA0 to 0xFF map to themselves; other characters are searched in Windows1252High,
 * where index 2 (0x201A) gives byte 0x82.
 */
#include "core/text/windows_1252.h"

#include <cstdint>
#include <optional>

namespace quib {

std::optional<std::uint8_t> UnicodeToWindows1252(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<std::uint8_t>(character);
  }
  for (std::size_t i = 0; i < Windows1252High.size(); ++i) {
    if (Windows1252High[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace quib
