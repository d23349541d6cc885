#include "core/search/search_progress.h"

#include <algorithm>
#include <cstdio>

namespace quib {

int ProgressPercent(std::int64_t from, std::int64_t at, std::int64_t to) {
  const std::int64_t way = to - from;
  if (way == 0) return 100;
  // Offsets fit 32 bits, so the product cannot overflow.
  const std::int64_t percent = (at - from) * 100 / way;
  return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

std::string RateText(std::int64_t bytes, std::chrono::nanoseconds elapsed) {
  if (elapsed.count() <= 0) return std::string();
  // Bytes per nanosecond times 1000 is megabytes per second.
  const double rate = static_cast<double>(bytes) * 1000.0 / static_cast<double>(elapsed.count());
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", rate);
  return text;
}

}  // namespace quib
