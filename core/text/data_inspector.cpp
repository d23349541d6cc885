/*
 * Turns the bytes at a place in a file into the text of a typed value, and typed text back into
 * bytes. Numbers, floats and times pass through a 64-bit pattern both ways: bytes are gathered in
 * the field's order and then reinterpreted, and typed text is parsed to a pattern before it is
 * laid out as bytes. Characters pass through a code point instead. Parsers return a refusal rather
 * than throw, and a refused edit can be handed back, with the same field, text and room, to get
 * its message.
 */
#include "core/text/data_inspector.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/text/conversions.h"
#include "core/text/messages.h"
#include "core/text/windows_1252.h"

namespace quib {

namespace {

// Unix time has no leap seconds, so plain division separates the day from the time of day.
constexpr std::int64_t SecondsPerDay = 86400;

// The bytes a field reads at least: its whole value, or the first unit of a character.
std::int32_t MinimumWidth(TInspectorKind kind) {
  switch (kind) {
    case TInspectorKind::Int16:
    case TInspectorKind::UInt16:
    case TInspectorKind::Utf16:
      return 2;
    case TInspectorKind::Int32:
    case TInspectorKind::UInt32:
    case TInspectorKind::Float32:
    case TInspectorKind::UnixTime32:
      return 4;
    case TInspectorKind::Int64:
    case TInspectorKind::UInt64:
    case TInspectorKind::Float64:
    case TInspectorKind::UnixTime64:
      return 8;
    // UTF-8 belongs here too: its length is known only once the lead byte has been read.
    default:
      return 1;
  }
}

bool IsSigned(TInspectorKind kind) {
  return kind == TInspectorKind::Int8 || kind == TInspectorKind::Int16 ||
         kind == TInspectorKind::Int32 || kind == TInspectorKind::Int64;
}

bool IsInteger(TInspectorKind kind) {
  // This needs the integer kinds to be declared before all others, with UInt64 the last of them.
  return kind <= TInspectorKind::UInt64;
}

std::uint64_t ReadUnsigned(const std::uint8_t* data, std::int32_t width, TByteOrder order) {
  std::uint64_t value = 0;
  for (std::int32_t i = 0; i < width; ++i) {
    // Bytes are taken from the most significant down, so little-endian data is walked backwards:
    // 01 02 gives 0x0201 in little and 0x0102 in big order.
    const std::uint8_t byte = data[order == TByteOrder::Little ? width - 1 - i : i];
    value = value << 8 | byte;
  }
  return value;
}

std::vector<std::uint8_t> WriteUnsigned(std::uint64_t value, std::int32_t width, TByteOrder order) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width));
  for (std::int32_t i = 0; i < width; ++i) {
    // Bits above the width are dropped without a check, so the range must be tested before. A
    // negative 32-bit time relies on this, as its pattern has the upper 32 bits set.
    const auto byte = static_cast<std::uint8_t>(value >> (8 * i));
    bytes[static_cast<std::size_t>(order == TByteOrder::Little ? i : width - 1 - i)] = byte;
  }
  return bytes;
}

// The value of the low `bits` bits as a signed number.
std::int64_t SignExtend(std::uint64_t value, int bits) {
  if (bits == 64) return static_cast<std::int64_t>(value);
  // Flipping the sign bit and subtracting it again carries it upwards. For 8 bits, 0xFF becomes
  // 0x7F, less 0x80 is -1, while 0x05 becomes 0x85 and then 5 again.
  const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
  return static_cast<std::int64_t>((value ^ sign) - sign);
}

std::string CodePoint(char32_t character) {
  // Room for "U+", the 8 hex digits a 32-bit value can need, and the closing null.
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

// 'c' U+XXXX, or U+XXXX alone for a control or a character the code page lacks.
std::string CharacterText(char32_t character) {
  const bool control = character < 0x20 || (character >= 0x7F && character <= 0x9F);
  const std::optional<std::uint8_t> byte = UnicodeToWindows1252(character);
  if (control || !byte) return CodePoint(character);
  // The character goes in as its code-page byte, since display texts hold one byte a character.
  return std::string("'") + static_cast<char>(*byte) + "' " + CodePoint(character);
}

std::string Invalid(const char* why) {
  return std::string("invalid: ") + why;
}

// Why a continuation byte `second` after the lead `lead` makes the sequence invalid whatever
// follows (an overlong form, a surrogate, past U+10FFFF), or null.
const char* SecondByteFault(std::uint8_t lead, std::uint8_t second) {
  if (lead == 0xE0 && second < 0xA0) return "overlong";
  if (lead == 0xED && second >= 0xA0) return "a surrogate";
  if (lead == 0xF0 && second < 0x90) return "overlong";
  if (lead == 0xF4 && second >= 0x90) return "above U+10FFFF";
  return nullptr;
}

TInspectorValue DecodeUtf8(const std::uint8_t* data, std::int32_t available) {
  const std::uint8_t lead = data[0];
  std::int32_t length = 1;
  char32_t character = lead;
  if (lead < 0x80) return {CharacterText(character), 1};
  if (lead < 0xC0) return {Invalid("a continuation byte"), 1};
  // C0 and C1 could only spell characters below 0x80, which have a one-byte form. With them gone,
  // no two-byte sequence can be overlong.
  if (lead < 0xC2) return {Invalid("overlong"), 1};
  if (lead < 0xE0) {
    length = 2;
    character = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    length = 3;
    character = lead & 0x0Fu;
  } else if (lead < 0xF5) {
    // Leads from F5 up could only start characters past U+10FFFF.
    length = 4;
    character = lead & 0x07u;
  } else {
    return {Invalid("not a lead byte"), 1};
  }
  for (std::int32_t i = 1; i < length; ++i) {
    // A sequence that the file's end cuts short could still be valid, unless its second byte
    // already rules it out.
    if (i >= available) {
      // Reaching the third byte means the second was present and passed the continuation test, so
      // it can be judged. F0 80 at the file's end is overlong whatever would follow, while F0 90
      // gives no value.
      if (i >= 2) {
        if (const char* why = SecondByteFault(lead, data[1])) return {Invalid(why), available};
      }
      return {std::string(NoValue), 0};
    }
    // Only the lead is counted in the length here, because the byte that broke the sequence may
    // start a character of its own.
    if ((data[i] & 0xC0u) != 0x80u) {
      return {Invalid(i == 1   ? "byte 2 is no continuation"
                      : i == 2 ? "byte 3 is no continuation"
                               : "byte 4 is no continuation"),
              1};
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    character = character << 6 | (data[i] & 0x3Fu);
  }
  // These tests need the finished value, so a complete bad sequence is reported with its full
  // length.
  if ((length == 3 && character < 0x800) || (length == 4 && character < 0x10000)) {
    return {Invalid("overlong"), length};
  }
  if (character >= 0xD800 && character <= 0xDFFF) return {Invalid("a surrogate"), length};
  if (character > 0x10FFFF) return {Invalid("above U+10FFFF"), length};
  return {CharacterText(character), length};
}

TInspectorValue DecodeUtf16(const std::uint8_t* data, std::int32_t available, TByteOrder order) {
  const auto unit = static_cast<char32_t>(ReadUnsigned(data, 2, order));
  if (unit >= 0xDC00 && unit <= 0xDFFF) return {Invalid("unpaired low surrogate"), 2};
  if (unit < 0xD800 || unit > 0xDBFF) return {CharacterText(unit), 2};
  // The file ends before the second unit, so the pair is incomplete rather than wrong, and no
  // value is shown.
  if (available < 4) return {std::string(NoValue), 0};
  const auto low = static_cast<char32_t>(ReadUnsigned(data + 2, 2, order));
  if (low < 0xDC00 || low > 0xDFFF) return {Invalid("unpaired high surrogate"), 2};
  // Each surrogate carries ten bits of the character less 0x10000: D83D DE00 gives 0x3D << 10 plus
  // 0x200, which is 0xF600, and so U+1F600.
  return {CharacterText(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)), 4};
}

template <class Float>
std::string FloatText(Float value) {
  // These spellings are ones ParseFloat accepts, so a shown value can be typed back.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char text[64];
  // Without a precision, to_chars writes the shortest text that reads back to the same value of
  // this type. A 32-bit 0.1 therefore shows as 0.1, which widening it to double first would spoil.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back (after Howard
// Hinnant's algorithms), for any year of 64-bit seconds.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // Years are counted from March, which puts the leap day at the very end and keeps it out of the
  // month arithmetic.
  year -= month <= 2 ? 1 : 0;
  // Division truncates towards zero, so negative years are moved down first. That rounds the era
  // down and keeps the year within it at 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
  // 61 for May.
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 1970-01-01 itself, era 4 and day 135080 add up to 719468, so the result is 0.
  return era * 146097 + dayOfEra - 719468;
}

struct TCivilDate {
  std::int64_t year;
  int month;
  int day;
};

TCivilDate CivilFromDays(std::int64_t days) {
  // Moves the origin to 0000-03-01, undoing the last step of DaysFromCivil.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365. The last term keeps the final day of the era
  // in year 399 instead of a year 400.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula above. Day 306 of the shifted year gives month 10, which is January,
  // and day 1.
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const auto month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // January and February end the shifted year, so they belong to the next calendar year.
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::string TimeText(std::int64_t seconds) {
  std::int64_t days = seconds / SecondsPerDay;
  std::int64_t ofDay = seconds % SecondsPerDay;
  // The remainder of a negative time is negative. -1 gives day 0 and second -1, which becomes day
  // -1 and second 86399: 1969-12-31 23:59:59.
  if (ofDay < 0) {
    ofDay += SecondsPerDay;
    --days;
  }
  const TCivilDate date = CivilFromDays(days);
  char text[64];
  // The minus sign is written apart because %04 would count it as one of the four places: year -5
  // shows as -0005.
  std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d %02d:%02d:%02d UTC",
                date.year < 0 ? "-" : "",
                static_cast<long long>(date.year < 0 ? -date.year : date.year), date.month,
                date.day, static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60),
                static_cast<int>(ofDay % 60));
  return text;
}

// ---- The way back ----

struct TParsed {
  TEditRefusal refusal = TEditRefusal::None;
  // The bit pattern of what was read, which for negative numbers is two's complement. Meaningful
  // only without a refusal.
  std::uint64_t value = 0;
};

TParsed Refused(TEditRefusal refusal) {
  return {refusal, 0};
}

// A run of digits in `base`: Invalid for an empty run or another character, OutOfRange past
// 64 bits.
TParsed ReadDigits(std::string_view digits, int base) {
  if (digits.empty()) return Refused(TEditRefusal::Invalid);
  TParsed parsed;
  for (char c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return Refused(TEditRefusal::Invalid);
    // After an overflow the remaining characters are still checked, so a long number with a stray
    // letter is Invalid rather than OutOfRange.
    if (parsed.refusal != TEditRefusal::None) continue;
    if (__builtin_mul_overflow(parsed.value, static_cast<std::uint64_t>(base), &parsed.value) ||
        __builtin_add_overflow(parsed.value, static_cast<std::uint64_t>(digit), &parsed.value)) {
      parsed.refusal = TEditRefusal::OutOfRange;
    }
  }
  // The overflowing step left a wrapped value behind.
  if (parsed.refusal != TEditRefusal::None) parsed.value = 0;
  return parsed;
}

bool HasHexPrefix(std::string_view text) {
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// An integer of `bits` bits: its bit pattern.
TParsed ParseInteger(std::string_view text, int bits, bool isSigned) {
  // A shift by 64 is undefined, so the full width has its own case.
  const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  // Hex text names the bits and not the number, for signed fields too: 0xFF in an Int8 is accepted
  // and means -1. A sign in front leads to the decimal path, where the x is invalid.
  if (HasHexPrefix(text)) {
    const TParsed parsed = ReadDigits(text.substr(2), 16);
    if (parsed.refusal != TEditRefusal::None) return parsed;
    if ((parsed.value & ~mask) != 0) return Refused(TEditRefusal::OutOfRange);
    return parsed;
  }
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const TParsed magnitude = ReadDigits(text, 10);
  if (magnitude.refusal != TEditRefusal::None) return magnitude;
  if (isSigned) {
    const std::uint64_t largest = mask >> 1;  // 2^(bits-1) - 1
    // The negative side reaches one further: an Int8 takes 127, or 128 after a minus sign.
    if (magnitude.value > largest + (negative ? 1 : 0)) return Refused(TEditRefusal::OutOfRange);
    // Two's complement by hand in unsigned arithmetic, which cannot overflow. For -128 in 8 bits,
    // the masked result is 0x80.
    const std::uint64_t value = negative ? ~magnitude.value + 1 : magnitude.value;
    return {TEditRefusal::None, value & mask};
  }
  // "-0" is still zero and passes for an unsigned field.
  if (negative && magnitude.value != 0) return Refused(TEditRefusal::OutOfRange);
  if (magnitude.value > mask) return Refused(TEditRefusal::OutOfRange);
  return magnitude;
}

// Folds ASCII letters only, whatever the locale. The second text must already be lower case.
bool SameLetters(std::string_view text, std::string_view lowerCase) {
  if (text.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    if (c != lowerCase[i]) return false;
  }
  return true;
}

template <class Float, class Bits>
TParsed ParseFloat(std::string_view text) {
  bool negative = false;
  std::string_view rest = text;
  // The sign is taken off here so that "+" and signed infinities work alike. A second sign then
  // fails the test for a digit or point below.
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  Float value{};
  if (SameLetters(rest, "nan")) {
    // The one quiet NaN; the shown "NaN" does not tell payloads apart.
    value = std::numeric_limits<Float>::quiet_NaN();
  } else if (SameLetters(rest, "infinity") || SameLetters(rest, "inf")) {
    value = std::numeric_limits<Float>::infinity();
  } else {
    // from_chars reads no sign but "-"; and no "nan(...)" or hex floats are wanted here.
    if (rest.empty() || !((rest[0] >= '0' && rest[0] <= '9') || rest[0] == '.')) {
      return Refused(TEditRefusal::Invalid);
    }
    const auto result =
        std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    // Everything must be used up, so "1.5x" is refused and not read as 1.5.
    if (result.ptr != rest.data() + rest.size()) return Refused(TEditRefusal::Invalid);
    if (result.ec == std::errc::invalid_argument) return Refused(TEditRefusal::Invalid);
    if (result.ec == std::errc::result_out_of_range) return Refused(TEditRefusal::OutOfRange);
  }
  // Negating the value rather than the text's digits keeps the sign of "-0", which gives the
  // pattern 80000000 in 32 bits.
  if (negative) value = -value;
  return {TEditRefusal::None, std::bit_cast<Bits>(value)};
}

// A character as itself (one byte of the code page), as 'c', as U+XXXX or as shown, 'c' U+XXXX.
std::optional<char32_t> ReadCharacter(std::string_view text) {
  const auto codePoint = [](std::string_view t) -> std::optional<char32_t> {
    // Up to 8 digits always fit a char32_t. A value past U+10FFFF gets through, so that Encode can
    // call it out of range instead of invalid.
    if (t.size() < 3 || (t[0] != 'U' && t[0] != 'u') || t[1] != '+' || t.size() > 2 + 8) {
      return std::nullopt;
    }
    const TParsed parsed = ReadDigits(t.substr(2), 16);
    if (parsed.refusal != TEditRefusal::None) return std::nullopt;
    return static_cast<char32_t>(parsed.value);
  };
  // This comes first, so a single digit or quotation mark stands for itself.
  if (text.size() == 1) return Windows1252ToUnicode(static_cast<std::uint8_t>(text[0]));
  // The middle character may be anything, so three quotation marks in a row name the mark itself.
  if (text.size() >= 3 && text[0] == '\'' && text[2] == '\'') {
    const char32_t quoted = Windows1252ToUnicode(static_cast<std::uint8_t>(text[1]));
    if (text.size() == 3) return quoted;
    if (text[3] != ' ') return std::nullopt;
    const std::optional<char32_t> shown = codePoint(text.substr(4));
    // Both halves must name the same character.
    if (!shown || *shown != quoted) return std::nullopt;
    return quoted;
  }
  return codePoint(text);
}

bool IsCharacter(char32_t c) {
  // Surrogates are halves of a UTF-16 pair and stand for no character alone, so no encoding of
  // them is written.
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

std::vector<std::uint8_t> Utf8Bytes(char32_t c) {
  const auto b = [](char32_t v) { return static_cast<std::uint8_t>(v); };
  if (c < 0x80) return {b(c)};
  if (c < 0x800) return {b(0xC0 | c >> 6), b(0x80 | (c & 0x3F))};
  // The lead takes the top bits and each further byte six: U+20AC gives E2 82 AC.
  if (c < 0x10000) return {b(0xE0 | c >> 12), b(0x80 | (c >> 6 & 0x3F)), b(0x80 | (c & 0x3F))};
  return {b(0xF0 | c >> 18), b(0x80 | (c >> 12 & 0x3F)), b(0x80 | (c >> 6 & 0x3F)),
          b(0x80 | (c & 0x3F))};
}

std::vector<std::uint8_t> Utf16Bytes(char32_t c, TByteOrder order) {
  if (c < 0x10000) return WriteUnsigned(c, 2, order);
  // The inverse of DecodeUtf16: U+1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D and
  // lower ten DE00. The byte order applies within each unit, and the high surrogate comes first in
  // both orders.
  std::vector<std::uint8_t> bytes = WriteUnsigned(0xD800 + ((c - 0x10000) >> 10), 2, order);
  const std::vector<std::uint8_t> low = WriteUnsigned(0xDC00 + ((c - 0x10000) & 0x3FF), 2, order);
  bytes.insert(bytes.end(), low.begin(), low.end());
  return bytes;
}

// Exactly `count` decimal digits at `at`, moving `at` past them.
std::optional<int> Fixed(std::string_view text, std::size_t& at, std::size_t count) {
  // On failure the position stays where it was.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int digit = DigitValue(text[at + i], 10);
    if (digit < 0) return std::nullopt;
    value = value * 10 + digit;
  }
  at += count;
  return value;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  // The position moves only on a match, so a caller can try one character after another or treat
  // one as optional.
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

bool LeapYear(std::int64_t year) {
  // Also right for year 0 and negative years, as only remainders of zero are compared.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month) {
  constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, or the index leaves the table.
  return month == 2 && LeapYear(year) ? 29 : Days[month - 1];
}

// [-]YYYY-MM-DD HH:MM[:SS][ UTC], T or a blank between date and time, Z for UTC too: the
// seconds since 1970 as a bit pattern.
TParsed ParseTime(std::string_view text) {
  std::size_t at = 0;
  const bool negative = Expect(text, at, '-');
  const std::size_t yearStart = at;
  while (at < text.size() && DigitValue(text[at], 10) >= 0) ++at;
  const std::size_t yearDigits = at - yearStart;
  // Twelve digits cover the years that 64-bit seconds reach, about 292 billion either way, and
  // keep the sum below from overflowing.
  if (yearDigits < 1 || yearDigits > 12) return Refused(TEditRefusal::Invalid);
  std::int64_t year = 0;
  for (std::size_t i = yearStart; i < at; ++i) year = year * 10 + (text[i] - '0');
  if (negative) year = -year;
  std::optional<int> month;
  std::optional<int> day;
  std::optional<int> hour;
  std::optional<int> minute;
  int second = 0;
  // The tests run from left to right and each moves the position on, so their order is the format.
  // They ask only whether digits were there: month 00 passes here and is refused by the range
  // check.
  if (!Expect(text, at, '-') || !(month = Fixed(text, at, 2)) || !Expect(text, at, '-') ||
      !(day = Fixed(text, at, 2))) {
    return Refused(TEditRefusal::Invalid);
  }
  if (!Expect(text, at, ' ') && !Expect(text, at, 'T')) return Refused(TEditRefusal::Invalid);
  if (!(hour = Fixed(text, at, 2)) || !Expect(text, at, ':') || !(minute = Fixed(text, at, 2))) {
    return Refused(TEditRefusal::Invalid);
  }
  // Seconds may be left out and are then 0, but a colon must be followed by two digits.
  if (Expect(text, at, ':')) {
    const std::optional<int> s = Fixed(text, at, 2);
    if (!s) return Refused(TEditRefusal::Invalid);
    second = *s;
  }
  const std::string_view zone = text.substr(at);
  if (!zone.empty() && zone != " UTC" && zone != "Z") return Refused(TEditRefusal::Invalid);
  // The month is tested before DaysInMonth uses it as an index. A leap second, 60, is refused.
  if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(year, *month) || *hour > 23 ||
      *minute > 59 || second > 59) {
    return Refused(TEditRefusal::Invalid);
  }
  // Before 1970 from the next midnight back, so that the last day of the range does not
  // overflow on its way.
  const std::int64_t days = DaysFromCivil(year, *month, *day);
  std::int64_t ofDay = std::int64_t{*hour} * 3600 + std::int64_t{*minute} * 60 + second;
  std::int64_t seconds = 0;
  // For 1969-12-31 23:59:59 the day is -1, so the start becomes day 0 and the time of day 86399 -
  // 86400 = -1, which gives -1 second.
  const std::int64_t dayStart = days < 0 ? days + 1 : days;
  if (days < 0) ofDay -= SecondsPerDay;
  // Years of twelve digits can still lie past 64-bit seconds, and this is where they are caught.
  if (__builtin_mul_overflow(dayStart, SecondsPerDay, &seconds) ||
      __builtin_add_overflow(seconds, ofDay, &seconds)) {
    return Refused(TEditRefusal::OutOfRange);
  }
  return {TEditRefusal::None, static_cast<std::uint64_t>(seconds)};
}

// The bytes of the typed value, before the file's end is considered.
TInspectorEdit Encode(TInspectorField field, std::string_view text) {
  const TInspectorKind kind = field.kind;
  const std::int32_t width = MinimumWidth(kind);
  const auto fromParsed = [&](const TParsed& parsed) {
    TInspectorEdit edit;
    edit.refusal = parsed.refusal;
    // Bytes are written only for an accepted value, so a refused edit leaves here empty.
    if (edit.Accepted()) edit.bytes = WriteUnsigned(parsed.value, width, field.order);
    return edit;
  };
  const auto refused = [](TEditRefusal refusal) {
    TInspectorEdit edit;
    edit.refusal = refusal;
    return edit;
  };
  if (IsInteger(kind)) return fromParsed(ParseInteger(text, 8 * width, IsSigned(kind)));
  switch (kind) {
    case TInspectorKind::Float32:
      return fromParsed(ParseFloat<float, std::uint32_t>(text));
    case TInspectorKind::Float64:
      return fromParsed(ParseFloat<double, std::uint64_t>(text));
    case TInspectorKind::Binary:
    case TInspectorKind::Octal: {
      TParsed parsed = ReadDigits(text, kind == TInspectorKind::Binary ? 2 : 8);
      // Both notations describe a single byte. Octal 400 is 256 and so out of range, just like a
      // run of digits too long for 64 bits.
      if (parsed.refusal == TEditRefusal::OutOfRange ||
          (parsed.refusal == TEditRefusal::None && parsed.value > 0xFF)) {
        parsed = Refused(TEditRefusal::OutOfRange);
      }
      return fromParsed(parsed);
    }
    case TInspectorKind::Windows1252:
    case TInspectorKind::Utf8:
    case TInspectorKind::Utf16: {
      const std::optional<char32_t> character = ReadCharacter(text);
      if (!character) return refused(TEditRefusal::Invalid);
      // Text that names no code point is Invalid, while one that names a surrogate or a number
      // past U+10FFFF is OutOfRange.
      if (!IsCharacter(*character)) return refused(TEditRefusal::OutOfRange);
      TInspectorEdit edit;
      if (kind == TInspectorKind::Utf8) {
        edit.bytes = Utf8Bytes(*character);
      } else if (kind == TInspectorKind::Utf16) {
        edit.bytes = Utf16Bytes(*character, field.order);
      } else {
        const std::optional<std::uint8_t> byte = UnicodeToWindows1252(*character);
        // The character exists but has no byte in this code page, which has a refusal and message
        // of its own.
        if (!byte) return refused(TEditRefusal::NotInCodePage);
        edit.bytes = {*byte};
      }
      return edit;
    }
    case TInspectorKind::UnixTime32:
    case TInspectorKind::UnixTime64: {
      TParsed parsed = ParseTime(text);
      // The time is worked out in 64 bits first, so a well-formed date outside the 32-bit range is
      // refused instead of wrapping round.
      if (parsed.refusal == TEditRefusal::None && kind == TInspectorKind::UnixTime32) {
        const auto seconds = static_cast<std::int64_t>(parsed.value);
        if (seconds < std::numeric_limits<std::int32_t>::min() ||
            seconds > std::numeric_limits<std::int32_t>::max()) {
          parsed = Refused(TEditRefusal::OutOfRange);
        }
      }
      return fromParsed(parsed);
    }
    default:
      return refused(TEditRefusal::Invalid);
  }
}

// The limits in words, for the message about a value out of range. They must agree with what
// Encode accepts. A null result means that the message goes without a range.
const char* Range(TInspectorKind kind) {
  switch (kind) {
    case TInspectorKind::Int8:
      return "-128 to 127";
    case TInspectorKind::UInt8:
      return "0 to 255";
    case TInspectorKind::Int16:
      return "-32768 to 32767";
    case TInspectorKind::UInt16:
      return "0 to 65535";
    case TInspectorKind::Int32:
      return "-2147483648 to 2147483647";
    case TInspectorKind::UInt32:
      return "0 to 4294967295";
    case TInspectorKind::Int64:
      return "-9223372036854775808 to 9223372036854775807";
    case TInspectorKind::UInt64:
      return "0 to 18446744073709551615";
    case TInspectorKind::Binary:
      return "00000000 to 11111111";
    case TInspectorKind::Octal:
      return "000 to 377";
    case TInspectorKind::UnixTime32:
      return "1901-12-13 20:45:52 UTC to 2038-01-19 03:14:07 UTC";
    case TInspectorKind::Utf8:
    case TInspectorKind::Utf16:
    case TInspectorKind::Windows1252:
      return "U+0000 to U+10FFFF, no surrogates";
    default:
      return nullptr;
  }
}

}  // namespace

const std::vector<TInspectorField>& InspectorFields() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const std::vector<TInspectorField> fields = [] {
    using K = TInspectorKind;
    std::vector<TInspectorField> all = {{K::Int8}, {K::UInt8}};
    const auto both = [&all](K kind) {
      all.push_back({kind, TByteOrder::Little});
      all.push_back({kind, TByteOrder::Big});
    };
    // The order of this list is the order of the fields, each wide kind giving its little-endian
    // entry and then its big-endian one.
    for (K kind :
         {K::Int16, K::UInt16, K::Int32, K::UInt32, K::Int64, K::UInt64, K::Float32, K::Float64}) {
      both(kind);
    }
    all.insert(all.end(), {{K::Binary}, {K::Octal}, {K::Windows1252}, {K::Utf8}});
    for (K kind : {K::Utf16, K::UnixTime32, K::UnixTime64}) both(kind);
    return all;
  }();
  return fields;
}

std::string FieldName(TInspectorField field) {
  using enum TFixedText;
  // Indexed by the kind's number, so the names must stand in the order in which the kinds are
  // declared.
  constexpr TFixedText Names[] = {
      ftFieldInt8,       ftFieldUInt8,     ftFieldInt16,       ftFieldUInt16,  ftFieldInt32,
      ftFieldUInt32,     ftFieldInt64,     ftFieldUInt64,      ftFieldFloat32, ftFieldFloat64,
      ftFieldBinary,     ftFieldOctal,     ftFieldWindows1252, ftFieldUtf8,    ftFieldUtf16,
      ftFieldUnixTime32, ftFieldUnixTime64};
  std::string name = FixedText(Names[static_cast<int>(field.kind)]);
  // Byte order means nothing for a single byte, so those names get no suffix.
  if (MinimumWidth(field.kind) > 1) {
    name += FixedText(field.order == TByteOrder::Little ? ftFieldLittleEndian : ftFieldBigEndian);
  }
  return name;
}

TInspectorValue DecodeField(TInspectorField field, const std::uint8_t* data,
                            std::int32_t available) {
  const TInspectorKind kind = field.kind;
  const std::int32_t width = MinimumWidth(kind);
  // From here on at least the field's minimum width can be read. The UTF-8 and UTF-16 decoders get
  // the available count as well, since a character may be longer than that.
  if (data == nullptr || available < width) return {std::string(NoValue), 0};
  const std::uint64_t value = ReadUnsigned(data, width, field.order);
  if (IsInteger(kind)) {
    const std::string text =
        IsSigned(kind) ? std::to_string(SignExtend(value, 8 * width)) : std::to_string(value);
    return {text, width};
  }
  switch (kind) {
    case TInspectorKind::Float32:
      // The pattern is narrowed to 32 bits and reinterpreted, not converted: 0x3F800000 shows as
      // 1.
      return {FloatText(std::bit_cast<float>(static_cast<std::uint32_t>(value))), width};
    case TInspectorKind::Float64:
      return {FloatText(std::bit_cast<double>(value)), width};
    case TInspectorKind::Binary: {
      std::string text;
      for (int bit = 7; bit >= 0; --bit) text += (value >> bit & 1) != 0 ? '1' : '0';
      return {text, 1};
    }
    case TInspectorKind::Octal: {
      // %03o keeps leading zeros, and a byte never needs more than three octal digits.
      char text[8];
      std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(value));
      return {text, 1};
    }
    case TInspectorKind::Windows1252:
      return {CharacterText(Windows1252ToUnicode(data[0])), 1};
    case TInspectorKind::Utf8:
      return DecodeUtf8(data, available);
    case TInspectorKind::Utf16:
      return DecodeUtf16(data, available, field.order);
    case TInspectorKind::UnixTime32:
      return {TimeText(SignExtend(value, 32)), width};
    case TInspectorKind::UnixTime64:
      return {TimeText(static_cast<std::int64_t>(value)), width};
    default:
      return {std::string(NoValue), 0};
  }
}

TInspectorEdit EncodeField(TInspectorField field, std::string_view typed, std::int32_t available) {
  TInspectorEdit edit;
  // Checked before the text is read, so a field that does not fit is refused as PastEnd even when
  // the text is invalid too.
  if (available < MinimumWidth(field.kind)) {
    edit.refusal = TEditRefusal::PastEnd;
    return edit;
  }
  edit = Encode(field, Trim(typed));
  // Only characters can still be too long here: a three-byte UTF-8 character passes the first
  // check with one byte left.
  if (edit.Accepted() && static_cast<std::int64_t>(edit.bytes.size()) > available) {
    edit.refusal = TEditRefusal::PastEnd;
  }
  // A refused edit never carries bytes, including those encoded before the length was found too
  // great.
  if (!edit.Accepted()) edit.bytes.clear();
  return edit;
}

std::string EditRefusalText(TInspectorField field, std::string_view typed,
                            const TInspectorEdit& edit, std::int32_t available) {
  const std::string name = FieldName(field);
  // Built by appending: GCC 12 at -O3 takes the chain of + for overlapping copies.
  std::string quoted = "\"";
  // Quotes the text as Encode saw it, without the blanks at its ends.
  quoted += Trim(typed);
  quoted += '"';
  switch (edit.refusal) {
    case TEditRefusal::None:
      return {};
    case TEditRefusal::Invalid:
      return FixedText(TFixedText::ftValueInvalid, {quoted, name});
    case TEditRefusal::OutOfRange: {
      std::string text = FixedText(TFixedText::ftValueOutOfRange, {quoted, name});
      if (const char* range = Range(field.kind)) {
        text += FixedText(TFixedText::ftValueRange, {range});
      }
      return text;
    }
    case TEditRefusal::PastEnd: {
      // What the value would need: the field's width, or the encoding just refused.
      const TInspectorEdit wanted = Encode(field, Trim(typed));
      // EncodeField has cleared the refused bytes, so the text is encoded again to learn its
      // length. If it is no value at all, the field's minimum width is named instead.
      const std::size_t needed = wanted.Accepted()
                                     ? wanted.bytes.size()
                                     : static_cast<std::size_t>(MinimumWidth(field.kind));
      // A negative count of available bytes is shown as 0.
      return FixedText(
          needed == 1 ? TFixedText::ftValuePastEndOne : TFixedText::ftValuePastEndMany,
          {quoted, std::to_string(needed), name, std::to_string(available < 0 ? 0 : available)});
    }
    case TEditRefusal::NotInCodePage:
      return FixedText(TFixedText::ftValueNotInCodePage, {quoted});
  }
  return {};
}

}  // namespace quib
