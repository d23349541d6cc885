// Tests for core/search_progress: the share of the way and the rate as the status bar shows them.
#include "core/search/search_progress.h"

#include <gtest/gtest.h>

namespace quib {
namespace {

TEST(ProgressPercentTest, ForwardAndBackwardClampedToTheWay) {
  const struct {
    std::int64_t from, at, to;
    int percent;
  } cases[] = {
      {16, 16, 1016, 0},  // forward, before the first block
      {16, 516, 1016, 50},
      {16, 1015, 1016, 99},  // rounded down: 100 only at the end
      {16, 1016, 1016, 100},
      {16, 2000, 1016, 100},  // a block's start past the way
      {1000, 1000, 0, 0},     // backward, towards the file's start
      {1000, 250, 0, 75},
      {1000, 0, 0, 100},
      {1000, -5, 0, 100},
      {500, 500, 500, 100},  // nothing to search
      {16, 0, 1016, 0},      // before the start
      {0, 0x7FFFFFFF, 0x7FFFFFFF, 100},
      {0, 0x3FFFFFFF, 0x7FFFFFFF, 49},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressPercent(c.from, c.at, c.to), c.percent)
        << c.from << " " << c.at << " " << c.to;
  }
}

TEST(RateTextTest, MegabytesASecondWithOneDecimal) {
  using std::chrono::milliseconds;
  using std::chrono::nanoseconds;
  EXPECT_EQ(RateText(1'000'000, milliseconds(1000)), "1.0");
  EXPECT_EQ(RateText(std::int64_t{65536} * 16, milliseconds(16)), "65.5");
  EXPECT_EQ(RateText(3'000'000'000, milliseconds(1500)), "2000.0");
  EXPECT_EQ(RateText(0, milliseconds(10)), "0.0");
  EXPECT_EQ(RateText(12345, nanoseconds(0)), "");  // no time yet: no rate
  EXPECT_EQ(RateText(12345, nanoseconds(-1)), "");
}

}  // namespace
}  // namespace quib
