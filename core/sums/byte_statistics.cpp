#include "core/sums/byte_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text/messages.h"

namespace quib {

void TByteHistogram::Consume(const std::uint8_t* bytes, std::size_t count) {
  // Four tables, so that a run of one value does not wait on its own last increment.
  TByteValueCounts lanes[4] = {};
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    ++lanes[0][bytes[i]];
    ++lanes[1][bytes[i + 1]];
    ++lanes[2][bytes[i + 2]];
    ++lanes[3][bytes[i + 3]];
  }
  for (; i < count; ++i) ++lanes[0][bytes[i]];
  for (std::size_t v = 0; v < counts_.size(); ++v) {
    counts_[v] += lanes[0][v] + lanes[1][v] + lanes[2][v] + lanes[3][v];
  }
}

TByteStatistics StatisticsOf(const TByteValueCounts& counts) {
  TByteStatistics stats;
  std::uint64_t text = 0;
  for (std::size_t v = 0; v < counts.size(); ++v) {
    stats.Total += counts[v];
    if ((v >= 0x20 && v <= 0x7E) || v == 0x09 || v == 0x0A || v == 0x0D) text += counts[v];
    if (counts[v] > counts[stats.MostFrequent]) stats.MostFrequent = static_cast<std::uint8_t>(v);
    if (counts[v] < counts[stats.LeastFrequent]) stats.LeastFrequent = static_cast<std::uint8_t>(v);
  }
  if (stats.Total == 0) return stats;
  const auto total = static_cast<double>(stats.Total);
  for (const std::uint64_t count : counts) {
    if (count == 0) continue;
    const double p = static_cast<double>(count) / total;
    stats.Entropy -= p * std::log2(p);
  }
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

std::vector<std::pair<std::string, std::string>> DescribeStatistics(const TByteStatistics& stats,
                                                                    const TByteValueCounts& counts) {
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
  return std::clamp(static_cast<int>(std::lround(share * height)), 1, height);
}

}  // namespace quib
