// Conversions between bytes and the texts the user sees and types. Texts are 8-bit strings,
// one byte a character; nothing here converts character sets.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/file/file_offset.h"

namespace quib {

// The upper-case digits of hex text, by value.
inline constexpr char HexDigits[] = "0123456789ABCDEF";

// The value of `c` as a digit of `base` (2 to 16; letters of either case from 10 on), or -1.
constexpr int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// The character that stands for control bytes, 0x7F and 0xFF in display text.
inline constexpr unsigned char ReplacementChar = 0xA5;

// Raised by TextToInt for text that is not an integer text.
class ConversionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Removes every character of code 0x20 or below from both ends.
std::string_view Trim(std::string_view text);

// True when the first `count` bytes at a and b are equal; true for count <= 0. Stops at the
// first difference.
bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::int32_t count);

// Two upper-case digits a byte, one blank between bytes ("41 0A FF"); empty for count <= 0.
std::string BytesToHex(const std::uint8_t* data, std::int32_t count);

// Reads the trimmed `text` two characters at a time, skipping blank-like characters between
// pairs ("41 42", "4142" and "4 1" give 41 42, 41 42 and 04 01), into dest, storing at most `room`
// bytes; returns the number stored. Never fails: a pair that is not hex gives 0x00.
std::int32_t HexToBytes(std::string_view text, std::uint8_t* dest, std::int32_t room);

// One character a byte; bytes below 0x20, 0x7F and 0xFF become ReplacementChar.
std::string BytesToText(const std::uint8_t* data, std::int32_t count);

// Copies the text's bytes into dest, at most `room` of them; returns the number stored.
std::int32_t TextToBytes(std::string_view text, std::uint8_t* dest, std::int32_t room);

// How the user types bytes in a dialog: as hex pairs or as characters.
enum class TTextKind { Hex, String };

// BytesToHex or BytesToText of the bytes, as `kind` says.
std::string BytesToTyped(TTextKind kind, const std::uint8_t* data, std::int32_t count);

// HexToBytes or TextToBytes into dest, as `kind` says: at most `room` bytes; returns how many.
std::int32_t TypedToBytes(TTextKind kind, std::string_view text, std::uint8_t* dest,
                          std::int32_t room);

// Upper-case hex digits of an offset: exactly 8 from -2^31 to 2^32 - 1 (the 32 bits, "FFFFFFF0"
// for -16), beyond as many as the value needs ("100000000"; a negative one its 16 digits).
std::string OffsetToHex(TFileOffset offset);

// Exactly `digits` (1 to 16) upper-case hex digits of the offset's low 4 * `digits` bits.
std::string OffsetToHex(TFileOffset offset, std::int32_t digits);

// A typed offset: bare hex digits, at most 8 significant; anything else gives 0. 80000000 to
// FFFFFFFF give negative offsets. With `wide` (for a file of 2 GiB or more), at most 16
// significant digits, which read as an unsigned 64-bit value in two's complement:
// 8000000000000000 and above give negative offsets.
TFileOffset HexToOffset(std::string_view typed, bool wide = false);

// True when a typed offset into a file of `fileLength` bytes reads with HexToOffset's `wide`.
constexpr bool WideOffsets(TFileOffset fileLength) {
  return fileLength > TFileOffset{INT32_MAX};
}

// The value of an integer text: leading blanks (0x20 only), then a signed decimal in the 32-bit
// range or "$" and at most 8 significant hex digits (two's complement), and nothing after.
// Throws ConversionError for anything else.
std::int32_t TextToInt(std::string_view text);

// As TextToInt, with `fallback` for invalid text instead of an exception.
std::int32_t TextToIntDefault(std::string_view text, std::int32_t fallback);

}  // namespace quib
