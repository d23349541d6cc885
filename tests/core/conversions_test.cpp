// Tests for core/conversions: the hex, display, offset and integer texts and their limits.
#include "core/text/conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Negating this value overflows 32 bits, so as a count it catches code that flips a sign or
// subtracts before testing for a non-positive count.
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

// Buffers start out filled with this value, and a byte that still holds it after a call is taken
// as not written. A stray write of 0xEE itself would go unnoticed.
constexpr std::uint8_t Untouched = 0xEE;

// Every byte value once, 0x00 to 0xFF.
Bytes AllByteValues() {
  Bytes bytes(256);
  // The counter is wider than a byte on purpose: a std::uint8_t would wrap from 255 to 0 and the
  // loop would not end.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

// The conversions take signed 32-bit counts while vectors report std::size_t. The vectors here
// hold a few hundred bytes at most, so the narrowing loses nothing.
std::int32_t Length(const Bytes& bytes) {
  return static_cast<std::int32_t>(bytes.size());
}

// A 4096-byte buffer followed by guard bytes that no conversion may touch.
struct GuardedPage {
  static constexpr std::int32_t Size = 4096;
  static constexpr std::size_t Guard = 64;
  // The parentheses matter: they ask for 4160 bytes of 0xEE, while braces would select the
  // constructor that takes a list of byte values.
  Bytes memory = Bytes(Size + Guard, Untouched);

  // Offsets are not checked. Offset 4096 is the first guard byte, which is where a test with no
  // room at all points its destination.
  std::uint8_t* At(std::int32_t offset) { return memory.data() + offset; }
  // Looks at bytes 4096 to 4159. An overrun shorter than the guard is found here, unless it
  // happens to write 0xEE.
  [[nodiscard]] bool GuardIntact() const {
    for (std::size_t i = Size; i < memory.size(); ++i) {
      if (memory[i] != Untouched) return false;
    }
    return true;
  }
};

// Blank-like means 0x00 to 0x20 in these cases. The text that starts with NUL passes its length of
// 7, since a plain literal would end at the NUL. Literals are split after "\x1f" because a
// following hex digit such as "a" would be read as part of the escape.
TEST(TrimTest, RemovesBlankLikeCharactersFromBothEndsOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"", ""},
      {" ", ""},
      {std::string("\0\x01\t\n\r\x1f ", 7), ""},
      {" \t41 42\n", "41 42"},
      {"\x1f"
       "a \x01 b\x20",
       "a \x01 b"},
      {"!", "!"},                  // 0x21 is the first character that is not blank-like
      {"\x7f", "\x7f"},            // DEL is above 0x20
      {"\xa0x\xff", "\xa0x\xff"},  // high bytes are not blank-like, signed char or not
  };
  for (const auto& c : cases) {
    // PrintToString quotes and escapes the text, so a failing case made of control characters can
    // still be recognised in the output.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(Trim(c.text), c.trimmed);
  }
}

TEST(SameBytesTest, ComparesTheFirstCountBytes) {
  const Bytes abc = {1, 2, 3};
  const Bytes abd = {1, 2, 4};
  const Bytes xbc = {9, 2, 3};
  const struct {
    // The table refers to the three vectors above instead of copying them, so they must be
    // declared before it and outlive it.
    const Bytes& a;
    const Bytes& b;
    std::int32_t count;
    bool same;
  } cases[] = {
      {abc, abc, 3, true}, {abc, abd, 3, false},  // differ only in the last byte
      {abc, abd, 2, true}, {abc, xbc, 3, false}, {abc, xbc, 1, false},
      {abc, xbc, 0, true}, {abc, xbc, -1, true}, {abc, xbc, Int32Min, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(SameBytes(c.a.data(), c.b.data(), c.count), c.same);
  }
}

TEST(SameBytesTest, ReadsNothingForAnEmptyRunAndNothingBehindTheFirstDifference) {
  // A null block makes any read crash, so passing shows that the count is tested before the first
  // byte is fetched.
  EXPECT_TRUE(SameBytes(nullptr, nullptr, 0));
  EXPECT_TRUE(SameBytes(nullptr, nullptr, -5));
  // One-byte blocks with a count far beyond them: reading on would leave the blocks, which the
  // sanitizer build reports.
  auto a = std::make_unique<std::uint8_t[]>(1);
  auto b = std::make_unique<std::uint8_t[]>(1);
  a[0] = 1;
  b[0] = 2;
  EXPECT_FALSE(SameBytes(a.get(), b.get(), 1000));
}

TEST(BytesToHexTest, WritesTwoUpperCaseDigitsPerByteSeparatedByOneBlank) {
  const struct {
    Bytes bytes;
    std::string hex;
  } cases[] = {
      {{}, ""},
      {{0x05}, "05"},
      {{0x00, 0xAB, 0x7F}, "00 AB 7F"},
      {{0x41, 0x0A, 0xFF}, "41 0A FF"},
      {{0x20, 0x20}, "20 20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(BytesToHex(c.bytes.data(), Length(c.bytes)), c.hex);
  }
}

TEST(BytesToHexTest, EveryByteValueAndTheLengthOfALongRun) {
  const Bytes all = AllByteValues();
  const std::string hex = BytesToHex(all.data(), Length(all));
  // 256 bytes give 512 digits and 255 separators, 767 characters in all. This is an ASSERT because
  // the loop below indexes up to 766 and must not run on a shorter text.
  ASSERT_EQ(hex.size(), 3u * 256 - 1);
  constexpr char Digits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Byte i has its digits at 3 * i and 3 * i + 1. For i = 31 that is positions 93 and 94, which
    // must hold "1" and "F".
    SCOPED_TRACE(i);
    EXPECT_EQ(hex[3 * i], Digits[i / 16]);
    EXPECT_EQ(hex[3 * i + 1], Digits[i % 16]);
    // The last byte has no separator after it: its position would be 767, one past the final
    // character.
    if (i + 1 < all.size()) {
      EXPECT_EQ(hex[3 * i + 2], ' ');
    }
  }
}

TEST(BytesToHexTest, NonPositiveCountGivesEmptyTextWithoutReading) {
  EXPECT_EQ(BytesToHex(nullptr, 0), "");
  EXPECT_EQ(BytesToHex(nullptr, -1), "");
  EXPECT_EQ(BytesToHex(nullptr, Int32Min), "");
}

// The text is cut into pairs from the left, and the value is worked out per pair. "$41" splits
// into "$4", which is not hex and gives 0x00, and "1", which gives 0x01. "0x41" splits into "0x",
// again 0x00, and "41".
TEST(HexToBytesTest, ReadsTwoCharactersAtATime) {
  const struct {
    std::string text;
    Bytes bytes;
  } cases[] = {
      {"41 42 43", {0x41, 0x42, 0x43}},
      {"4142 43", {0x41, 0x42, 0x43}},
      {"414243", {0x41, 0x42, 0x43}},
      {" 41  4243 ", {0x41, 0x42, 0x43}},
      {"41\t\r\n42\x01\x1f"
       "43",
       {0x41, 0x42, 0x43}},  // any blank-like run separates
      {"ab", {0xAB}},
      {"fF", {0xFF}},
      {"A", {0x0A}},
      {"ABC", {0xAB, 0x0C}},  // an odd digit count makes the last digit a byte of its own
      {"12345", {0x12, 0x34, 0x05}},
      {"123 4", {0x12, 0x03, 0x04}},  // pairs are not realigned at blanks
      {"4 1", {0x04, 0x01}},          // a blank inside the pair ends it early
      {"4\t1", {0x04, 0x01}},
      {"1 ", {0x01}},
      {"G1", {0x00}},  // a pair that is not hex still yields a byte
      {"G", {0x00}},
      {"$41", {0x00, 0x01}},
      {"0x41", {0x00, 0x41}},
      {"+1", {0x00}},
      {"-1 -2", {0x00, 0x00}},
      {"\xa0"
       "41",
       {0x00, 0x01}},  // a high byte is neither blank nor digit
      {"\xc3\xa9"
       "41",
       {0x00, 0x41}},  // a double-byte character fills a pair
      {"00", {0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    // A text yields at most one byte per character, so the extra 8 bytes keep the room from
    // limiting the result and leave a tail that must stay 0xEE.
    Bytes dest(c.text.size() + 8, Untouched);
    const std::int32_t count = HexToBytes(c.text, dest.data(), Length(dest));
    // The count has to be right before the next check, which uses it as the end of a range inside
    // dest.
    ASSERT_EQ(count, Length(c.bytes));
    EXPECT_EQ(Bytes(dest.begin(), dest.begin() + count), c.bytes);
    // Nothing behind the stored bytes changes.
    for (std::size_t i = static_cast<std::size_t>(count); i < dest.size(); ++i)
      EXPECT_EQ(dest[i], Untouched) << "at " << i;
  }
}

TEST(HexToBytesTest, EmptyOrBlankTextWritesNothing) {
  for (const std::string text : {"", " ", "   ", "\t\n \x01"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    Bytes dest(4, Untouched);
    EXPECT_EQ(HexToBytes(text, dest.data(), Length(dest)), 0);
    EXPECT_EQ(dest, Bytes(4, Untouched));
  }
}

TEST(HexToBytesTest, AtMostHalfTheTextLengthRoundedUp) {
  // 255 typed digits, the most the input dialog accepts, yield 128 bytes.
  const std::string text(255, '7');
  // The 127 full pairs fill dest[0] to dest[126] with 0x77, and the digit left over becomes 0x07
  // in dest[127]. With 200 bytes of room, the text alone sets the count.
  Bytes dest(200, Untouched);
  ASSERT_EQ(HexToBytes(text, dest.data(), Length(dest)), 128);
  EXPECT_EQ(dest[126], 0x77);
  EXPECT_EQ(dest[127], 0x07);
  EXPECT_EQ(dest[128], Untouched);
}

TEST(HexToBytesTest, StopsAtTheRoomLeftAtTheEndOfAPage) {
  const std::string text = "11 22 33 44 55";
  const struct {
    std::int32_t room;
    std::int32_t stored;
  } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {4, 4}, {5, 5}, {6, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    GuardedPage page;
    // The room runs up to the end of the page, or beyond the text's yield when larger.
    const std::int32_t start = GuardedPage::Size - std::max(c.room, 0);
    // With room 4 the destination starts at 4092, so a fifth byte would land on the guard at 4096.
    // With room 6 it starts at 4090 and the five bytes end at 4094.
    const std::int32_t stored = HexToBytes(text, page.At(start), c.room);
    EXPECT_EQ(stored, c.stored);
    // The text holds multiples of 0x11, so the value follows from the index: i = 3 must give 0x44.
    for (std::int32_t i = 0; i < stored; ++i)
      EXPECT_EQ(*page.At(start + i), 0x11 * (i + 1)) << "at " << i;
    EXPECT_TRUE(page.GuardIntact());
  }
}

TEST(HexToBytesTest, RoomOfALongTextAtTheLastByteOfAPage) {
  GuardedPage page;
  // This text would yield 128 bytes where one fits. Ignoring the room would run across the whole
  // guard, not just its first byte.
  const std::string text(255, 'F');
  EXPECT_EQ(HexToBytes(text, page.At(GuardedPage::Size - 1), 1), 1);
  EXPECT_EQ(*page.At(GuardedPage::Size - 1), 0xFF);
  EXPECT_TRUE(page.GuardIntact());
}

TEST(BytesToTextTest, ReplacesControlBytesDelAndFF) {
  const Bytes bytes = {0x41, 0x00, 0x7F, 0x80, 0xA5, 0xFE, 0xFF};
  // The 0xA5 at index 4 is the input byte itself, while those at indexes 1, 2 and 6 stand for
  // replaced bytes. The display text cannot tell the two apart.
  EXPECT_EQ(BytesToText(bytes.data(), Length(bytes)), "A\xa5\xa5\x80\xa5\xfe\xa5");
}

TEST(BytesToTextTest, EveryByteValueIsOneCharacter) {
  const Bytes all = AllByteValues();
  const std::string text = BytesToText(all.data(), Length(all));
  ASSERT_EQ(text.size(), 256u);
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const bool replaced = byte <= 0x1F || byte == 0x7F || byte == 0xFF;
    // Plain char may be signed, and then 0x80 would compare as -128 with 128. Going through
    // unsigned char keeps the codes in 0 to 255.
    EXPECT_EQ(static_cast<unsigned char>(text[static_cast<std::size_t>(byte)]),
              replaced ? ReplacementChar : byte);
  }
}

TEST(BytesToTextTest, NonPositiveCountGivesEmptyTextWithoutReading) {
  EXPECT_EQ(BytesToText(nullptr, 0), "");
  EXPECT_EQ(BytesToText(nullptr, -3), "");
}

TEST(TextToBytesTest, CopiesEveryCharacterAndReturnsTheTextLength) {
  const struct {
    std::string text;
    Bytes bytes;
  } cases[] = {
      {"", {}},
      {"A", {0x41}},
      {"A\xa5"
       "B",
       {0x41, 0xA5, 0x42}},  // the display text of 41 00 42 does not lead back
      {std::string("\0 \xff", 3), {0x00, 0x20, 0xFF}},
      {"\xc3\xa9", {0xC3, 0xA9}},  // a double-byte character becomes its two bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    Bytes dest(8, Untouched);
    const std::int32_t count = TextToBytes(c.text, dest.data(), Length(dest));
    ASSERT_EQ(count, Length(c.bytes));
    EXPECT_EQ(Bytes(dest.begin(), dest.begin() + count), c.bytes);
    for (std::size_t i = c.bytes.size(); i < dest.size(); ++i) EXPECT_EQ(dest[i], Untouched);
  }
}

TEST(TextToBytesTest, StopsAtTheRoomLeftAtTheEndOfAPage) {
  const std::string text = "abcdef";
  for (const std::int32_t room : {-1, 0, 1, 5, 6, 7}) {
    SCOPED_TRACE(room);
    GuardedPage page;
    const std::int32_t start = GuardedPage::Size - std::max(room, 0);
    // Room -1 clamps to 0 and room 7 to the six characters of the text, so both ends of the range
    // are covered by one formula.
    const std::int32_t expected = std::clamp(room, 0, 6);
    ASSERT_EQ(TextToBytes(text, page.At(start), room), expected);
    EXPECT_EQ(std::string(page.At(start), page.At(start + expected)),
              text.substr(0, static_cast<std::size_t>(expected)));
    EXPECT_TRUE(page.GuardIntact());
  }
}

TEST(RoundTripTest, HexTextGivesBackEveryByte) {
  const Bytes all = AllByteValues();
  Bytes back(all.size(), Untouched);
  ASSERT_EQ(HexToBytes(BytesToHex(all.data(), Length(all)), back.data(), Length(back)), 256);
  EXPECT_EQ(back, all);
}

TEST(RoundTripTest, DisplayTextGivesBackTheCodeOfEveryCharacter) {
  const Bytes all = AllByteValues();
  const std::string text = BytesToText(all.data(), Length(all));
  Bytes back(all.size(), Untouched);
  ASSERT_EQ(TextToBytes(text, back.data(), Length(back)), 256);
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    // The comparison is with the text and not with the original bytes, because replacement loses
    // them: 0x00 is shown as 0xA5 and comes back as 0xA5.
    EXPECT_EQ(back[i], static_cast<std::uint8_t>(text[i]));
  }
}

TEST(RoundTripTest, OffsetTextReadsBackAsTheSameOffset) {
  for (const std::int32_t offset : {0, 1, 16, 4096, 0x12345678, Int32Max, -1, -16, Int32Min}) {
    SCOPED_TRACE(offset);
    // Negative offsets travel as their unsigned bits: -16 becomes "FFFFFFF0", which reads back as
    // -16 and not as 4294967280.
    EXPECT_EQ(HexToOffset(OffsetToHex(offset)), offset);
  }
}

TEST(OffsetToHexTest, EightUpperCaseDigitsOfTheUnsignedBits) {
  const struct {
    std::int32_t offset;
    std::string hex;
  } cases[] = {
      {0, "00000000"},   {4096, "00001000"},     {0xABCDEF, "00ABCDEF"}, {-1, "FFFFFFFF"},
      {-16, "FFFFFFF0"}, {Int32Max, "7FFFFFFF"}, {Int32Min, "80000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(OffsetToHex(c.offset), c.hex);
  }
}

// Nothing is trimmed and no sign or prefix is accepted. A refused text gives 0, the same as a
// typed "0", so the result alone does not tell whether the input was valid.
TEST(HexToOffsetTest, BareHexDigitsOrZero) {
  const struct {
    std::string typed;
    std::int32_t offset;
  } cases[] = {
      {"1F", 31},
      {"1f", 31},
      {"0", 0},
      {"FFFFFFFF", -1},
      {"80000000", Int32Min},
      {"7FFFFFFF", Int32Max},
      {"000000010", 16},  // nine digits, the first a leading zero
      {"0000000000000001", 1},
      {"100000000", 0},  // a ninth significant digit
      {"", 0},
      {" 1F", 0},
      {"1F ", 0},
      {"1 F", 0},
      {"\t1F", 0},
      {"$1F", 0},
      {"-1", 0},
      {"+1F", 0},
      {"0x1F", 0},
      {"1Fh", 0},
      {"G", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    EXPECT_EQ(HexToOffset(c.typed), c.offset);
  }
}

// For a file of 2 GiB or more the same digits read into 64 bits, up to 16 significant; the
// 32-bit reading is left as it was for every smaller file.
TEST(HexToOffsetTest, WideReadingTakesUpToSixteenDigits) {
  const struct {
    std::string typed;
    TFileOffset narrow, wide;
  } cases[] = {
      {"1F", 31, 31},
      {"7FFFFFFF", Int32Max, Int32Max},
      {"80000000", Int32Min, 0x80000000},
      {"FFFFFFFF", -1, 0xFFFFFFFF},
      {"100000000", 0, 0x100000000},  // nine digits
      {"FFFFFFFFFF", 0, 0xFFFFFFFFFF},
      {"0000FFFFFFFFFF", 0, 0xFFFFFFFFFF},
      {"7FFFFFFFFFFFFFFF", 0, std::numeric_limits<TFileOffset>::max()},
      {"8000000000000000", 0, std::numeric_limits<TFileOffset>::min()},
      {"FFFFFFFFFFFFFFFF", 0, -1},
      {"10000000000000000", 0, 0},  // a seventeenth significant digit
      {"00000000000000000001", 1, 1},
      {"", 0, 0},
      {" 1F", 0, 0},
      {"1F ", 0, 0},
      {"$1F", 0, 0},
      {"0x1F", 0, 0},
      {"-1", 0, 0},
      {"1G", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    EXPECT_EQ(HexToOffset(c.typed, false), c.narrow);
    EXPECT_EQ(HexToOffset(c.typed, true), c.wide);
  }
  EXPECT_FALSE(WideOffsets(Int32Max));
  EXPECT_TRUE(WideOffsets(TFileOffset{Int32Max} + 1));
}

TEST(OffsetToHexTest, WiderThanEightDigitsOnlyBeyondThirtyTwoBits) {
  const struct {
    TFileOffset offset;
    std::string hex;
  } cases[] = {
      {0xFFFFFFFF, "FFFFFFFF"},
      {0x100000000, "100000000"},
      {0xFFFFFFFFFF, "FFFFFFFFFF"},
      {std::numeric_limits<TFileOffset>::max(), "7FFFFFFFFFFFFFFF"},
      {TFileOffset{Int32Min} - 1, "FFFFFFFF7FFFFFFF"},  // below 32 bits: all 64
  };
  for (const auto& c : cases) EXPECT_EQ(OffsetToHex(c.offset), c.hex);
  // A fixed width: the low digits.
  EXPECT_EQ(OffsetToHex(0x12, 10), "0000000012");
  EXPECT_EQ(OffsetToHex(0x123456789A, 8), "3456789A");
  EXPECT_EQ(OffsetToHex(-1, 16), "FFFFFFFFFFFFFFFF");
  for (const TFileOffset offset :
       {TFileOffset{0x100000000}, TFileOffset{1} << 40, std::numeric_limits<TFileOffset>::max()}) {
    EXPECT_EQ(HexToOffset(OffsetToHex(offset), true), offset);
  }
}

// Decimal texts are held to the signed range, hex texts to 32 bits. "$80000000" is therefore
// Int32Min, although 2147483648 in decimal is refused.
TEST(TextToIntTest, ValidIntegerTexts) {
  const struct {
    std::string text;
    std::int32_t value;
  } cases[] = {
      {"12", 12},
      {"   12", 12},
      {"+12", 12},
      {"-12", -12},
      {"0", 0},
      {"-0", 0},
      {"007", 7},
      {"2147483647", Int32Max},
      {"-2147483648", Int32Min},
      {"+0002147483647", Int32Max},
      {"-0002147483648", Int32Min},
      {"$FF", 255},
      {"$ff", 255},
      {"  $1f", 31},
      {"$0", 0},
      {"$7FFFFFFF", Int32Max},
      {"$80000000", Int32Min},
      {"$FFFFFFFF", -1},
      {"$000000000FF", 255},  // leading zeros do not count as significant digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(TextToInt(c.text), c.value);
    // No case here has the value 777, so falling back to the default on a valid text would show.
    EXPECT_EQ(TextToIntDefault(c.text, 777), c.value);
  }
}

TEST(TextToIntTest, InvalidTextsFailAndGiveTheDefault) {
  const std::string invalid[] = {
      "",
      "   ",
      "12 ",   // a trailing blank
      "\t12",  // only 0x20 is skipped
      "\n12",
      "+",
      "-",
      "$",
      "-$1",
      "+$1",
      "$-1",
      "$ 1",
      "- 1",
      "+ 1",
      "--1",
      "+-1",
      "1 2",
      "12a",
      "1.5",
      "1e3",
      "0x12",
      "$FG",
      "$1h",
      "2147483648",   // one above the largest
      "-2147483649",  // one below the smallest
      "99999999999999999999999",
      "$100000000",  // nine significant digits
      "$FFFFFFFFFFFFFFFFFFFFFFFF",
  };
  for (const auto& text : invalid) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_THROW(TextToInt(text), ConversionError);
    EXPECT_EQ(TextToIntDefault(text, 777), 777);
    // A second default at the edge of the range shows that no integer is set aside as a mark of
    // failure: the caller's value comes back as given.
    EXPECT_EQ(TextToIntDefault(text, Int32Min), Int32Min);
  }
}

}  // namespace
}  // namespace quib
