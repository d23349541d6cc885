// Fuzzes the conversions against simple models of their rules, with guard bytes around every
// destination and the round trips that must give back what went in.
//
// Input: byte 0 chooses the room HexToBytes gets, bytes 1 to 4 an offset, and all bytes are also
// the text and the data.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/conversions.h"

namespace {

using namespace quib;

// Buffers under test are filled with Fill beforehand and get Guard extra bytes at their ends, so a
// write outside the allowed range changes a byte that is compared afterwards.
constexpr std::size_t Guard = 16;
constexpr std::uint8_t Fill = 0xCD;

// Traps rather than asserts, so the checks also hold in builds with NDEBUG, and the fuzzer sees a
// crash for the input.
void Require(bool ok) {
  if (!ok) __builtin_trap();
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Strips blanks and control characters from both ends. The casts matter where char is signed: a
// byte from 0x80 up would be negative there and count as a blank.
std::string_view ModelTrim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

// The integer text syntax, written out the long way.
std::optional<std::int32_t> ModelInt(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() == '$') {
    std::string_view digits = text.substr(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
      if (!IsHexDigit(c)) return std::nullopt;
    }
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // Leading zeros are gone by now, so this counts significant digits; eight of them just fill 32
    // bits, and from_chars cannot overflow. The cast below then turns $FFFFFFFF into -1.
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return static_cast<std::int32_t>(value);
  }
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A sign with nothing after it is no number.
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // Ten digits fit easily in 64 bits, so the range is tested on the exact value, after the sign is
  // applied: -2147483648 passes, 2147483648 does not.
  if (text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// HexToBytes as its rule says: two characters at a time, each pair read as "$" + pair.
std::vector<std::uint8_t> ModelHexToBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::string_view rest = ModelTrim(text);
  while (!rest.empty()) {
    // The pair is trimmed again because ModelInt refuses a trailing blank. "1 23" gives the pairs
    // "1 " and "23", so 01 and 23; "123" gives 12 and 03. A pair that is not hex becomes 0 but
    // still yields a byte.
    const std::string pair(ModelTrim(rest.substr(0, 2)));
    bytes.push_back(static_cast<std::uint8_t>(ModelInt("$" + pair).value_or(0)));
    rest = rest.size() < 3 ? std::string_view() : ModelTrim(rest.substr(2));
  }
  return bytes;
}

void CheckHexToBytes(std::string_view text, std::int32_t room) {
  std::vector<std::uint8_t> buffer(Guard + static_cast<std::size_t>(room) + Guard, Fill);
  std::uint8_t* dest = buffer.data() + Guard;
  const std::int32_t count = HexToBytes(text, dest, room);
  Require(count >= 0 && count <= room);
  const std::vector<std::uint8_t> model = ModelHexToBytes(text);
  // A small room only cuts the result short: the bytes stored must be the beginning of what the
  // model gives.
  Require(static_cast<std::size_t>(count) ==
          std::min(model.size(), static_cast<std::size_t>(room)));
  Require(std::equal(dest, dest + count, model.begin()));
  // Nothing outside the stored bytes is touched.
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    // Room left unused counts as outside too, so it must still hold Fill.
    const bool stored = i >= Guard && i < Guard + static_cast<std::size_t>(count);
    Require(stored || buffer[i] == Fill);
  }
}

// The wide reading of a typed offset: hex digits only, at least one, at most 16 significant,
// as 64-bit two's complement; anything else 0.
TFileOffset ModelWideOffset(std::string_view text) {
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  int significant = 0;
  for (const char c : text) {
    if (!IsHexDigit(c)) return 0;
    const int digit = DigitValue(c, 16);
    // Leading zeros do not count towards the 16 digits, which is why the shift by 16 never loses a
    // bit.
    if (value == 0 && digit == 0) continue;
    if (++significant > 16) return 0;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return static_cast<TFileOffset>(value);
}

void CheckIntegerTexts(std::string_view text) {
  const std::optional<std::int32_t> model = ModelInt(text);
  // Two defaults tell a refusal from a real zero: "0" gives 0 both times, while a refused text
  // gives 0 and then 1.
  const std::int32_t withZero = TextToIntDefault(text, 0);
  const std::int32_t withOne = TextToIntDefault(text, 1);
  Require(model ? withZero == *model && withOne == *model : withZero == 0 && withOne == 1);
  try {
    const std::int32_t value = TextToInt(text);
    Require(model && value == *model);
  } catch (const ConversionError&) {
    Require(!model);
  }
  const TFileOffset offset = HexToOffset(text);
  std::string dollar = "$";
  dollar.append(text);
  // The narrow reading must agree with the "$" syntax, the wide one with its own model: "FFFFFFFF"
  // is -1 here and 4294967295 there.
  Require(offset == ModelInt(dollar).value_or(0));
  Require(HexToOffset(text, true) == ModelWideOffset(text));
}

void CheckRoundTrips(const std::uint8_t* data, std::size_t size) {
  const auto count = static_cast<std::int32_t>(size);
  const std::string hex = BytesToHex(data, count);
  // Two digits a byte with one character between bytes, so 3 bytes take 8. Empty data is handled
  // apart because 3 * 0 - 1 would wrap around.
  Require(hex.size() == (size == 0 ? 0 : 3 * size - 1));
  std::vector<std::uint8_t> back(size + Guard, Fill);
  Require(HexToBytes(hex, back.data(), count) == count);
  Require(std::equal(data, data + size, back.begin()));
  for (std::size_t i = size; i < back.size(); ++i) Require(back[i] == Fill);

  const std::string text = BytesToText(data, count);
  Require(text.size() == size);
  // Filled afresh, so that bytes left by the hex round trip cannot pass for the result of this
  // one.
  std::fill(back.begin(), back.end(), Fill);
  Require(TextToBytes(text, back.data(), count) == count);
  for (std::size_t i = 0; i < size; ++i) {
    // Text loses these bytes: they come back as ReplacementChar, all others unchanged.
    const bool replaced = data[i] < 0x20 || data[i] == 0x7F || data[i] == 0xFF;
    Require(back[i] == (replaced ? ReplacementChar : data[i]));
  }
  Require(SameBytes(data, data, count));
}

void CheckOffset(std::int32_t offset) {
  const std::string text = OffsetToHex(offset);
  Require(text.size() == 8);
  for (char c : text) Require(IsHexDigit(c) && !(c >= 'a' && c <= 'f'));
  Require(HexToOffset(text) == offset);
  // The eight digits must read back to the same signed value, so -1 shows as FFFFFFFF.
  Require(TextToInt("$" + text) == offset);
  Require(TextToInt(std::to_string(offset)) == offset);
}

// Beyond 32 bits an offset shows as many digits as it needs and reads back wide.
void CheckWideOffset(TFileOffset offset) {
  const std::string text = OffsetToHex(offset);
  const bool narrow = offset >= TFileOffset{INT32_MIN} && offset <= TFileOffset{UINT32_MAX};
  Require(narrow ? text.size() == 8 : text.size() > 8 && text.size() <= 16);
  // A negative offset within 32 bits is left out, since its eight digits read wide as a positive
  // number: -1 would come back as 4294967295.
  if (offset >= 0 || !narrow) Require(HexToOffset(text, true) == offset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The cap also keeps every size within the std::int32_t counts it is cast to below.
  if (size > 1 << 16) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int32_t room = size == 0 ? 0 : data[0] % 24;
  CheckHexToBytes(text, room);
  // One character further on, the text splits into different pairs. A byte takes at least one
  // character, so with this room nothing is cut. The min keeps substr from throwing on empty
  // input.
  CheckHexToBytes(text.substr(std::min<std::size_t>(size, 1)), static_cast<std::int32_t>(size));
  CheckIntegerTexts(text);
  CheckIntegerTexts(text.substr(std::min<std::size_t>(size, 1)));
  CheckRoundTrips(data, size);
  if (size >= 5) {
    std::uint32_t bits = 0;
    // Copied with memcpy because data + 1 need not be aligned for a 32-bit read.
    std::memcpy(&bits, data + 1, sizeof bits);
    CheckOffset(static_cast<std::int32_t>(bits));
  }
  if (size >= 9) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data + 1, sizeof bits);
    CheckWideOffset(static_cast<TFileOffset>(bits));
  }
  return 0;
}
