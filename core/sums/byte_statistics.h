// The byte statistics of a run of bytes: how often each of the 256 values occurs, and what the
// counts say (entropy, the most and least frequent values, the shares of text and of zeros).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/map/byte_counts.h"
#include "core/search/byte_walk.h"

namespace quib {

// Counts the bytes it consumes.
class TByteHistogram : public TByteConsumer {
 public:
  void Consume(const std::uint8_t* bytes, std::size_t count) override;
  [[nodiscard]] TByteValueCounts Counts() const { return counts_.Values(); }

 private:
  TByteCounts counts_;
};

struct TByteStatistics {
  std::uint64_t Total = 0;
  double Entropy = 0;              // Shannon entropy, bits per byte (0 to 8)
  std::uint8_t MostFrequent = 0;   // the lowest of the values that occur most often
  std::uint8_t LeastFrequent = 0;  // the lowest of the values that occur least often (maybe never)
  double TextShare = 0;            // bytes 20 to 7E, tab, line feed and carriage return
  double ZeroShare = 0;            // bytes 00
};

// What `counts` say; all zero (shares and entropy 0, both values 00) for no bytes.
TByteStatistics StatisticsOf(const TByteValueCounts& counts);

// The statistics as the dock shows them, a label and a value a line: the bytes counted, the
// entropy in bits per byte (3 decimals), the most and least frequent values in hex with their
// counts, the shares of text and of zeros in per cent (1 decimal).
std::vector<std::pair<std::string, std::string>> DescribeStatistics(const TByteStatistics& stats,
                                                                    const TByteValueCounts& counts);

// The height in pixels of the bar of `count` in a chart `height` pixels high whose tallest bar
// is `most`: in proportion, or with `logarithmic` in proportion to log(1 + count); a count above
// zero gets at least one pixel, so that no value that occurs is lost from sight.
int BarHeight(std::uint64_t count, std::uint64_t most, bool logarithmic, int height);

}  // namespace quib
