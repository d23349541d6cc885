// Tests for core/data_inspector: every field in both byte orders, the file's end, NaN and the
// infinities, valid and invalid UTF-8 and UTF-16, times, and the way back from typed values.
#include "core/text/data_inspector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using K = TInspectorKind;
// One-byte kinds, UTF-8 and the other fields with no byte order are written in the tables as a
// kind alone, such as {K::Int8}. The rest name LE or BE, since the same bytes mean different
// values in each.
constexpr TByteOrder LE = TByteOrder::Little;
constexpr TByteOrder BE = TByteOrder::Big;

// The inspector counts bytes in std::int32_t, so the cast from size_t is made in one place. The
// samples here hold at most eight bytes and cannot overflow it.
std::int32_t Size(const Bytes& bytes) {
  return static_cast<std::int32_t>(bytes.size());
}

// The whole vector stands for what is left of the file from the inspected offset, so a test sets
// the file's end by the vector's length. An empty vector is an offset at the very end.
TInspectorValue Decode(TInspectorField field, const Bytes& bytes) {
  return DecodeField(field, bytes.data(), Size(bytes));
}

// One row: the bytes from the offset on, the text that must be shown, and how many bytes that text
// accounts for. The text is in Windows-1252, one byte a character, so '\x80' is the euro sign. A
// length of 0 goes with the dash; an invalid sequence still has a length, the bytes it is blamed
// on.
struct DecodeCase {
  TInspectorField field;
  Bytes bytes;
  std::string text;
  std::int32_t length;
};

// The checks are EXPECT and not ASSERT, so one wrong row does not hide the rows after it.
void ExpectDecoded(const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    // All rows fail at the same source line, so the trace tells them apart by field and byte
    // count. It lasts until the end of the loop's pass.
    SCOPED_TRACE(FieldName(c.field) + " of " + std::to_string(c.bytes.size()) + " bytes");
    const TInspectorValue value = Decode(c.field, c.bytes);
    EXPECT_EQ(value.text, c.text);
    EXPECT_EQ(value.length, c.length);
  }
}

// No two bytes are equal, so a wrong order, width or start gives another number. The first two, 01
// 02, are 0x0201 = 513 in little endian and 0x0102 = 258 in big endian.
const Bytes Ascending = {1, 2, 3, 4, 5, 6, 7, 8};
// Each byte has its top bit set, so the sign bit is set at any width and in both orders. FF FE in
// little endian is 0xFEFF, 65279 unsigned and 65279 - 65536 = -257 signed.
const Bytes Descending = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8};

// Both sample arrays are eight bytes long, so the narrower fields also prove that they ignore what
// follows them. For Int32 LE the bytes FF FE FD FC make 0xFCFDFEFF = 4244504319, and less 2^32
// that is -50462977. Each extreme is the last value its type holds, where a sign extended too
// early or too late would show.
TEST(DataInspectorTest, IntegersOfEveryWidthAndOrder) {
  ExpectDecoded({
      {{K::Int8}, Ascending, "1", 1},
      {{K::UInt8}, Ascending, "1", 1},
      {{K::Int16, LE}, Ascending, "513", 2},
      {{K::Int16, BE}, Ascending, "258", 2},
      {{K::UInt16, LE}, Ascending, "513", 2},
      {{K::UInt16, BE}, Ascending, "258", 2},
      {{K::Int32, LE}, Ascending, "67305985", 4},
      {{K::Int32, BE}, Ascending, "16909060", 4},
      {{K::UInt32, LE}, Ascending, "67305985", 4},
      {{K::UInt32, BE}, Ascending, "16909060", 4},
      {{K::Int64, LE}, Ascending, "578437695752307201", 8},
      {{K::Int64, BE}, Ascending, "72623859790382856", 8},
      {{K::UInt64, LE}, Ascending, "578437695752307201", 8},
      {{K::UInt64, BE}, Ascending, "72623859790382856", 8},
      // The sign bit set: signed and unsigned part.
      {{K::Int8}, Descending, "-1", 1},
      {{K::UInt8}, Descending, "255", 1},
      {{K::Int16, LE}, Descending, "-257", 2},
      {{K::Int16, BE}, Descending, "-2", 2},
      {{K::UInt16, LE}, Descending, "65279", 2},
      {{K::UInt16, BE}, Descending, "65534", 2},
      {{K::Int32, LE}, Descending, "-50462977", 4},
      {{K::Int32, BE}, Descending, "-66052", 4},
      {{K::UInt32, LE}, Descending, "4244504319", 4},
      {{K::UInt32, BE}, Descending, "4294901244", 4},
      {{K::Int64, LE}, Descending, "-506097522914230529", 8},
      {{K::Int64, BE}, Descending, "-283686952306184", 8},
      {{K::UInt64, LE}, Descending, "17940646550795321087", 8},
      {{K::UInt64, BE}, Descending, "18446460386757245432", 8},
      // The extremes.
      {{K::Int8}, {0x80}, "-128", 1},
      {{K::Int16, BE}, {0x80, 0x00}, "-32768", 2},
      {{K::Int32, LE}, {0x00, 0x00, 0x00, 0x80}, "-2147483648", 4},
      {{K::Int64, BE}, {0x80, 0, 0, 0, 0, 0, 0, 0}, "-9223372036854775808", 8},
      {{K::Int64, BE}, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "9223372036854775807", 8},
      {{K::UInt64, LE}, Bytes(8, 0xFF), "18446744073709551615", 8},
  });
}

// A finite number must show as a short text that reads back to the same bits: CD CC CC 3D is
// 0x3DCCCCCD and shows "0.1", not the longer decimal the float really holds. The sign of zero is
// kept. The sign and payload of a NaN are not, so different bit patterns share the text "NaN" and
// the bytes cannot be recovered from it.
TEST(DataInspectorTest, FloatsNaNAndInfinities) {
  ExpectDecoded({
      {{K::Float32, LE}, {0x00, 0x00, 0x80, 0x3F}, "1", 4},
      {{K::Float32, BE}, {0x3F, 0x80, 0x00, 0x00}, "1", 4},
      {{K::Float32, LE}, {0xCD, 0xCC, 0xCC, 0x3D}, "0.1", 4},
      {{K::Float32, BE}, {0x80, 0x00, 0x00, 0x00}, "-0", 4},
      {{K::Float32, LE}, {0x01, 0x00, 0x00, 0x00}, "1e-45", 4},  // the smallest subnormal
      {{K::Float32, LE}, {0x00, 0x00, 0x80, 0x7F}, "Infinity", 4},
      {{K::Float32, BE}, {0xFF, 0x80, 0x00, 0x00}, "-Infinity", 4},
      {{K::Float32, LE}, {0x00, 0x00, 0xC0, 0x7F}, "NaN", 4},
      {{K::Float32, BE}, {0xFF, 0xC0, 0x00, 0x01}, "NaN", 4},  // negative, with a payload
      {{K::Float32, BE}, {0x7F, 0x80, 0x00, 0x01}, "NaN", 4},  // signalling
      {{K::Float64, BE}, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}, "1.5", 8},
      {{K::Float64, LE}, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, "1.5", 8},
      {{K::Float64, LE}, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}, "0.1", 8},
      {{K::Float64, BE}, {0x7F, 0xF0, 0, 0, 0, 0, 0, 0}, "Infinity", 8},
      {{K::Float64, BE}, {0xFF, 0xF0, 0, 0, 0, 0, 0, 0}, "-Infinity", 8},
      {{K::Float64, BE}, {0x7F, 0xF8, 0, 0, 0, 0, 0, 0}, "NaN", 8},
      {{K::Float64, LE},
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0x7F},
       "1.7976931348623157e+308",
       8},
  });
}

// Binary is padded to eight digits and octal to three: 0x41 is 1*64 + 0*8 + 1, "101". A printable
// character shows in quotes with its Unicode code point, which differs from the byte for 0x80,
// 0x97 and 0x9F. In these literals the closing quote also ends the hex escape; a hex digit
// straight after \x80 would be taken into it.
TEST(DataInspectorTest, BinaryOctalAndTheCodePagesCharacter) {
  ExpectDecoded({
      {{K::Binary}, {0x41, 0xFF}, "01000001", 1},
      {{K::Binary}, {0x00}, "00000000", 1},
      {{K::Binary}, {0xFF}, "11111111", 1},
      {{K::Octal}, {0x41}, "101", 1},
      {{K::Octal}, {0x00}, "000", 1},
      {{K::Octal}, {0xFF}, "377", 1},
      {{K::Windows1252}, {0x41}, "'A' U+0041", 1},
      {{K::Windows1252}, {0x20}, "' ' U+0020", 1},
      {{K::Windows1252}, {0x80}, "'\x80' U+20AC", 1},
      {{K::Windows1252}, {0x97}, "'\x97' U+2014", 1},
      {{K::Windows1252}, {0x9F}, "'\x9F' U+0178", 1},
      {{K::Windows1252}, {0xA5}, "'\xA5' U+00A5", 1},
      {{K::Windows1252}, {0xFF}, "'\xFF' U+00FF", 1},
      // Controls and the five bytes the code page leaves undefined: the code point alone.
      {{K::Windows1252}, {0x00}, "U+0000", 1},
      {{K::Windows1252}, {0x0A}, "U+000A", 1},
      {{K::Windows1252}, {0x7F}, "U+007F", 1},
      {{K::Windows1252}, {0x81}, "U+0081", 1},
      {{K::Windows1252}, {0x9D}, "U+009D", 1},
  });
}

// The length tells how much of the input the verdict covers. A byte that cannot lead, C0 and C1
// included, or a missing continuation costs 1, so that the bytes after it can be looked at on
// their own. A sequence of the right shape whose value is forbidden counts whole: E0 80 80 gives
// 3. If the file ends first, the bytes present are counted, so E0 80 gives 2.
TEST(DataInspectorTest, Utf8ValidInvalidAndCutShortByTheEnd) {
  // The second byte alone settles the narrow cases. After E0 it must be at least A0, as E0 9F BF
  // is only U+07FF, which fits in two bytes. After ED it must be at most 9F, as ED A0 begins
  // U+D800. After F0 it must be at least 90, as F0 90 begins U+10000. After F4 it must be at most
  // 8F, as F4 90 begins U+110000. So a cut sequence gets the dash only while some ending could
  // still make it valid.
  ExpectDecoded({
      {{K::Utf8}, {0x41, 0x80}, "'A' U+0041", 1},
      {{K::Utf8}, {0xC3, 0xA9}, "'\xE9' U+00E9", 2},
      {{K::Utf8}, {0xE2, 0x82, 0xAC, 0x00}, "'\x80' U+20AC", 3},
      {{K::Utf8}, {0xE4, 0xB8, 0xAD}, "U+4E2D", 3},  // no byte in the code page
      {{K::Utf8}, {0xF0, 0x9F, 0x98, 0x80}, "U+1F600", 4},
      {{K::Utf8}, {0xF4, 0x8F, 0xBF, 0xBF}, "U+10FFFF", 4},
      {{K::Utf8}, {0xC2, 0x85}, "U+0085", 2},  // a C1 control
      {{K::Utf8}, {0x80, 0x80}, "invalid: a continuation byte", 1},
      {{K::Utf8}, {0xBF}, "invalid: a continuation byte", 1},
      {{K::Utf8}, {0xC0, 0x80}, "invalid: overlong", 1},
      {{K::Utf8}, {0xC1, 0xBF}, "invalid: overlong", 1},
      {{K::Utf8}, {0xE0, 0x80, 0x80}, "invalid: overlong", 3},
      {{K::Utf8}, {0xF0, 0x8F, 0xBF, 0xBF}, "invalid: overlong", 4},
      {{K::Utf8}, {0xED, 0xA0, 0x80}, "invalid: a surrogate", 3},
      {{K::Utf8}, {0xF4, 0x90, 0x80, 0x80}, "invalid: above U+10FFFF", 4},
      {{K::Utf8}, {0xF5, 0x80, 0x80, 0x80}, "invalid: not a lead byte", 1},
      {{K::Utf8}, {0xFF}, "invalid: not a lead byte", 1},
      {{K::Utf8}, {0xC3, 0x41}, "invalid: byte 2 is no continuation", 1},
      {{K::Utf8}, {0xE2, 0x82, 0x41}, "invalid: byte 3 is no continuation", 1},
      {{K::Utf8}, {0xF0, 0x9F, 0x98, 0xC0}, "invalid: byte 4 is no continuation", 1},
      // The file ends inside a sequence that is valid so far; one that is broken before the
      // end is invalid all the same.
      {{K::Utf8}, {0xC3}, std::string(NoValue), 0},
      {{K::Utf8}, {0xE2, 0x82}, std::string(NoValue), 0},
      {{K::Utf8}, {0xF0, 0x9F, 0x98}, std::string(NoValue), 0},
      {{K::Utf8}, {0xE2, 0x41}, "invalid: byte 2 is no continuation", 1},
      // Cut short, but what is there already cannot begin a valid sequence.
      {{K::Utf8}, {0xE0, 0x80}, "invalid: overlong", 2},
      {{K::Utf8}, {0xE0, 0x9F}, "invalid: overlong", 2},
      {{K::Utf8}, {0xED, 0xA0}, "invalid: a surrogate", 2},
      {{K::Utf8}, {0xF0, 0x8F}, "invalid: overlong", 2},
      {{K::Utf8}, {0xF0, 0x80, 0x80}, "invalid: overlong", 3},
      {{K::Utf8}, {0xF4, 0x90}, "invalid: above U+10FFFF", 2},
      {{K::Utf8}, {0xF4, 0x90, 0x80}, "invalid: above U+10FFFF", 3},
      // and at the edges of those ranges, still possibly valid.
      {{K::Utf8}, {0xE0, 0xA0}, std::string(NoValue), 0},
      {{K::Utf8}, {0xED, 0x9F}, std::string(NoValue), 0},
      {{K::Utf8}, {0xF0, 0x90}, std::string(NoValue), 0},
      {{K::Utf8}, {0xF4, 0x8F, 0xBF}, std::string(NoValue), 0},
      {{K::Utf8}, {}, std::string(NoValue), 0},
  });
}

// A pair joins as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00): D83D DE00 gives 0x10000 +
// 0xF400 + 0x200 = U+1F600. An unpaired surrogate has length 2, the one unit at fault, so the unit
// after it is not swallowed. A high surrogate with fewer than two bytes behind it gets the dash,
// because its partner may only be cut off.
TEST(DataInspectorTest, Utf16UnitsAndSurrogates) {
  ExpectDecoded({
      {{K::Utf16, LE}, {0x41, 0x00}, "'A' U+0041", 2},
      {{K::Utf16, BE}, {0x00, 0x41}, "'A' U+0041", 2},
      {{K::Utf16, LE}, {0xAC, 0x20}, "'\x80' U+20AC", 2},
      {{K::Utf16, BE}, {0x4E, 0x2D}, "U+4E2D", 2},
      {{K::Utf16, LE}, {0x3D, 0xD8, 0x00, 0xDE}, "U+1F600", 4},
      {{K::Utf16, BE}, {0xD8, 0x3D, 0xDE, 0x00}, "U+1F600", 4},
      {{K::Utf16, BE}, {0xDB, 0xFF, 0xDF, 0xFF}, "U+10FFFF", 4},
      {{K::Utf16, LE}, {0x00, 0xDC, 0x00, 0xDC}, "invalid: unpaired low surrogate", 2},
      {{K::Utf16, LE}, {0x3D, 0xD8, 0x41, 0x00}, "invalid: unpaired high surrogate", 2},
      {{K::Utf16, BE}, {0xD8, 0x3D, 0xD8, 0x3D}, "invalid: unpaired high surrogate", 2},
      // Order matters: the same bytes read the other way round are a plain character.
      {{K::Utf16, BE}, {0x3D, 0xD8, 0x00, 0xDE}, "U+3DD8", 2},
      // A high surrogate the file's end cuts off from its low one.
      {{K::Utf16, LE}, {0x3D, 0xD8}, std::string(NoValue), 0},
      {{K::Utf16, LE}, {0x3D, 0xD8, 0x00}, std::string(NoValue), 0},
      {{K::Utf16, LE}, {0x41}, std::string(NoValue), 0},
  });
}

// The 32-bit count is signed: 0x80000000 is -2147483648 seconds and falls in 1901, and all bits
// set is one second before 1970. The 64-bit rows go past that range both ways, to 253402300799
// seconds for the end of 9999 and -62135596800 for the start of year 1. 2000-02-29 exists because
// a century year divisible by 400 is a leap year.
TEST(DataInspectorTest, UnixTimes) {
  ExpectDecoded({
      {{K::UnixTime32, LE}, {0, 0, 0, 0}, "1970-01-01 00:00:00 UTC", 4},
      {{K::UnixTime32, LE}, {0xFF, 0xFF, 0xFF, 0x7F}, "2038-01-19 03:14:07 UTC", 4},
      {{K::UnixTime32, BE}, {0x80, 0x00, 0x00, 0x00}, "1901-12-13 20:45:52 UTC", 4},
      {{K::UnixTime32, BE}, {0xFF, 0xFF, 0xFF, 0xFF}, "1969-12-31 23:59:59 UTC", 4},
      {{K::UnixTime32, BE}, {0x38, 0xBB, 0x0C, 0x00}, "2000-02-29 00:00:00 UTC", 4},
      {{K::UnixTime32, LE}, {0xE0, 0xBD, 0x25, 0x6B}, "2026-12-18 23:12:32 UTC", 4},
      {{K::UnixTime64, LE}, {0x7F, 0x41, 0xF4, 0xFF, 0x3A, 0, 0, 0}, "9999-12-31 23:59:59 UTC", 8},
      {{K::UnixTime64, LE},
       {0x00, 0x09, 0x6E, 0x88, 0xF1, 0xFF, 0xFF, 0xFF},
       "0001-01-01 00:00:00 UTC",
       8},
      {{K::UnixTime64, BE}, {0, 0, 0, 0, 0x6B, 0x25, 0xBD, 0xE0}, "2026-12-18 23:12:32 UTC", 8},
  });
}

// Every field with one byte fewer than it reads at least shows the dash, with its width it
// shows a value; so does every field at the very end (nothing left) and with no data at all.
TEST(DataInspectorTest, PastTheFilesEnd) {
  // Zeros give each field its shortest value: 00 is a whole UTF-8 character and 00 00 a whole
  // UTF-16 unit. Other bytes could ask for more and blur the width being measured.
  const Bytes zeros(8, 0);
  for (const TInspectorField& field : InspectorFields()) {
    SCOPED_TRACE(FieldName(field));
    // The width is found from behaviour: Int32 shows the dash for 1, 2 and 3 bytes, so the count
    // stops at 4.
    std::int32_t width = 1;
    while (DecodeField(field, zeros.data(), width).text == NoValue) ++width;
    EXPECT_LE(width, 8);
    EXPECT_EQ(DecodeField(field, zeros.data(), width - 1).text, NoValue);
    EXPECT_EQ(DecodeField(field, zeros.data(), width - 1).length, 0);
    EXPECT_EQ(DecodeField(field, zeros.data(), 0).text, NoValue);
    // A null pointer must give the dash even though the count claims eight bytes.
    EXPECT_EQ(DecodeField(field, nullptr, 8).text, NoValue);
    EXPECT_EQ(DecodeField(field, zeros.data(), width).length, width);
    // The widths are listed again here by kind, as a check on the measured ones. A new kind must
    // be added to the right group, or it is expected to be one byte wide.
    const bool wide = field.kind == K::Int64 || field.kind == K::UInt64 ||
                      field.kind == K::Float64 || field.kind == K::UnixTime64;
    const bool four = field.kind == K::Int32 || field.kind == K::UInt32 ||
                      field.kind == K::Float32 || field.kind == K::UnixTime32;
    const bool two = field.kind == K::Int16 || field.kind == K::UInt16 || field.kind == K::Utf16;
    EXPECT_EQ(width, wide ? 8 : four ? 4 : two ? 2 : 1);
  }
  // The dash is one byte of the code page, the em dash.
  EXPECT_EQ(NoValue, "\x97");
}

// This pins the size of the field list and the exact spelling of the names, which the refusal
// notices also show.
TEST(DataInspectorTest, TheFieldsAndTheirNames) {
  const std::vector<TInspectorField>& fields = InspectorFields();
  // The sum is 2 one-byte integers, 6 wider integers and 2 floats in both orders, then binary,
  // octal, Windows-1252 and UTF-8, then UTF-16 and the two Unix times in both orders: 28. The 2u
  // makes the sum unsigned, to compare with size() without a sign mismatch.
  EXPECT_EQ(fields.size(), 2u + 6 * 2 + 2 * 2 + 4 + 3 * 2);
  std::set<std::string> names;
  // A set drops duplicates, so equal sizes prove that no two fields share a name, for instance by
  // lacking the LE or BE.
  for (const TInspectorField& field : fields) names.insert(FieldName(field));
  EXPECT_EQ(names.size(), fields.size());
  EXPECT_EQ(FieldName({K::Int16, LE}), "Int16 LE");
  EXPECT_EQ(FieldName({K::UInt64, BE}), "UInt64 BE");
  EXPECT_EQ(FieldName({K::Int8}), "Int8");
  EXPECT_EQ(FieldName({K::Utf8}), "UTF-8");
  EXPECT_EQ(FieldName({K::Utf16, BE}), "UTF-16 BE");
  EXPECT_EQ(FieldName({K::Windows1252}), "Windows-1252");
  EXPECT_EQ(FieldName({K::UnixTime32, BE}), "Unix time 32 BE");
}

// One row: the text as typed, in Windows-1252 bytes, the expected verdict, and the bytes to be
// written in the field's order. A refused row has empty bytes, so that nothing half encoded can
// reach the file.
struct EncodeCase {
  TInspectorField field;
  std::string typed;
  TEditRefusal refusal;
  Bytes bytes;
};

// The default of 16 bytes is more than the widest value needs, so a refusal in the tables that use
// it comes from the text and not from the file's end.
void ExpectEncoded(const std::vector<EncodeCase>& cases, std::int32_t available = 16) {
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(FieldName(c.field) + " [" + c.typed + "]");
    const TInspectorEdit edit = EncodeField(c.field, c.typed, available);
    EXPECT_EQ(edit.refusal, c.refusal);
    // Accepted() must agree with the refusal code on every row, since callers may test either one.
    EXPECT_EQ(edit.Accepted(), c.refusal == TEditRefusal::None);
    EXPECT_EQ(edit.bytes, c.bytes);
  }
}

// Out of range means a well-formed number that is too big or too small, however long: 23 nines are
// refused as range and not as invalid. Hex is taken as a bit pattern, so 0xFF is fine for Int8 and
// gives FF although decimal 255 would not fit; 0x100 needs a ninth bit. For the same reason hex
// takes no minus sign. Spaces are allowed around a number but not inside it, and "-0" is a valid
// unsigned zero.
TEST(DataInspectorTest, TypedIntegers) {
  const TEditRefusal ok = TEditRefusal::None;
  const TEditRefusal range = TEditRefusal::OutOfRange;
  const TEditRefusal invalid = TEditRefusal::Invalid;
  ExpectEncoded({
      {{K::Int8}, "127", ok, {0x7F}},
      {{K::Int8}, "-128", ok, {0x80}},
      {{K::Int8}, " +5 ", ok, {0x05}},
      {{K::Int8}, "128", range, {}},
      {{K::Int8}, "-129", range, {}},
      {{K::Int8}, "0xFF", ok, {0xFF}},
      {{K::Int8}, "0x100", range, {}},
      {{K::UInt8}, "255", ok, {0xFF}},
      {{K::UInt8}, "256", range, {}},
      {{K::UInt8}, "-1", range, {}},
      {{K::UInt8}, "-0", ok, {0x00}},
      {{K::UInt8}, "007", ok, {0x07}},
      {{K::Int16, LE}, "-2", ok, {0xFE, 0xFF}},
      {{K::Int16, BE}, "-2", ok, {0xFF, 0xFE}},
      {{K::Int16, BE}, "-32768", ok, {0x80, 0x00}},
      {{K::Int16, BE}, "32768", range, {}},
      {{K::UInt16, LE}, "0x1234", ok, {0x34, 0x12}},
      {{K::UInt16, BE}, "0x1234", ok, {0x12, 0x34}},
      {{K::UInt16, BE}, "65536", range, {}},
      {{K::Int32, LE}, "-2147483648", ok, {0x00, 0x00, 0x00, 0x80}},
      {{K::Int32, LE}, "2147483648", range, {}},
      {{K::UInt32, BE}, "4294967295", ok, {0xFF, 0xFF, 0xFF, 0xFF}},
      {{K::UInt32, BE}, "4294967296", range, {}},
      {{K::Int64, BE}, "-9223372036854775808", ok, {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {{K::Int64, BE}, "9223372036854775807", ok, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {{K::Int64, BE}, "9223372036854775808", range, {}},
      {{K::Int64, LE}, "-9223372036854775809", range, {}},
      {{K::UInt64, LE}, "18446744073709551615", ok, Bytes(8, 0xFF)},
      {{K::UInt64, LE}, "18446744073709551616", range, {}},
      {{K::UInt64, LE}, "99999999999999999999999", range, {}},
      {{K::UInt64, BE}, "0xFFFFFFFFFFFFFFFF", ok, Bytes(8, 0xFF)},
      {{K::UInt64, BE}, "0x10000000000000000", range, {}},
      {{K::Int8}, "", invalid, {}},
      {{K::Int8}, "  ", invalid, {}},
      {{K::Int8}, "abc", invalid, {}},
      {{K::Int8}, "1 2", invalid, {}},
      {{K::Int8}, "0x", invalid, {}},
      {{K::Int8}, "-0x1", invalid, {}},
      {{K::Int8}, "+", invalid, {}},
      {{K::Int8}, "1.0", invalid, {}},
      {{K::Int8}, "$1F", invalid, {}},
  });
}

// Numbers are refused at both ends: 1e39 exceeds the largest float, and 1e-50 would silently
// become 0. Subnormals are still accepted, so 1e-45 gives the lowest bit alone. An infinity must
// be asked for by name, in either case. The C function strtod would also take "0x10" and "nan(1)",
// so its grammar is wider than the one allowed here.
TEST(DataInspectorTest, TypedFloats) {
  const TEditRefusal ok = TEditRefusal::None;
  const TEditRefusal range = TEditRefusal::OutOfRange;
  const TEditRefusal invalid = TEditRefusal::Invalid;
  ExpectEncoded({
      {{K::Float32, LE}, "1", ok, {0x00, 0x00, 0x80, 0x3F}},
      {{K::Float32, BE}, "1", ok, {0x3F, 0x80, 0x00, 0x00}},
      {{K::Float32, LE}, "+0.1", ok, {0xCD, 0xCC, 0xCC, 0x3D}},
      {{K::Float32, BE}, "-0", ok, {0x80, 0x00, 0x00, 0x00}},
      {{K::Float32, LE}, "1e-45", ok, {0x01, 0x00, 0x00, 0x00}},
      {{K::Float32, LE}, "3.4028235e38", ok, {0xFF, 0xFF, 0x7F, 0x7F}},
      {{K::Float32, LE}, "1e39", range, {}},
      {{K::Float32, LE}, "1e-50", range, {}},  // would be 0: below the smallest subnormal
      {{K::Float64, LE}, "1e-320", ok, {0xE8, 0x07, 0, 0, 0, 0, 0, 0}},
      {{K::Float64, LE}, "1e-400", range, {}},
      {{K::Float32, LE}, "Infinity", ok, {0x00, 0x00, 0x80, 0x7F}},
      {{K::Float32, LE}, "-infinity", ok, {0x00, 0x00, 0x80, 0xFF}},
      {{K::Float32, BE}, "inf", ok, {0x7F, 0x80, 0x00, 0x00}},
      {{K::Float32, LE}, "NaN", ok, {0x00, 0x00, 0xC0, 0x7F}},
      {{K::Float32, BE}, "nan", ok, {0x7F, 0xC0, 0x00, 0x00}},
      {{K::Float64, BE}, "1.5", ok, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
      {{K::Float64, LE}, "1.5", ok, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {{K::Float64, BE}, "1e309", range, {}},
      {{K::Float64, BE}, "-Infinity", ok, {0xFF, 0xF0, 0, 0, 0, 0, 0, 0}},
      {{K::Float64, BE}, "NaN", ok, {0x7F, 0xF8, 0, 0, 0, 0, 0, 0}},
      {{K::Float64, BE}, "0x10", invalid, {}},
      {{K::Float64, BE}, "1.5e", invalid, {}},
      {{K::Float64, BE}, "1,5", invalid, {}},
      {{K::Float64, BE}, "nan(1)", invalid, {}},
      {{K::Float64, BE}, "--1", invalid, {}},
      {{K::Float64, BE}, "", invalid, {}},
  });
}

// Missing leading digits are zeros: "1" in binary is 01. Nine binary digits, or octal 400 = 256,
// exceed a byte. A character may be typed bare, in quotes, as U+ and hex digits, or as the
// inspector shows it; in that last form both halves must agree, so 'A' U+0042 is invalid.
TEST(DataInspectorTest, TypedBitsAndCharacters) {
  const TEditRefusal ok = TEditRefusal::None;
  const TEditRefusal range = TEditRefusal::OutOfRange;
  const TEditRefusal invalid = TEditRefusal::Invalid;
  const TEditRefusal noByte = TEditRefusal::NotInCodePage;
  // A typed byte is first turned into its code point and then encoded for the field. The euro sign
  // \x80 is U+20AC, bits 0010 000010 101100, which UTF-8 writes as E2 82 AC. U+0081 must still
  // give byte 81 in Windows-1252, because that is how the undefined byte is shown. Surrogates and
  // values above U+10FFFF are range errors, while a real character with no byte in the code page
  // has its own refusal.
  ExpectEncoded({
      {{K::Binary}, "01000001", ok, {0x41}},
      {{K::Binary}, "1", ok, {0x01}},
      {{K::Binary}, "11111111", ok, {0xFF}},
      {{K::Binary}, "111111111", range, {}},
      {{K::Binary}, "2", invalid, {}},
      {{K::Octal}, "377", ok, {0xFF}},
      {{K::Octal}, "101", ok, {0x41}},
      {{K::Octal}, "400", range, {}},
      {{K::Octal}, "8", invalid, {}},
      {{K::Windows1252}, "A", ok, {0x41}},
      {{K::Windows1252}, "'A'", ok, {0x41}},
      {{K::Windows1252}, "' '", ok, {0x20}},
      {{K::Windows1252}, "'A' U+0041", ok, {0x41}},
      {{K::Windows1252}, "U+20AC", ok, {0x80}},
      {{K::Windows1252}, "u+20ac", ok, {0x80}},
      {{K::Windows1252}, "\x80", ok, {0x80}},
      {{K::Windows1252}, "U+0081", ok, {0x81}},
      {{K::Windows1252}, "U+000A", ok, {0x0A}},
      {{K::Windows1252}, "U+4E2D", noByte, {}},
      {{K::Windows1252}, "'A' U+0042", invalid, {}},
      {{K::Windows1252}, "AB", invalid, {}},
      {{K::Windows1252}, "U+", invalid, {}},
      {{K::Windows1252}, "", invalid, {}},
      {{K::Utf8}, "A", ok, {0x41}},
      {{K::Utf8}, "\xE9", ok, {0xC3, 0xA9}},
      {{K::Utf8}, "\x80", ok, {0xE2, 0x82, 0xAC}},
      {{K::Utf8}, "U+4E2D", ok, {0xE4, 0xB8, 0xAD}},
      {{K::Utf8}, "U+1F600", ok, {0xF0, 0x9F, 0x98, 0x80}},
      {{K::Utf8}, "U+10FFFF", ok, {0xF4, 0x8F, 0xBF, 0xBF}},
      {{K::Utf8}, "U+0000", ok, {0x00}},
      {{K::Utf8}, "U+D800", range, {}},
      {{K::Utf8}, "U+110000", range, {}},
      {{K::Utf16, LE}, "A", ok, {0x41, 0x00}},
      {{K::Utf16, BE}, "A", ok, {0x00, 0x41}},
      {{K::Utf16, LE}, "U+1F600", ok, {0x3D, 0xD8, 0x00, 0xDE}},
      {{K::Utf16, BE}, "U+1F600", ok, {0xD8, 0x3D, 0xDE, 0x00}},
      {{K::Utf16, BE}, "U+DC00", range, {}},
  });
}

// The seconds and the zone may be left out, and T and Z are accepted, but the zone can only be
// UTC. A date without a time or a bare count of seconds is invalid. An impossible date or time is
// invalid too, not out of range, and that includes second 60. Range errors start one second beyond
// either end of the 32-bit count. For 64 bits, 999999999999 years of about 3.2e7 seconds come to
// some 3e19, above the limit of about 9.2e18.
TEST(DataInspectorTest, TypedTimes) {
  const TEditRefusal ok = TEditRefusal::None;
  const TEditRefusal range = TEditRefusal::OutOfRange;
  const TEditRefusal invalid = TEditRefusal::Invalid;
  ExpectEncoded({
      {{K::UnixTime32, LE}, "2038-01-19 03:14:07 UTC", ok, {0xFF, 0xFF, 0xFF, 0x7F}},
      {{K::UnixTime32, BE}, "1901-12-13 20:45:52 UTC", ok, {0x80, 0x00, 0x00, 0x00}},
      {{K::UnixTime32, LE}, "2038-01-19 03:14:08 UTC", range, {}},
      {{K::UnixTime32, LE}, "1901-12-13 20:45:51", range, {}},
      {{K::UnixTime32, LE}, "1970-01-01T00:00Z", ok, {0, 0, 0, 0}},
      {{K::UnixTime32, BE}, "2000-02-29 00:00", ok, {0x38, 0xBB, 0x0C, 0x00}},
      {{K::UnixTime32, LE}, "1969-12-31 23:59:59", ok, {0xFF, 0xFF, 0xFF, 0xFF}},
      {{K::UnixTime64, LE},
       "0001-01-01 00:00:00 UTC",
       ok,
       {0x00, 0x09, 0x6E, 0x88, 0xF1, 0xFF, 0xFF, 0xFF}},
      {{K::UnixTime64, LE}, "999999999999-01-01 00:00:00", range, {}},
      {{K::UnixTime32, LE}, "2026-02-29 00:00:00", invalid, {}},  // not a leap year
      {{K::UnixTime32, LE}, "2100-02-29 00:00:00", invalid, {}},
      {{K::UnixTime32, LE}, "2026-13-01 00:00:00", invalid, {}},
      {{K::UnixTime32, LE}, "2026-12-18 24:00:00", invalid, {}},
      {{K::UnixTime32, LE}, "2026-12-18 23:60:00", invalid, {}},
      {{K::UnixTime32, LE}, "2026-12-18 23:59:60", invalid, {}},
      {{K::UnixTime32, LE}, "2026-12-18", invalid, {}},
      {{K::UnixTime32, LE}, "2026-12-18 23:12:32 CET", invalid, {}},
      {{K::UnixTime32, LE}, "1797635552", invalid, {}},
      {{K::UnixTime32, LE}, "yesterday", invalid, {}},
  });
}

// A value whose bytes would pass the file's end is refused, whatever the field's bytes hold.
TEST(DataInspectorTest, TypedValuesPastTheFilesEnd) {
  // A field of fixed width can be checked against the file's end before its text is parsed, so
  // "abc" for Float64 with 7 bytes left is PastEnd and not Invalid. For UTF-8 and UTF-16 the width
  // depends on the character, so the text has to be read first.
  const struct {
    TInspectorField field;
    std::string typed;
    std::int32_t available;
    bool accepted;
  } cases[] = {
      {{K::Int32, LE}, "1", 3, false},
      {{K::Int32, LE}, "1", 4, true},
      {{K::Int8}, "1", 0, false},
      {{K::Float64, BE}, "abc", 7, false},  // past the end before it is read
      {{K::Utf8}, "\x80", 2, false},        // three bytes
      {{K::Utf8}, "\x80", 3, true},
      {{K::Utf8}, "A", 1, true},
      {{K::Utf16, LE}, "U+1F600", 3, false},  // a surrogate pair
      {{K::Utf16, LE}, "U+1F600", 4, true},
      {{K::Utf16, LE}, "A", 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FieldName(c.field) + " [" + c.typed + "] with " + std::to_string(c.available));
    const TInspectorEdit edit = EncodeField(c.field, c.typed, c.available);
    EXPECT_EQ(edit.Accepted(), c.accepted);
    // For accepted rows the bytes are not compared here; the tables of typed values above do that.
    if (!c.accepted) {
      EXPECT_EQ(edit.refusal, TEditRefusal::PastEnd);
      EXPECT_TRUE(edit.bytes.empty());
    }
  }
}

// What every field shows reads back to the bytes it was read from (a NaN to a NaN), for bytes
// of every kind: the shown texts are typed values too.
TEST(DataInspectorTest, EveryShownValueReadsBack) {
  // The fixed seed gives the same samples on each run, so a failure can be repeated.
  std::mt19937 random(77);
  // The hand-picked samples cover sign bits, full bytes, a three-byte and a four-byte UTF-8
  // character and a surrogate pair, which random bytes seldom form.
  std::vector<Bytes> samples = {Bytes(8, 0),
                                Bytes(8, 0xFF),
                                Ascending,
                                Descending,
                                {0x80, 0, 0, 0, 0, 0, 0, 0x80},
                                {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
                                {0xE2, 0x82, 0xAC, 0, 0, 0, 0, 0},
                                {0xF0, 0x9F, 0x98, 0x80, 0, 0, 0, 0},
                                {0x3D, 0xD8, 0x00, 0xDE, 0, 0, 0, 0}};
  // This takes the fields that read a single byte through all 256 values.
  for (unsigned b = 0; b < 256; ++b)
    samples.push_back({static_cast<std::uint8_t>(b), 0, 0, 0, 0, 0, 0, 0x41});
  for (int i = 0; i < 2000; ++i) {
    Bytes bytes(8);
    // The generator yields 32 bits, and the cast keeps the lowest eight.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    samples.push_back(bytes);
  }
  int readBack = 0;
  for (const Bytes& bytes : samples) {
    for (const TInspectorField& field : InspectorFields()) {
      const TInspectorValue value = Decode(field, bytes);
      // An "invalid: " text describes an error and is not something to type, so it has no way
      // back. The dash is not skipped: eight bytes suffice for every field, so a dash here would
      // be a failure.
      if (value.text.rfind("invalid: ", 0) == 0) continue;
      SCOPED_TRACE(FieldName(field) + " shown as [" + value.text + "]");
      const TInspectorEdit edit = EncodeField(field, value.text, Size(bytes));
      // ASSERT ends the test at the first failure, as the checks below rely on an accepted edit
      // whose size matches the shown length. The notice in the message says why the text was
      // refused.
      ASSERT_TRUE(edit.Accepted()) << EditRefusalText(field, value.text, edit, Size(bytes));
      ASSERT_EQ(static_cast<std::int32_t>(edit.bytes.size()), value.length);
      // The float 7F 80 00 01 shows as "NaN", which is typed back as 7F C0 00 00. The bytes differ
      // rightly, so only the text is compared.
      if (value.text == "NaN") {
        EXPECT_EQ(Decode(field, edit.bytes).text, "NaN");
      } else {
        // Only the first value.length bytes belong to the shown value; the rest of the sample was
        // never read for it.
        EXPECT_EQ(edit.bytes, Bytes(bytes.begin(), bytes.begin() + value.length));
      }
      ++readBack;
    }
  }
  // With 9 + 256 + 2000 = 2265 samples and 28 fields, 63420 pairs are tried. The floor of 40000
  // keeps the test from passing because nearly everything was skipped as invalid.
  EXPECT_GT(readBack, 2000 * 20);
}

// The notice quotes the typed text without its outer spaces. Int16 and the 32-bit time add their
// limits in brackets, while Float32 does not. Past the end it states the bytes needed and the
// bytes left; the need depends on the text for UTF-8, where \x80 takes 3. As edit.bytes is empty
// on a refusal, the need cannot be read from its size.
TEST(DataInspectorTest, RefusalNoticesNameTheTextAndTheField) {
  const struct {
    TInspectorField field;
    std::string typed;
    std::int32_t available;
    std::string notice;
  } cases[] = {
      {{K::Int16, LE}, " 70000 ", 8, "\"70000\" does not fit in Int16 LE (-32768 to 32767)"},
      {{K::UInt8}, "abc", 8, "\"abc\" is not a value for UInt8"},
      {{K::Float32, BE}, "1e39", 8, "\"1e39\" does not fit in Float32 BE"},
      {{K::Int32, BE}, "1", 2, "\"1\" needs 4 bytes for Int32 BE; the file has 2 from here"},
      {{K::Utf8}, "\x80", 2, "\"\x80\" needs 3 bytes for UTF-8; the file has 2 from here"},
      {{K::Windows1252}, "U+4E2D", 8, "\"U+4E2D\" has no byte in Windows-1252"},
      {{K::UnixTime32, LE},
       "2040-01-01 00:00",
       8,
       "\"2040-01-01 00:00\" does not fit in Unix time 32 LE (1901-12-13 20:45:52 UTC to "
       "2038-01-19 03:14:07 UTC)"},
  };
  for (const auto& c : cases) {
    const TInspectorEdit edit = EncodeField(c.field, c.typed, c.available);
    EXPECT_FALSE(edit.Accepted()) << c.typed;
    EXPECT_EQ(EditRefusalText(c.field, c.typed, edit, c.available), c.notice);
  }
  // An accepted edit has no notice: the text is empty.
  EXPECT_EQ(EditRefusalText({K::Int8}, "1", EncodeField({K::Int8}, "1", 1), 1), "");
}

}  // namespace
}  // namespace quib
