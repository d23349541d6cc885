// Tests for core/offset_parser: every notation, blanks, moves from the cursor, shares of the
// length, overflow and the file's bounds, and what it makes of each text that Jump reads as 0.
#include "core/text/offset_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/conversions.h"

namespace quib {
namespace {

// The cursor is 4096 in decimal. It leaves room on both sides: -$1000 lands exactly on offset 0
// and -$1001 on -1, while +5903 reaches the last byte of a file of 10000 bytes.
constexpr std::int32_t Cursor = 0x1000;
// With 10000 bytes one percent is 100 bytes, so shares are easy to work out by hand: 12.5% is
// 1250. The last offset that can be gone to is 9999.
constexpr std::int32_t Length = 10000;

// One text and what the parser should make of it. Where a text is refused as empty, invalid or too
// large, the offset in the row is a mere filler of 0 and is not compared.
struct Case {
  std::string text;
  TOffsetRefusal refusal;
  std::int64_t named;  // the offset named; for an accepted text also the offset gone to
};

// Runs the rows against one cursor and one file length. The defaults suit most tests; the bounds
// test passes its own to reach the largest file and the empty one.
void ExpectCases(const std::vector<Case>& cases, std::int32_t cursor = Cursor,
                 std::int32_t length = Length) {
  for (const Case& c : cases) {
    // The brackets make blanks at either end of the text visible in a failure message.
    SCOPED_TRACE("text [" + c.text + "]");
    const TOffsetParse parse = ParseOffset(c.text, cursor, length);
    EXPECT_EQ(parse.refusal, c.refusal);
    // Accepted() must agree with the refusal: true for None and false for the other kinds.
    EXPECT_EQ(parse.Accepted(), c.refusal == TOffsetRefusal::None);
    if (c.refusal == TOffsetRefusal::None) {
      EXPECT_EQ(parse.offset, c.named);
    }
    // A refusal for lying outside the file still knows which offset was meant, since the notice
    // has to name it. For the remaining refusals no offset came out of the text, so none is
    // compared.
    if (c.refusal == TOffsetRefusal::None || c.refusal == TOffsetRefusal::PastEnd ||
        c.refusal == TOffsetRefusal::BeforeStart) {
      EXPECT_EQ(parse.named, c.named);
    }
    // The text without its outer blanks is kept whether it was accepted or not; the notices quote
    // it.
    EXPECT_EQ(parse.read, std::string(Trim(c.text)));
  }
}

// Leading zeros do not count towards overflow, so twenty hex digits that end in 1F are still 31.
// Shares are rounded down: 33.333333% of 10000 gives 3333. A share of 100% would be offset 10000,
// one past the end, and is brought back to 9999.
TEST(OffsetParserTest, EveryNotation) {
  ExpectCases({
      {"0x1F", TOffsetRefusal::None, 31},
      {"0X1f", TOffsetRefusal::None, 31},
      {"1Fh", TOffsetRefusal::None, 31},
      {"1fH", TOffsetRefusal::None, 31},
      {"$1F", TOffsetRefusal::None, 31},
      {"$1f", TOffsetRefusal::None, 31},
      {"31", TOffsetRefusal::None, 31},
      {"0", TOffsetRefusal::None, 0},
      {"0031", TOffsetRefusal::None, 31},  // leading zeros stay decimal
      {"10h", TOffsetRefusal::None, 16},
      {"0h", TOffsetRefusal::None, 0},
      {"Ah", TOffsetRefusal::None, 10},
      {"0x0000000000000000001F", TOffsetRefusal::None, 31},
      {"9999", TOffsetRefusal::None, 9999},  // the last byte
      {"50%", TOffsetRefusal::None, 5000},
      {"0%", TOffsetRefusal::None, 0},
      {"12.5%", TOffsetRefusal::None, 1250},
      {"33.333333%", TOffsetRefusal::None, 3333},
      {"100%", TOffsetRefusal::None, 9999},  // all of the file is its last byte
      {"100.000%", TOffsetRefusal::None, 9999},
  });
}

// A sign in front of a notation makes it a distance from the cursor at 4096. A share is taken from
// the file's length, not from the cursor: +10% is 1000 bytes on. The ends are exact: 4096 + 5903
// is the last byte, 9999, and one more is refused as past the end.
TEST(OffsetParserTest, MovesFromTheCursor) {
  ExpectCases({
      {"+100", TOffsetRefusal::None, Cursor + 100},
      {"-100", TOffsetRefusal::None, Cursor - 100},
      {"-0x40", TOffsetRefusal::None, Cursor - 0x40},
      {"+40h", TOffsetRefusal::None, Cursor + 0x40},
      {"-$1000", TOffsetRefusal::None, 0},
      {"+0", TOffsetRefusal::None, Cursor},
      {"-0", TOffsetRefusal::None, Cursor},
      {"+10%", TOffsetRefusal::None, Cursor + 1000},
      {"-$1001", TOffsetRefusal::BeforeStart, -1},
      {"-5000", TOffsetRefusal::BeforeStart, Cursor - 5000},
      {"+5903", TOffsetRefusal::None, 9999},
      {"+5904", TOffsetRefusal::PastEnd, 10000},
  });
}

// Tabs and line ends count as blanks too, so a pasted line is read without its ending. Text of
// nothing but blanks is Empty and not NotAnOffset, which gives the user a different notice.
TEST(OffsetParserTest, BlanksAroundAreIgnoredNotInside) {
  ExpectCases({
      {"  0x1F", TOffsetRefusal::None, 31},
      {"0x1F  ", TOffsetRefusal::None, 31},
      {"\t31\r\n", TOffsetRefusal::None, 31},
      {" +100 ", TOffsetRefusal::None, Cursor + 100},
      {"   ", TOffsetRefusal::Empty, 0},
      {"", TOffsetRefusal::Empty, 0},
      {"0x 1F", TOffsetRefusal::NotAnOffset, 0},
      {"1F h", TOffsetRefusal::NotAnOffset, 0},
      {"+ 100", TOffsetRefusal::NotAnOffset, 0},
      {"50 %", TOffsetRefusal::NotAnOffset, 0},
      {"1 000", TOffsetRefusal::NotAnOffset, 0},
  });
}

// A text may carry one mark of its notation: 0x together with h, $ with 0x, or hex with a percent
// sign are refused. A share needs digits on both sides of the point and takes six decimals at
// most.
TEST(OffsetParserTest, InvalidText) {
  ExpectCases({
      {"1F", TOffsetRefusal::NotAnOffset, 0},  // bare hex is Jump's notation, not this one's
      {"0x", TOffsetRefusal::NotAnOffset, 0},         {"$", TOffsetRefusal::NotAnOffset, 0},
      {"h", TOffsetRefusal::NotAnOffset, 0},          {"%", TOffsetRefusal::NotAnOffset, 0},
      {"+", TOffsetRefusal::NotAnOffset, 0},          {"-", TOffsetRefusal::NotAnOffset, 0},
      {"+-5", TOffsetRefusal::NotAnOffset, 0},        {"0x1Fh", TOffsetRefusal::NotAnOffset, 0},
      {"$0x1F", TOffsetRefusal::NotAnOffset, 0},      {"0x1G", TOffsetRefusal::NotAnOffset, 0},
      {"Gh", TOffsetRefusal::NotAnOffset, 0},         {"12a", TOffsetRefusal::NotAnOffset, 0},
      {"1e3", TOffsetRefusal::NotAnOffset, 0},        {"0x1F%", TOffsetRefusal::NotAnOffset, 0},
      {"1Fh%", TOffsetRefusal::NotAnOffset, 0},       {"50%%", TOffsetRefusal::NotAnOffset, 0},
      {".5%", TOffsetRefusal::NotAnOffset, 0},        {"5.%", TOffsetRefusal::NotAnOffset, 0},
      {"1.2345678%", TOffsetRefusal::NotAnOffset, 0},  // seven decimals
      {"1.5", TOffsetRefusal::NotAnOffset, 0},        {"\xA5", TOffsetRefusal::NotAnOffset, 0},
  });
}

// PastEnd means the number was read but lies outside the file, TooLarge that it could not be used
// at all. The border is the signed 64-bit range, so 2147483648 is still named exactly. A move of
// 9223372036854775807 forward from 4096 leaves that range, while the same move back stays within
// it. A share above 100% is TooLarge. In an empty file even 100% has no last byte to fall back on.
TEST(OffsetParserTest, OverflowAndTheFilesBounds) {
  ExpectCases({
      {"10000", TOffsetRefusal::PastEnd, 10000},  // the length itself
      {"0x2710", TOffsetRefusal::PastEnd, 10000},
      {"100.0001%", TOffsetRefusal::TooLarge, 0},
      {"101%", TOffsetRefusal::TooLarge, 0},
      {"2147483647", TOffsetRefusal::PastEnd, 2147483647},
      {"2147483648", TOffsetRefusal::PastEnd, 2147483648},
      {"0x100000000", TOffsetRefusal::PastEnd, 0x100000000},
      {"9223372036854775807", TOffsetRefusal::PastEnd, 9223372036854775807},
      {"9223372036854775808", TOffsetRefusal::TooLarge, 0},
      {"0x8000000000000000", TOffsetRefusal::TooLarge, 0},
      {"99999999999999999999999999", TOffsetRefusal::TooLarge, 0},
      {"99999999999999999999999999%", TOffsetRefusal::TooLarge, 0},
      // The largest move still adds up; one more would pass 64 bits.
      {"+9223372036854775807", TOffsetRefusal::TooLarge, 0},
      {"-9223372036854775807", TOffsetRefusal::BeforeStart, Cursor - 9223372036854775807},
  });
  // The largest file and the last offset of the offset range.
  ExpectCases({{"0x7FFFFFFE", TOffsetRefusal::None, 0x7FFFFFFE},
               {"100%", TOffsetRefusal::None, 0x7FFFFFFE},
               {"+1", TOffsetRefusal::PastEnd, 0x7FFFFFFF},
               {"50%", TOffsetRefusal::None, 0x3FFFFFFF}},
              0x7FFFFFFE, 0x7FFFFFFF);
  // An empty file has no byte to go to.
  ExpectCases({{"0", TOffsetRefusal::PastEnd, 0}, {"100%", TOffsetRefusal::PastEnd, 0}}, 0, 0);
}

// Each kind of text that Jump reads as offset 0 (a typed 0, or text that is not bare hex), and
// what Go to Offset makes of it.
TEST(OffsetParserTest, TextsJumpReadsAsZero) {
  const std::vector<Case> cases = {
      {"", TOffsetRefusal::Empty, 0},
      {"   ", TOffsetRefusal::Empty, 0},
      {"0", TOffsetRefusal::None, 0},
      {"00000000", TOffsetRefusal::None, 0},
      {"0x1000", TOffsetRefusal::None, 4096},
      {"0X1F", TOffsetRefusal::None, 31},
      {"4096 meant as decimal", TOffsetRefusal::NotAnOffset, 0},
      {"1000 ", TOffsetRefusal::None, 1000},
      {" 1F", TOffsetRefusal::NotAnOffset, 0},
      {" 31", TOffsetRefusal::None, 31},
      {"$1F", TOffsetRefusal::None, 31},
      {"1Fh", TOffsetRefusal::None, 31},
      {"-1", TOffsetRefusal::None, Cursor - 1},
      {"+100", TOffsetRefusal::None, Cursor + 100},
      {"-0x40", TOffsetRefusal::None, Cursor - 0x40},
      {"50%", TOffsetRefusal::None, 5000},
      {"G1", TOffsetRefusal::NotAnOffset, 0},
      {"100000000", TOffsetRefusal::PastEnd, 100000000},  // a ninth significant hex digit
      {"1F h", TOffsetRefusal::NotAnOffset, 0},
      {"$", TOffsetRefusal::NotAnOffset, 0},
  };
  for (const Case& c : cases) {
    // The assertion keeps the list honest: a row that Jump reads as something other than 0 does
    // not belong here and ends the test. \"100000000\", for example, gives 0 there, but is decimal
    // 100000000 for the parser.
    ASSERT_EQ(HexToOffset(c.text), 0) << "Jump does not read [" << c.text << "] as 0";
  }
  ExpectCases(cases);
}

// The numbers in the notices are worked out from the cursor at 4096: -0x2000 goes back 8192 and
// gives -4096. An offset of 10000 is shown in decimal and as eight hex digits; 4294967296 no
// longer fits eight digits and is shown in decimal alone.
TEST(OffsetParserTest, NoticesNameWhatWasRead) {
  const struct {
    std::string text;
    std::string notice;
  } cases[] = {
      {"  ", "No offset was typed"},
      {" xyz ",
       "\"xyz\" is not an offset: type 0x1F, 1Fh or $1F for hex, 31 for decimal, +100 or -0x40 "
       "for a move, 50% for a share of the file"},
      {"99999999999999999999", "\"99999999999999999999\" is too large for an offset"},
      {"-0x2000", "\"-0x2000\" leads to offset -4096, before the start of the file"},
      {"0x2710", "\"0x2710\" is offset 10000 (00002710), past the end of the file (10000 bytes)"},
      {"0x100000000",
       "\"0x100000000\" is offset 4294967296, past the end of the file (10000 bytes)"},
  };
  for (const auto& c : cases) {
    const TOffsetParse parse = ParseOffset(c.text, Cursor, Length);
    EXPECT_FALSE(parse.Accepted()) << c.text;
    EXPECT_EQ(OffsetRefusalText(parse, Length), c.notice);
  }
  // An accepted offset has no notice, so the result is empty.
  EXPECT_EQ(OffsetRefusalText(ParseOffset("31", Cursor, Length), Length), "");
}

// A NUL is no blank, neither around the offset nor in the notice, which names it by its code.
TEST(OffsetParserTest, ANulIsPartOfTheTextAndNamedInTheNotice) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL inside the string, where a plain literal would be cut off at it.
  // The literals are split because the digits after an escape would otherwise be taken as part of
  // it: \"\\031\" is a single character. In the expected text \"\\x0031\" is the NUL's code
  // followed by the typed 31.
  const struct {
    std::string text;
    std::string notice;
  } cases[] = {
      {"1F\0"s, "\"1F\\x00\""},
      {"31\0"s, "\"31\\x00\""},
      {"\0"
       "31"s,
       "\"\\x0031\""},
      {"0x1F\0"
       "00"s,
       "\"0x1F\\x0000\""},
      {" 3\x01"
       "1 "s,
       "\"3\\x011\""},
  };
  for (const auto& c : cases) {
    // The printed form shows the control characters as escapes, so the failing row can be
    // recognised.
    SCOPED_TRACE(::testing::PrintToString(c.text));
    const TOffsetParse parse = ParseOffset(c.text, Cursor, Length);
    EXPECT_EQ(parse.refusal, TOffsetRefusal::NotAnOffset);
    // The hint after the colon is the same for these rows and is checked in the test of the
    // notices, so the start is enough here.
    const std::string expected = c.notice + " is not an offset:";
    EXPECT_EQ(OffsetRefusalText(parse, Length).substr(0, expected.size()), expected);
  }
}

}  // namespace
}  // namespace quib
