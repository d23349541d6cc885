// Tests for core/clipboard_forms: the forms a copy takes, and what pasted data stands for.
#include "core/edit/clipboard_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CopyFormTest, EachFormOfTheSameBytes) {
  const Bytes bytes = {0x41, 0x00, 0x7F, 0xA5, 0xFF, 0x0A};
  const struct {
    TCopyForm form;
    Bytes bytes;
    // A std::string rather than a char pointer, because the Raw row holds a NUL at index 1; its
    // literal is given the length 6, or it would end after the A.
    std::string expected;
  } cases[] = {
      {TCopyForm::HexText, bytes, "41 00 7F A5 FF 0A"},
      // As the character field shows them: control bytes, 7F and FF as the replacement char.
      {TCopyForm::Text, bytes, "A\xA5\xA5\xA5\xA5\xA5"},
      {TCopyForm::CArray, bytes, "{ 0x41, 0x00, 0x7F, 0xA5, 0xFF, 0x0A }"},
      {TCopyForm::CArray, {0x05}, "{ 0x05 }"},
      {TCopyForm::CArray, {}, "{ }"},
      {TCopyForm::Raw, bytes, std::string("A\0\x7F\xA5\xFF\n", 6)},
      {TCopyForm::HexText, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(CopyForm(c.form, c.bytes), c.expected);
  }
}

TEST(CopyFormTest, ACopyBuiltInPartsIsTheCopyInOnePiece) {
  const Bytes bytes = {0x41, 0x00, 0x7F, 0xA5, 0xFF, 0x0A, 0x10};
  for (const TCopyForm form :
       {TCopyForm::HexText, TCopyForm::Text, TCopyForm::CArray, TCopyForm::Raw}) {
    // The seven bytes are cut at both ends and in between: 0 leaves the whole copy to the last
    // part, 7 leaves that part empty.
    for (const std::size_t split : {0u, 1u, 3u, 6u, 7u}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(form)) + " split at " + std::to_string(split));
      TCopyText text(form, static_cast<std::int64_t>(bytes.size()));
      text.Append(bytes.data(), static_cast<std::int32_t>(split));
      // An empty part in the middle must leave no trace, such as a doubled separator. At split 7
      // the pointer stands one past the end, which is valid while nothing is read through it.
      text.Append(bytes.data() + split, 0);
      text.Append(bytes.data() + split, static_cast<std::int32_t>(bytes.size() - split));
      EXPECT_EQ(text.Finish(), CopyForm(form, bytes));
    }
  }
}

TEST(PastedBytesTest, HexTextSkipsBlanksAnywhereAndRefusesAnythingElse) {
  const struct {
    const char* text;
    // No value means the text is refused; an empty vector means it was accepted and holds no
    // bytes, as for blanks alone.
    std::optional<Bytes> expected;
  } cases[] = {
      {"41 42 43", Bytes{0x41, 0x42, 0x43}},
      {"414243", Bytes{0x41, 0x42, 0x43}},
      {"41\r\n42\t43\n", Bytes{0x41, 0x42, 0x43}},
      {"4 1", Bytes{0x41}},  // a pair split by a blank is still a pair
      {"ab Cd", Bytes{0xAB, 0xCD}},
      {"", Bytes{}},
      {"  \n", Bytes{}},
      {"414", std::nullopt},
      {"41 4", std::nullopt},
      {"0x41", std::nullopt},
      {"41,42", std::nullopt},
      {"G1", std::nullopt},
      {"{ 0x41 }", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PastedBytes(TPasteKind::HexText, c.text), c.expected);
  }
}

// A NUL or another control byte is no blank: such a text is not hex text.
TEST(PastedBytesTest, HexTextRefusesNulAndOtherControlBytes) {
  using namespace std::string_view_literals;
  for (const std::string_view text : {"4142\0"sv,
                                      "\0"
                                      "4142"sv,
                                      "41\0"
                                      "42"sv,
                                      "41\x01"
                                      "42"sv,
                                      "41\x1F"
                                      "42"sv,
                                      "41\x7F"
                                      "42"sv}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    EXPECT_EQ(PastedBytes(TPasteKind::HexText, text), std::nullopt);
  }
  EXPECT_EQ(PastedBytes(TPasteKind::HexText, "41\v42\f"sv), (Bytes{0x41, 0x42}));
}

TEST(PastedBytesTest, TextAndRawBytesAreTakenAsTheyAre) {
  // The explicit length 4 keeps the NUL inside the string. The blank in it must come through as a
  // byte, since the skipping of blanks belongs to hex text.
  const std::string data("a\0 \xFF", 4);
  for (const TPasteKind kind : {TPasteKind::Text, TPasteKind::Raw}) {
    EXPECT_EQ(PastedBytes(kind, data), (Bytes{'a', 0x00, ' ', 0xFF}));
  }
  // A hex copy pasted back gives the same bytes.
  const Bytes bytes = {0x00, 0x10, 0xFE, 0xFF};
  EXPECT_EQ(PastedBytes(TPasteKind::HexText, CopyForm(TCopyForm::HexText, bytes)), bytes);
}

}  // namespace
}  // namespace quib
