/*
 * Builds byte patterns in which each position holds the set of byte values it accepts, beside one
 * value that stands for it when shown. Hex text with "?" and typed text in several encodings both
 * end up as such sets, so wildcards and ignored case are matched by the same test. `sets_` and
 * `shown_` grow together, one entry a position. Numbers take another way: the inspector's encoder
 * turns them into plain bytes.
 */
#include "core/text/byte_pattern.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/text/conversions.h"
#include "core/text/windows_1252.h"

namespace quib {

TBytePattern::TBytePattern(const std::vector<std::uint8_t>& bytes) {
  for (const std::uint8_t byte : bytes) AddByte(byte);
}

void TBytePattern::AddByte(std::uint8_t byte) {
  TByteSet set;
  set.set(byte);
  sets_.push_back(set);
  shown_.push_back(byte);
}

// Accepts the bytes that agree with `value` in the bits set in `mask`: value 4A with mask F0 gives
// 40 to 4F, shown as 40. A mask of 00 accepts every byte, one of FF a single byte.
void TBytePattern::AddMasked(std::uint8_t value, std::uint8_t mask) {
  TByteSet set;
  for (unsigned b = 0; b < 256; ++b) {
    if ((b & mask) == (value & mask)) set.set(b);
  }
  sets_.push_back(set);
  shown_.push_back(static_cast<std::uint8_t>(value & mask));
}

void TBytePattern::AddSet(const TByteSet& set, std::uint8_t shown) {
  TByteSet taken = set;
  // An empty set could match no byte and would make the whole pattern unmatchable, so the shown
  // value takes its place.
  if (taken.none()) taken.set(shown);
  sets_.push_back(taken);
  shown_.push_back(shown);
}

bool TBytePattern::IsExact() const {
  // True for an empty pattern as well, as std::all_of has nothing to refuse.
  return std::all_of(sets_.begin(), sets_.end(), [](const TByteSet& s) { return s.count() == 1; });
}

// The caller must provide Length() readable bytes at `data`; no end is checked here. An empty
// pattern matches anywhere.
bool TBytePattern::Matches(const std::uint8_t* data) const {
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    if (!sets_[i].test(data[i])) return false;
  }
  return true;
}

TBytePattern HexToBytePattern(std::string_view text, TFileOffset room) {
  TBytePattern pattern;
  std::string_view rest = Trim(text);
  // Each pass adds one byte, so text beyond `room` bytes is dropped and the pattern made so far is
  // kept.
  while (!rest.empty() && pattern.Length() < room) {
    // Two characters at a time, as HexToBytes reads them; "?" keeps its half free.
    const std::string_view pair = Trim(rest.substr(0, 2));
    const auto half = [](char c) { return c == '?' ? -1 : std::max(DigitValue(c, 16), 0); };
    int high = 0;
    int low = 0;
    // A lone character is the low half: "F" gives 0F, "4 5" gives 04 05, and a single "?" accepts
    // 00 to 0F.
    if (pair.size() == 1) {
      low = half(pair[0]);
    } else {
      high = half(pair[0]);
      low = half(pair[1]);
      // A character that is no digit and no "?" makes the pair 00, as HexToBytes has it.
      const auto bad = [](char c) { return c != '?' && DigitValue(c, 16) < 0; };
      if (bad(pair[0]) || bad(pair[1])) high = low = 0;
    }
    const int mask = (high < 0 ? 0 : 0xF0) | (low < 0 ? 0 : 0x0F);
    const int value = (std::max(high, 0) << 4) | std::max(low, 0);
    pattern.AddMasked(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(mask));
    rest = rest.size() <= 2 ? std::string_view() : Trim(rest.substr(2));
  }
  return pattern;
}

std::string BytePatternToHex(const TBytePattern& pattern) {
  std::string text;
  for (TFileOffset i = 0; i < pattern.Length(); ++i) {
    if (i > 0) text += ' ';
    const std::uint8_t shown = pattern.Shown()[static_cast<std::size_t>(i)];
    const TByteSet& set = pattern.At(i);
    // Tells whether the set is exactly the bytes that agree with `shown` under the mask. Mask 0F
    // tests for a free high half, F0 for a free low half, 00 for both. Other sets are written as
    // their shown byte: 41 and 61 together, shown as 41, become "41", so the text does not carry
    // them back.
    const auto halfFree = [&](std::uint8_t mask) {
      TByteSet masked;
      for (unsigned b = 0; b < 256; ++b) {
        if ((b & mask) == (shown & mask)) masked.set(b);
      }
      return masked == set;
    };
    const bool highFree = halfFree(0x0F) || halfFree(0x00);
    const bool lowFree = halfFree(0xF0) || halfFree(0x00);
    text += highFree ? '?' : HexDigits[shown >> 4];
    text += lowFree ? '?' : HexDigits[shown & 0x0F];
  }
  return text;
}

// Pairs the letters of Windows-1252, most of them 20 (hex) apart. A letter without a partner in
// the code page, such as ß (DF), gives nullopt, as do digits and signs.
std::optional<std::uint8_t> OtherCase(std::uint8_t byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<std::uint8_t>(byte + 0x20);
  if (byte >= 'a' && byte <= 'z') return static_cast<std::uint8_t>(byte - 0x20);
  // À to Þ and à to þ, without × (D7) and ÷ (F7).
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<std::uint8_t>(byte + 0x20);
  if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<std::uint8_t>(byte - 0x20);
  switch (byte) {
    case 0x8A:
      return std::uint8_t{0x9A};  // Š š
    case 0x9A:
      return std::uint8_t{0x8A};
    case 0x8C:
      return std::uint8_t{0x9C};  // Œ œ
    case 0x9C:
      return std::uint8_t{0x8C};
    case 0x8E:
      return std::uint8_t{0x9E};  // Ž ž
    case 0x9E:
      return std::uint8_t{0x8E};
    case 0x9F:
      return std::uint8_t{0xFF};  // Ÿ ÿ
    case 0xFF:
      return std::uint8_t{0x9F};
    default:
      return std::nullopt;
  }
}

namespace {

// The bytes of one code-page character in the encoding.
std::vector<std::uint8_t> EncodeCharacter(std::uint8_t byte, TTextEncoding encoding) {
  const char32_t c = Windows1252ToUnicode(byte);
  switch (encoding) {
    case TTextEncoding::Windows1252:
      return {byte};
    case TTextEncoding::Utf8:
      if (c < 0x80) return {static_cast<std::uint8_t>(c)};
      if (c < 0x800) {
        return {static_cast<std::uint8_t>(0xC0 | (c >> 6)),
                static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
      }
      // Three bytes suffice, as the code page holds no character above FFFF: the euro sign, 80 in
      // the code page and U+20AC, becomes E2 82 AC. For the same reason UTF-16 below needs no
      // surrogates.
      return {static_cast<std::uint8_t>(0xE0 | (c >> 12)),
              static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
    case TTextEncoding::Utf16Le:
      return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)};
    case TTextEncoding::Utf16Be:
      return {static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c & 0xFF)};
  }
  return {byte};
}

}  // namespace

TBytePattern TextToBytePattern(std::string_view text, TTextEncoding encoding, bool matchCase,
                               TFileOffset room) {
  TBytePattern pattern;
  for (const char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    const std::vector<std::uint8_t> typed = EncodeCharacter(byte, encoding);
    // Text that does not fit gives an empty pattern, not a shortened one: "ab" in UTF-16 needs 4
    // bytes, so a room of 3 yields nothing.
    if (pattern.Length() + static_cast<TFileOffset>(typed.size()) > room) return TBytePattern();
    const std::optional<std::uint8_t> other = matchCase ? std::nullopt : OtherCase(byte);
    std::vector<std::uint8_t> folded = other ? EncodeCharacter(*other, encoding) : typed;
    std::size_t differing = 0;
    if (folded.size() == typed.size()) {
      for (std::size_t i = 0; i < typed.size(); ++i) differing += typed[i] != folded[i] ? 1U : 0U;
    }
    // Positions are tested independently, so two differing bytes would also accept mixtures of
    // both cases. In UTF-8, Š (C5 A0) and š (C5 A1) differ in one byte and are folded; Ÿ (C5 B8)
    // and ÿ (C3 BF) differ in two, and C5 BF would match another character, so the typed case
    // alone is kept.
    if (folded.size() != typed.size() || differing > 1) folded = typed;
    for (std::size_t i = 0; i < typed.size(); ++i) {
      TByteSet set;
      set.set(typed[i]);
      set.set(folded[i]);
      pattern.AddSet(set, typed[i]);
    }
  }
  return pattern;
}

const std::vector<TInspectorField>& NumberFields() {
  static const std::vector<TInspectorField> fields = [] {
    std::vector<TInspectorField> numbers;
    for (const TInspectorField& field : InspectorFields()) {
      // Relies on the order of TInspectorKind: a kind placed after Float64 is left out, one placed
      // before it is taken in.
      if (field.kind <= TInspectorKind::Float64) numbers.push_back(field);
    }
    return numbers;
  }();
  return fields;
}

std::optional<std::vector<std::uint8_t>> NumberToBytes(TInspectorField field,
                                                       std::string_view typed) {
  // Room for the widest value; a field never asks for more than it needs.
  constexpr std::int32_t Room = 4096;
  TInspectorEdit edit = EncodeField(field, typed, Room);
  // An accepted edit without bytes counts as a refusal, so a returned vector is never empty.
  if (!edit.Accepted() || edit.bytes.empty()) return std::nullopt;
  return std::move(edit.bytes);
}

}  // namespace quib
