// Tests for core/text/byte_pattern: hex text with wildcards read and shown back, letters in
// either case over the whole code page, texts in each encoding read back by the inspector's
// decoders, and numbers as the inspector stores them.
#include "core/text/byte_pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/text/data_inspector.h"
#include "core/text/windows_1252.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes a position accepts, in increasing order.
Bytes Accepted(const TBytePattern& pattern, TFileOffset position) {
  Bytes bytes;
  for (unsigned b = 0; b < 256; ++b) {
    if (pattern.At(position).test(b)) bytes.push_back(static_cast<std::uint8_t>(b));
  }
  return bytes;
}

struct HexCase {
  const char* typed;
  const char* shownBack;
  // Per position: how many bytes it accepts and the lowest of them.
  std::vector<std::pair<std::size_t, std::uint8_t>> positions;
};

const HexCase HexCases[] = {
    {"4D 5A ?? ?? 50 45",
     "4D 5A ?? ?? 50 45",
     {{1, 0x4D}, {1, 0x5A}, {256, 0}, {256, 0}, {1, 0x50}, {1, 0x45}}},
    {"4?", "4?", {{16, 0x40}}},
    {"?f", "?F", {{16, 0x0F}}},
    {"1?2?", "1? 2?", {{16, 0x10}, {16, 0x20}}},
    {"  ?? ", "??", {{256, 0}}},
    {"A", "0A", {{1, 0x0A}}},  // one digit alone, as HexToBytes reads it
    {"?", "0?", {{16, 0x00}}},
    {"G? 41", "00 41", {{1, 0x00}, {1, 0x41}}},  // a pair with a character that is no digit: 00
    {"", "", {}},
};

TEST(BytePattern, HexWithWildcardsIsReadAndShownBack) {
  for (const HexCase& c : HexCases) {
    SCOPED_TRACE(c.typed);
    const TBytePattern pattern = HexToBytePattern(c.typed, 4096);
    ASSERT_EQ(static_cast<std::size_t>(pattern.Length()), c.positions.size());
    for (std::size_t k = 0; k < c.positions.size(); ++k) {
      const Bytes accepted = Accepted(pattern, static_cast<TFileOffset>(k));
      EXPECT_EQ(accepted.size(), c.positions[k].first) << "position " << k;
      EXPECT_EQ(accepted.front(), c.positions[k].second) << "position " << k;
    }
    EXPECT_EQ(BytePatternToHex(pattern), c.shownBack);
    EXPECT_EQ(HexToBytePattern(BytePatternToHex(pattern), 4096), pattern);
  }
}

TEST(BytePattern, HexStopsAtItsRoom) {
  EXPECT_EQ(HexToBytePattern("?? ?? ?? ??", 3).Length(), 3);
}

// The letters of the code page with two cases, as Unicode pairs: ASCII, Latin-1's and the four
// of 80 to 9F.
std::map<char32_t, char32_t> UnicodePairs() {
  std::map<char32_t, char32_t> pairs;
  const auto both = [&](char32_t upper, char32_t lower) {
    pairs[upper] = lower;
    pairs[lower] = upper;
  };
  for (char32_t c = 'A'; c <= 'Z'; ++c) both(c, c + 0x20);
  for (char32_t c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) both(c, c + 0x20);
  }
  both(0x160, 0x161);  // Š
  both(0x152, 0x153);  // Œ
  both(0x17D, 0x17E);  // Ž
  both(0x178, 0xFF);   // Ÿ
  return pairs;
}

TEST(BytePattern, EveryLetterOfTheCodePageHasItsOtherCaseAndNothingElseHasOne) {
  const std::map<char32_t, char32_t> pairs = UnicodePairs();
  int letters = 0;
  for (unsigned b = 0; b < 256; ++b) {
    const char32_t c = Windows1252ToUnicode(static_cast<std::uint8_t>(b));
    const auto pair = pairs.find(c);
    const std::optional<std::uint8_t> other = OtherCase(static_cast<std::uint8_t>(b));
    SCOPED_TRACE(b);
    if (pair == pairs.end()) {
      EXPECT_FALSE(other.has_value());
      continue;
    }
    ++letters;
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(Windows1252ToUnicode(*other), pair->second);
    // Folded text accepts the letter and its other case, nothing more.
    const TBytePattern folded = TextToBytePattern(std::string(1, static_cast<char>(b)),
                                                  TTextEncoding::Windows1252, false, 16);
    EXPECT_EQ(Accepted(folded, 0),
              (Bytes{std::min<std::uint8_t>(static_cast<std::uint8_t>(b), *other),
                     std::max<std::uint8_t>(static_cast<std::uint8_t>(b), *other)}));
    const TBytePattern exact = TextToBytePattern(std::string(1, static_cast<char>(b)),
                                                 TTextEncoding::Windows1252, true, 16);
    EXPECT_EQ(Accepted(exact, 0), Bytes{static_cast<std::uint8_t>(b)});
  }
  EXPECT_EQ(letters, 120);
}

// The code point in an inspector text such as "'A' U+0041".
char32_t CodePointIn(const std::string& text) {
  const auto at = text.find("U+");
  return at == std::string::npos
             ? 0
             : static_cast<char32_t>(std::stoul(text.substr(at + 2), nullptr, 16));
}

TEST(BytePattern, TextInEachEncodingReadsBackThroughTheInspector) {
  struct Encoding {
    TTextEncoding encoding;
    TInspectorField field;
  };
  const Encoding encodings[] = {
      {TTextEncoding::Utf8, {TInspectorKind::Utf8}},
      {TTextEncoding::Utf16Le, {TInspectorKind::Utf16, TByteOrder::Little}},
      {TTextEncoding::Utf16Be, {TInspectorKind::Utf16, TByteOrder::Big}},
  };
  // Every character of the code page but NUL: ASCII, the 80-9F block's, Latin-1's.
  std::string text;
  for (unsigned b = 1; b < 256; ++b) text += static_cast<char>(b);
  for (const Encoding& e : encodings) {
    const TBytePattern pattern = TextToBytePattern(text, e.encoding, true, 4096);
    ASSERT_TRUE(pattern.IsExact());
    const Bytes& bytes = pattern.Shown();
    std::int32_t at = 0;
    for (const char ch : text) {
      const TInspectorValue value =
          DecodeField(e.field, bytes.data() + at, static_cast<std::int32_t>(bytes.size()) - at);
      ASSERT_GT(value.length, 0);
      EXPECT_EQ(CodePointIn(value.text), Windows1252ToUnicode(static_cast<std::uint8_t>(ch)))
          << value.text;
      at += value.length;
    }
    EXPECT_EQ(at, std::ssize(bytes));
  }
}

TEST(BytePattern, FoldedTextInUtfAcceptsBothCasesAndNoMixture) {
  struct FoldCase {
    const char* text;
    TTextEncoding encoding;
    Bytes upper;
    Bytes lower;
    Bytes mixture;  // empty: there is none to refuse
  };
  const FoldCase cases[] = {
      {"A", TTextEncoding::Utf16Le, {0x41, 0x00}, {0x61, 0x00}, {}},
      {"\xC0", TTextEncoding::Utf8, {0xC3, 0x80}, {0xC3, 0xA0}, {}},
      {"\x8A", TTextEncoding::Utf16Be, {0x01, 0x60}, {0x01, 0x61}, {}},
      // Ÿ U+0178 and ÿ U+00FF differ in both bytes: matched as typed, never as 'x' (78 00).
      {"\x9F", TTextEncoding::Utf16Le, {0x78, 0x01}, {0x78, 0x01}, {0x78, 0x00}},
      {"\x9F", TTextEncoding::Utf8, {0xC5, 0xB8}, {0xC5, 0xB8}, {0xC3, 0xB8}},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TBytePattern pattern = TextToBytePattern(c.text, c.encoding, false, 16);
    ASSERT_EQ(pattern.Length(), std::ssize(c.upper));
    EXPECT_TRUE(pattern.Matches(c.upper.data()));
    EXPECT_TRUE(pattern.Matches(c.lower.data()));
    if (!c.mixture.empty()) {
      EXPECT_FALSE(pattern.Matches(c.mixture.data()));
    }
  }
}

TEST(BytePattern, TextLongerThanTheRoomGivesNoPattern) {
  EXPECT_EQ(TextToBytePattern("abc", TTextEncoding::Utf16Le, true, 5).Length(), 0);
  EXPECT_EQ(TextToBytePattern("abc", TTextEncoding::Utf16Le, true, 6).Length(), 6);
}

TEST(BytePattern, NumbersAreTheBytesTheInspectorReadsBack) {
  struct NumberCase {
    TInspectorField field;
    const char* typed;
    std::optional<Bytes> bytes;
  };
  using K = TInspectorKind;
  const NumberCase cases[] = {
      {{K::Int32, TByteOrder::Little}, "1234", Bytes{0xD2, 0x04, 0x00, 0x00}},
      {{K::Int32, TByteOrder::Big}, "1234", Bytes{0x00, 0x00, 0x04, 0xD2}},
      {{K::UInt16, TByteOrder::Big}, "65535", Bytes{0xFF, 0xFF}},
      {{K::Int16, TByteOrder::Little}, "-2", Bytes{0xFE, 0xFF}},
      {{K::Int8}, "-128", Bytes{0x80}},
      {{K::UInt64, TByteOrder::Little}, "1", Bytes{1, 0, 0, 0, 0, 0, 0, 0}},
      {{K::Float32, TByteOrder::Little}, "1.5", Bytes{0x00, 0x00, 0xC0, 0x3F}},
      {{K::Float64, TByteOrder::Big}, "-2", Bytes{0xC0, 0, 0, 0, 0, 0, 0, 0}},
      {{K::Int8}, "128", std::nullopt},
      {{K::UInt16, TByteOrder::Little}, "-1", std::nullopt},
      {{K::Int32, TByteOrder::Little}, "twelve", std::nullopt},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(FieldName(c.field) + " " + c.typed);
    const std::optional<Bytes> bytes = NumberToBytes(c.field, c.typed);
    ASSERT_EQ(bytes, c.bytes);
    if (!bytes) continue;
    const TInspectorValue back =
        DecodeField(c.field, bytes->data(), static_cast<std::int32_t>(bytes->size()));
    EXPECT_EQ(back.text, c.typed);
  }
}

}  // namespace
}  // namespace quib
