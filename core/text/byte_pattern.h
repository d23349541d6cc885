// A search pattern whose bytes may each stand for several: any byte (??), a byte with one half
// fixed (4?, ?F), a letter in either case. Made from what the user types in each search form.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/file_offset.h"
#include "core/text/data_inspector.h"

namespace quib {

// The bytes one position of a pattern accepts.
using TByteSet = std::bitset<256>;

class TBytePattern {
 public:
  TBytePattern() = default;
  // A pattern of exactly these bytes.
  explicit TBytePattern(const std::vector<std::uint8_t>& bytes);

  // Adds a position that accepts exactly `byte`.
  void AddByte(std::uint8_t byte);
  // Adds a position that accepts every byte b with (b & mask) == (value & mask).
  void AddMasked(std::uint8_t value, std::uint8_t mask);
  // Adds a position that accepts the bytes of `set`, shown as `shown` (one of them); an empty set
  // is taken as {shown}.
  void AddSet(const TByteSet& set, std::uint8_t shown);

  [[nodiscard]] TFileOffset Length() const { return static_cast<TFileOffset>(sets_.size()); }
  [[nodiscard]] bool Empty() const { return sets_.empty(); }
  // True when every position accepts one byte alone: the plain finders do the work then.
  [[nodiscard]] bool IsExact() const;
  // One accepted byte a position, the one a dialog shows (0 for a wildcard's fixed half).
  [[nodiscard]] const std::vector<std::uint8_t>& Shown() const { return shown_; }
  [[nodiscard]] const TByteSet& At(TFileOffset position) const {
    return sets_[static_cast<std::size_t>(position)];
  }
  // True when the Length() bytes at `data` are accepted, position by position.
  [[nodiscard]] bool Matches(const std::uint8_t* data) const;

  friend bool operator==(const TBytePattern&, const TBytePattern&) = default;

 private:
  std::vector<TByteSet> sets_;
  std::vector<std::uint8_t> shown_;
};

// Hex text with wildcards: pairs of digits as HexToBytes reads them (blanks between pairs
// optional, a character that is no digit read as 0), where "?" stands for any half-byte: "??" is
// any byte, "4?" a byte whose high half is 4, "?F" one whose low half is F. At most `room`
// positions.
TBytePattern HexToBytePattern(std::string_view text, TFileOffset room);
// The hex text HexToBytePattern reads back to `pattern` where each position is a byte, a
// wildcard or a half-byte; any other position (a letter in either case) shows its shown byte.
std::string BytePatternToHex(const TBytePattern& pattern);

// The encodings a text is searched in.
enum class TTextEncoding { Windows1252, Utf8, Utf16Le, Utf16Be };

// The byte of the other case of a Windows-1252 letter (A-Z, Š Œ Ž Ÿ, À-Þ but ×, and their small
// forms), or nothing for a byte that is no such letter.
std::optional<std::uint8_t> OtherCase(std::uint8_t byte);

// The pattern of a code-page text in `encoding`; without `matchCase`, each letter's position
// accepts both of its cases. Where the two cases' encodings differ in more than one byte (Ÿ and
// ÿ in UTF-8 and UTF-16), one set a byte would also accept mixtures of the two, so the letter is
// matched as typed. At most `room` positions: a text that needs more gives an empty pattern.
TBytePattern TextToBytePattern(std::string_view text, TTextEncoding encoding, bool matchCase,
                               TFileOffset room);

// The inspector's fields a number is searched as: the integers of 8 to 64 bits, signed and
// unsigned, and the 32- and 64-bit floats, each wider one in both byte orders, in the
// inspector's order.
const std::vector<TInspectorField>& NumberFields();

// The bytes of `typed` read as a value of an inspector field (a number of 8 to 64 bits, a
// float, a character, a time), as the inspector would store them; nothing for a text that is no
// value of the field.
std::optional<std::vector<std::uint8_t>> NumberToBytes(TInspectorField field,
                                                       std::string_view typed);

}  // namespace quib
