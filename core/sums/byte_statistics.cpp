#include "core/sums/byte_statistics.h"

#include <cmath>

namespace quib {

void TByteHistogram::Consume(const std::uint8_t* bytes, std::size_t count) {
  // Four tables, so that a run of one value does not wait on its own last increment.
  TByteCounts lanes[4] = {};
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

TByteStatistics StatisticsOf(const TByteCounts& counts) {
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

}  // namespace quib
