// The data inspector: the values that start at a byte of the file, each as a text, and the
// way back from a typed value to the bytes that hold it. Texts are 8-bit, in the program's
// code page (Windows-1252, core/text/windows_1252.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// What a field reads the bytes as.
enum class TInspectorKind {
  Int8,
  UInt8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Float32,
  Float64,
  Binary,       // the byte as 8 binary digits
  Octal,        // the byte as 3 octal digits
  Windows1252,  // the byte's character in the code page
  Utf8,         // the UTF-8 sequence that starts at the byte
  Utf16,        // the UTF-16 unit that starts at the byte, with its low surrogate
  UnixTime32,   // signed seconds since 1970-01-01 00:00:00 UTC
  UnixTime64,
};

enum class TByteOrder { Little, Big };

// One line of the inspector. The order of a field that reads one byte is Little.
struct TInspectorField {
  TInspectorKind kind;
  TByteOrder order = TByteOrder::Little;
  friend bool operator==(const TInspectorField&, const TInspectorField&) = default;
};

// Every field, in the order the inspector lists them: the one-byte fields once, the others
// little-endian then big-endian.
const std::vector<TInspectorField>& InspectorFields();

// The field's name as the inspector shows it ("Int16 LE", "UTF-8", "Unix time 32 BE").
std::string FieldName(TInspectorField field);

// The text of a value that would reach past the file's end: the em dash, one byte of the
// code page (0x97), which the window shows as U+2014.
inline constexpr std::string_view NoValue = "\x97";

// A field's value at a byte.
struct TInspectorValue {
  std::string text;         // NoValue when the value would reach past the file's end
  std::int32_t length = 0;  // the bytes it was read from; 0 with NoValue
};

// The field's value in the bytes at `data`, of which `available` (the bytes the file still has
// from there, or fewer) may be read. Numbers in decimal (floats in the shortest text that reads
// back to the same value, "Infinity", "-Infinity", "NaN"); characters as 'c' U+XXXX, the
// character left out where the code page has none or it is a control; times as
// 2026-12-18 23:12:32 UTC; text that is no valid UTF-8 or UTF-16 as "invalid: " and why.
TInspectorValue DecodeField(TInspectorField field, const std::uint8_t* data,
                            std::int32_t available);

// Why a typed value was refused.
enum class TEditRefusal {
  None,           // accepted
  Invalid,        // not a value of the field's kind
  OutOfRange,     // a value of that kind that the field cannot hold
  PastEnd,        // its bytes would reach past the file's end
  NotInCodePage,  // a character Windows-1252 has no byte for
};

// The bytes of a typed value, or why there are none.
struct TInspectorEdit {
  TEditRefusal refusal = TEditRefusal::None;
  std::vector<std::uint8_t> bytes;  // to be stored from the field's byte on, when accepted

  [[nodiscard]] bool Accepted() const { return refusal == TEditRefusal::None; }
};

// The bytes of `typed` (blank-like characters around it ignored) for the field, at a byte with
// `available` bytes left in the file. Integers in decimal, or 0x and hex digits whose value fits
// the field's bytes (its bytes as one number, a signed field's sign bit included); floats in
// decimal or as the texts shown; binary and octal digits; a character as itself, as 'c', as U+XXXX
// or as shown; a time as shown, " UTC" and the seconds optional. A UTF-8 or UTF-16 character may
// take more or fewer bytes than the one it replaces: its own encoding is stored.
TInspectorEdit EncodeField(TInspectorField field, std::string_view typed, std::int32_t available);

// The notice for a refused value, naming the text and the field (8-bit text, ASCII only);
// empty for an accepted one.
std::string EditRefusalText(TInspectorField field, std::string_view typed,
                            const TInspectorEdit& edit, std::int32_t available);

}  // namespace quib
