// Tests for core/status_text: the byte under the pointer and the status bar's line for it.
#include "core/edit/status_text.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace quib {
namespace {

TEST(ShownByteTest, OnlyBytesTheDumpShows) {
  const std::array<std::uint8_t, 4> page{0x10, 0x20, 0x30, 0x40};
  const TShownBytes shown{page.data(), 0x1000, 3};
  const struct {
    std::int32_t index;
    std::optional<TShownByte> byte;
  } cases[] = {
      {0, TShownByte{0x1000, 0x10}},
      {2, TShownByte{0x1002, 0x30}},
      {3, std::nullopt},  // in the page, not shown
      {-1, std::nullopt},
      {INT32_MAX, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownByte(shown, c.index), c.byte) << c.index;
  EXPECT_EQ(ShownByte(TShownBytes{nullptr, 0, 3}, 0), std::nullopt);  // no file open
  EXPECT_EQ(ShownByte(TShownBytes{page.data(), 0, -16}, 0), std::nullopt);
  // Past 32 bits the offset goes on.
  EXPECT_EQ(ShownByte(TShownBytes{page.data(), INT32_MAX, 3}, 1),
            (TShownByte{std::int64_t{INT32_MAX} + 1, 0x20}));
  EXPECT_EQ(ShownByte(TShownBytes{page.data(), std::int64_t{1} << 40, 3}, 2),
            (TShownByte{(std::int64_t{1} << 40) + 2, 0x30}));
}

TEST(ShownByteTextTest, OffsetAndValueInEveryBase) {
  const struct {
    TShownByte byte;
    const char* text;
  } cases[] = {
      {{0x12A, 0x4F}, "Offset 0000012A = 298   Byte 4F = 79 = 01001111"},
      {{0, 0}, "Offset 00000000 = 0   Byte 00 = 0 = 00000000"},
      {{INT32_MAX, 0xFF}, "Offset 7FFFFFFF = 2147483647   Byte FF = 255 = 11111111"},
      {{16, 0x80}, "Offset 00000010 = 16   Byte 80 = 128 = 10000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownByteText(c.byte), c.text);
}

TEST(SelectionTextTest, SizeAndFirstAndLastOffset) {
  const struct {
    TByteRun range;
    const char* text;
  } cases[] = {
      {{0x1040, 64}, "64 bytes, 00001040-0000107F"},
      {{0x1040, 1}, "1 byte, 00001040-00001040"},
      {{0, 2}, "2 bytes, 00000000-00000001"},
      {{INT32_MAX, 1}, "1 byte, 7FFFFFFF-7FFFFFFF"},            // the last byte a file may hold
      {{0, INT32_MAX}, "2147483647 bytes, 00000000-7FFFFFFE"},  // a whole file of the largest
      {{0x10, 0}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SelectionText(c.range), c.text);
}

}  // namespace
}  // namespace quib
