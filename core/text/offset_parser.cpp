#include "core/text/offset_parser.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/conversions.h"
#include "core/text/messages.h"

namespace quib {

namespace {

constexpr std::uint64_t Largest = std::numeric_limits<std::int64_t>::max();
constexpr int MaxShareDecimals = 6;
constexpr char HexDigits[] = "0123456789ABCDEF";

// What a run of digits says: nothing when it is empty or holds another character, and
// `tooLarge` when its value passes the largest signed 64-bit number.
struct TNumber {
  std::uint64_t value = 0;
  bool tooLarge = false;
};

std::optional<TNumber> ReadDigits(std::string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  TNumber number;
  for (char c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    if (number.tooLarge) continue;
    if (number.value >
        (Largest - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
      number.tooLarge = true;
    } else {
      number.value =
          number.value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
  }
  return number;
}

bool EndsWith(std::string_view text, char a, char b) {
  return !text.empty() && (text.back() == a || text.back() == b);
}

// A share of the length: whole percent with up to six decimals, at most 100. The byte it
// names, or nothing for text that is no share; `tooLarge` above 100 %.
std::optional<TNumber> ReadShare(std::string_view text, TFileOffset fileLength) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (point != std::string_view::npos && (decimals.empty() || whole.empty())) return std::nullopt;
  if (decimals.size() > MaxShareDecimals) return std::nullopt;
  const auto wholeNumber = ReadDigits(whole, 10);
  if (!wholeNumber) return std::nullopt;
  std::uint64_t scale = 1;
  std::uint64_t fraction = 0;
  if (!decimals.empty()) {
    const auto decimalNumber = ReadDigits(decimals, 10);
    if (!decimalNumber) return std::nullopt;
    fraction = decimalNumber->value;
    for (std::size_t i = 0; i < decimals.size(); ++i) scale *= 10;
  }
  TNumber share;
  if (wholeNumber->tooLarge || wholeNumber->value > 100 ||
      (wholeNumber->value == 100 && fraction != 0)) {
    share.tooLarge = true;
    return share;
  }
  // Exact in 64 bits for every length: length = whole * 100 * scale + rest, and the rest times
  // at most 10^8 parts stays below 10^16.
  const std::uint64_t parts = wholeNumber->value * scale + fraction;
  const std::uint64_t all = 100 * scale;
  const auto length = static_cast<std::uint64_t>(fileLength > 0 ? fileLength : 0);
  share.value = length / all * parts + length % all * parts / all;
  // All of the file is its last byte.
  if (share.value == length && length > 0) share.value = length - 1;
  return share;
}

// An unsigned number in one of the notations, or nothing.
std::optional<TNumber> ReadMagnitude(std::string_view text, TFileOffset fileLength) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ReadDigits(text.substr(2), 16);
  }
  if (text.size() > 1 && text[0] == '$') return ReadDigits(text.substr(1), 16);
  if (text.size() > 1 && EndsWith(text, 'h', 'H')) {
    return ReadDigits(text.substr(0, text.size() - 1), 16);
  }
  if (text.size() > 1 && text.back() == '%') {
    return ReadShare(text.substr(0, text.size() - 1), fileLength);
  }
  return ReadDigits(text, 10);
}

// A control byte would cut the notice short or vanish in it: it is named by its code.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      quoted += "\\x";
      quoted += HexDigits[byte >> 4];
      quoted += HexDigits[byte & 0x0F];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Blanks and line breaks around an offset; a NUL or another control byte is part of the text.
std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view Blanks = " \t\n\r\v\f";
  const std::size_t begin = text.find_first_not_of(Blanks);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(Blanks) - begin + 1);
}

// An offset for the notice: decimal, and hex as the dump shows it when it fits 32 bits or the
// file's offsets go beyond them.
std::string OffsetText(TFileOffset offset, TFileOffset fileLength) {
  std::string text = std::to_string(offset);
  if (offset >= 0 && (offset <= std::numeric_limits<std::uint32_t>::max() ||
                      fileLength > TFileOffset{UINT32_MAX})) {
    text += " (" + OffsetToHex(offset) + ")";
  }
  return text;
}

}  // namespace

TOffsetParse ParseOffset(std::string_view text, TFileOffset cursor, TFileOffset fileLength) {
  TOffsetParse parse;
  const std::string_view trimmed = TrimBlanks(text);
  parse.read = std::string(trimmed);
  if (trimmed.empty()) {
    parse.refusal = TOffsetRefusal::Empty;
    return parse;
  }
  int sign = 0;  // 0: absolute; +1 or -1: a move from the cursor
  std::string_view rest = trimmed;
  if (rest[0] == '+' || rest[0] == '-') {
    sign = rest[0] == '+' ? 1 : -1;
    rest.remove_prefix(1);
  }
  const std::optional<TNumber> magnitude = ReadMagnitude(rest, fileLength);
  if (!magnitude) {
    parse.refusal = TOffsetRefusal::NotAnOffset;
    return parse;
  }
  if (magnitude->tooLarge) {
    parse.refusal = TOffsetRefusal::TooLarge;
    return parse;
  }
  const auto value = static_cast<std::int64_t>(magnitude->value);
  parse.named = value;
  if (sign != 0 && __builtin_add_overflow(cursor, sign * value, &parse.named)) {
    parse.refusal = TOffsetRefusal::TooLarge;
    parse.named = 0;
    return parse;
  }
  if (parse.named < 0) {
    parse.refusal = TOffsetRefusal::BeforeStart;
  } else if (parse.named >= fileLength) {
    parse.refusal = TOffsetRefusal::PastEnd;
  } else {
    parse.offset = parse.named;
  }
  return parse;
}

std::string OffsetRefusalText(const TOffsetParse& parse, TFileOffset fileLength) {
  switch (parse.refusal) {
    case TOffsetRefusal::None:
      return {};
    case TOffsetRefusal::Empty:
      return FixedText(TFixedText::ftOffsetEmpty);
    case TOffsetRefusal::NotAnOffset:
      return FixedText(TFixedText::ftOffsetInvalid, {Quoted(parse.read)});
    case TOffsetRefusal::TooLarge:
      return FixedText(TFixedText::ftOffsetTooLarge, {Quoted(parse.read)});
    case TOffsetRefusal::BeforeStart:
      return FixedText(TFixedText::ftOffsetBeforeStart,
                       {Quoted(parse.read), std::to_string(parse.named)});
    case TOffsetRefusal::PastEnd:
      return FixedText(TFixedText::ftOffsetPastEnd,
                       {Quoted(parse.read), OffsetText(parse.named, fileLength), std::to_string(fileLength)});
  }
  return {};
}

}  // namespace quib
