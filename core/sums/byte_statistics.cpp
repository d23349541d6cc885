/*
 * Turns the counts of the 256 byte values into figures, labelled texts and bar heights. The
 * histogram gathers counts over successive Consume calls, and StatisticsOf derives the totals,
 * extremes and shares from them. DescribeStatistics needs the same counts again, since the
 * statistics name the two extreme values but not how often they occur.
 */
#include "core/sums/byte_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text/messages.h"

namespace quib {

void TByteHistogram::Consume(const std::uint8_t* bytes, std::size_t count) {
  counts_.Add(bytes, count);
}

TByteStatistics StatisticsOf(const TByteValueCounts& counts) {
  TByteStatistics stats;
  std::uint64_t text = 0;
  for (std::size_t v = 0; v < counts.size(); ++v) {
    stats.Total += counts[v];
    if (IsTextByte(v)) text += counts[v];
    // The strict comparisons keep the lowest value on a tie: when 41 and 42 both occur 5 times, 42
    // does not replace 41.
    if (counts[v] > counts[stats.MostFrequent]) stats.MostFrequent = static_cast<std::uint8_t>(v);
    if (counts[v] < counts[stats.LeastFrequent]) stats.LeastFrequent = static_cast<std::uint8_t>(v);
  }
  // Without bytes the shares below would divide zero by zero; the defaults stand instead.
  if (stats.Total == 0) return stats;
  const auto total = static_cast<double>(stats.Total);
  stats.Entropy = EntropyOf(counts);
  stats.TextShare = static_cast<double>(text) / total;
  stats.ZeroShare = static_cast<double>(counts[0]) / total;
  return stats;
}

namespace {

std::string Formatted(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string ValueWithCount(std::uint8_t value, std::uint64_t count) {
  char text[48];
  std::snprintf(text, sizeof text, "%02X (%llu)", value, static_cast<unsigned long long>(count));
  return text;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DescribeStatistics(
    const TByteStatistics& stats, const TByteValueCounts& counts) {
  return {
      {FixedText(TFixedText::ftStatBytes), std::to_string(stats.Total)},
      {FixedText(TFixedText::ftStatEntropy),
       Formatted("%.3f", stats.Entropy) + FixedText(TFixedText::ftStatBitsPerByte)},
      {FixedText(TFixedText::ftStatMost),
       ValueWithCount(stats.MostFrequent, counts[stats.MostFrequent])},
      {FixedText(TFixedText::ftStatLeast),
       ValueWithCount(stats.LeastFrequent, counts[stats.LeastFrequent])},
      {FixedText(TFixedText::ftStatText), Formatted("%.1f %%", stats.TextShare * 100)},
      {FixedText(TFixedText::ftStatZeros), Formatted("%.1f %%", stats.ZeroShare * 100)},
  };
}

int BarHeight(std::uint64_t count, std::uint64_t most, bool logarithmic, int height) {
  if (count == 0 || most == 0 || height <= 0) return 0;
  const double share =
      logarithmic ? std::log1p(static_cast<double>(count)) / std::log1p(static_cast<double>(most))
                  : static_cast<double>(count) / static_cast<double>(most);
  // For a count of 1 beside 1000 at height 100, the linear share rounds to 0 and is raised to 1,
  // while the logarithmic one, about 0.100, gives 10. std::clamp needs a height of at least 1,
  // which the early return ensures.
  return std::clamp(static_cast<int>(std::lround(share * height)), 1, height);
}

}  // namespace quib
