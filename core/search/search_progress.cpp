#include "core/search/search_progress.h"

#include <algorithm>
#include <cstdio>

namespace quib {

int ProgressPercent(TFileOffset from, TFileOffset at, TFileOffset to) {
  const TFileOffset way = to - from;
  if (way == 0) return 100;
  // Offsets fit 32 bits, so the product cannot overflow.
  const TFileOffset percent = (at - from) * 100 / way;
  return static_cast<int>(std::clamp<TFileOffset>(percent, 0, 100));
}

std::string RateText(TFileOffset bytes, std::chrono::nanoseconds elapsed) {
  if (elapsed.count() <= 0) return std::string();
  // Bytes per nanosecond times 1000 is megabytes per second.
  const double rate = static_cast<double>(bytes) * 1000.0 / static_cast<double>(elapsed.count());
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", rate);
  return text;
}

}  // namespace quib
