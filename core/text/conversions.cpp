/*
 * Converts bytes to and from hex pairs, display characters, offsets and integers. The byte readers
 * fill a caller's buffer up to its room, and the hex reader turns bad pairs into zero bytes
 * instead of reporting them. One strict parser of integer text serves both the throwing and the
 * defaulting reader, and a narrow offset goes through it too, with a "$" put in front. Nothing
 * here keeps state between calls.
 */
#include "core/text/conversions.h"

#include <algorithm>
#include <cstring>

namespace quib {

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative there and count as
// blank.
bool IsBlankLike(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

// The integer text syntax; false for invalid text.
bool ParseIntegerText(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;

  if (text[i] == '$') {
    ++i;
    if (i == text.size()) return false;
    std::uint64_t result = 0;
    for (; i < text.size(); ++i) {
      const int digit = DigitValue(text[i], 16);
      if (digit < 0) return false;
      result = result * 16 + static_cast<std::uint64_t>(digit);
      // Testing after every digit also keeps the 64-bit result from overflowing, however long the
      // text is. Leading zeros cost nothing.
      if (result > 0xFFFFFFFFu) return false;  // a ninth significant digit
    }
    // The 32 bits are kept as they are, so "$FFFFFFFF" gives -1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
    return true;
  }

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  constexpr std::uint64_t Limit = std::uint64_t{1} << 31;  // |INT32_MIN|
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (magnitude > Limit) return false;
  }
  // 2147483648 is accepted only behind a minus sign.
  if (!negative && magnitude == Limit) return false;
  // Negated in 64 bits, because the magnitude 2^31 has no positive 32-bit value.
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return true;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlankLike(text[begin])) ++begin;
  while (end > begin && IsBlankLike(text[end - 1])) --end;
  // The result is a view into the caller's characters, which must outlive it.
  return text.substr(begin, end - begin);
}

bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::string BytesToHex(const std::uint8_t* data, std::int32_t count) {
  if (count <= 0) return std::string();
  // Three characters a byte less the last blank: 3 bytes give 8. The blanks are filled in here, so
  // the loop writes digits only.
  std::string text(static_cast<std::size_t>(count) * 3 - 1, ' ');
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    text[i * 3] = HexDigits[data[i] >> 4];
    text[i * 3 + 1] = HexDigits[data[i] & 0x0F];
  }
  return text;
}

std::int32_t HexToBytes(std::string_view text, std::uint8_t* dest, std::int32_t room) {
  std::int32_t count = 0;
  std::string_view rest = Trim(text);
  while (!rest.empty() && count < room) {
    // Two characters at a time, whatever they are; a blank among them ends the pair early.
    const std::string_view pair = Trim(rest.substr(0, 2));
    int value = 0;
    if (pair.size() == 1) {
      // A lone digit is the low half of its byte, so "123" gives 12 03.
      value = std::max(DigitValue(pair[0], 16), 0);
    } else {
      const int high = DigitValue(pair[0], 16);
      const int low = DigitValue(pair[1], 16);
      // One bad character spoils the whole pair: "4G" gives 00, not 40.
      value = high < 0 || low < 0 ? 0 : high * 16 + low;
    }
    dest[count++] = static_cast<std::uint8_t>(value);
    rest = rest.size() <= 2 ? std::string_view() : Trim(rest.substr(2));
  }
  return count;
}

std::string BytesToText(const std::uint8_t* data, std::int32_t count) {
  if (count <= 0) return std::string();
  std::string text(static_cast<std::size_t>(count), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t byte = data[i];
    // Masking off the top bit catches 0x7F and 0xFF in one test.
    const bool replaced = byte < 0x20 || (byte & 0x7F) == 0x7F;
    text[i] = static_cast<char>(replaced ? ReplacementChar : byte);
  }
  return text;
}

std::int32_t TextToBytes(std::string_view text, std::uint8_t* dest, std::int32_t room) {
  if (room <= 0) return 0;
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(room));
  // An empty view may hold a null pointer, which memcpy must not be given even for no bytes.
  if (count > 0) std::memcpy(dest, text.data(), count);
  return static_cast<std::int32_t>(count);
}

std::string BytesToTyped(TTextKind kind, const std::uint8_t* data, std::int32_t count) {
  return kind == TTextKind::Hex ? BytesToHex(data, count) : BytesToText(data, count);
}

std::int32_t TypedToBytes(TTextKind kind, std::string_view text, std::uint8_t* dest,
                          std::int32_t room) {
  return kind == TTextKind::Hex ? HexToBytes(text, dest, room) : TextToBytes(text, dest, room);
}

std::string OffsetToHex(TFileOffset offset, std::int32_t digits) {
  // Past 16 digits there are no more bits to show.
  digits = std::clamp(digits, std::int32_t{1}, std::int32_t{16});
  auto bits = static_cast<std::uint64_t>(offset);
  std::string text(static_cast<std::size_t>(digits), '0');
  for (std::int32_t i = digits - 1; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = HexDigits[bits & 0x0F];
    bits >>= 4;
  }
  return text;
}

std::string OffsetToHex(TFileOffset offset) {
  if (offset >= TFileOffset{INT32_MIN} && offset <= TFileOffset{UINT32_MAX}) {
    return OffsetToHex(offset, 8);
  }
  if (offset < 0) return OffsetToHex(offset, 16);
  // The value is above 32 bits here, so 9 digits are the least it needs. The limit of 16 also
  // keeps the shift below 64 bits.
  std::int32_t digits = 9;
  while (digits < 16 && (static_cast<std::uint64_t>(offset) >> (4 * digits)) != 0) ++digits;
  return OffsetToHex(offset, digits);
}

TFileOffset HexToOffset(std::string_view typed, bool wide) {
  if (!wide) {
    // A blank typed in front ends up behind the "$" and makes the text invalid, so it gives 0.
    std::string text = "$";
    text.append(typed);
    return TextToIntDefault(text, 0);
  }
  // The 32-bit reading's rules over 64 bits: hex digits and nothing else, at least one.
  if (typed.empty()) return 0;
  std::uint64_t value = 0;
  std::int32_t significant = 0;
  for (const char c : typed) {
    const int digit = DigitValue(c, 16);
    if (digit < 0) return 0;
    // Leading zeros are not counted. Stopping at 16 significant digits means that the shift below
    // never pushes a set bit out.
    if (value != 0 || digit != 0) ++significant;
    if (significant > 16) return 0;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return static_cast<TFileOffset>(value);
}

std::int32_t TextToInt(std::string_view text) {
  std::int32_t value = 0;
  if (!ParseIntegerText(text, value)) {
    throw ConversionError("'" + std::string(text) + "' is not a valid integer");
  }
  return value;
}

std::int32_t TextToIntDefault(std::string_view text, std::int32_t fallback) {
  std::int32_t value = 0;
  return ParseIntegerText(text, value) ? value : fallback;
}

}  // namespace quib
