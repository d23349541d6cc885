// The search's progress as the status bar shows it: the share of the way done and the rate.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace quib {

// The share done, in percent from 0 to 100, of a search that runs from offset `from` towards
// `to` (below `from` for a backward search) and has come to `at`; 100 for an empty way.
int ProgressPercent(std::int64_t from, std::int64_t at, std::int64_t to);

// `bytes` read in `elapsed` as megabytes (10^6 bytes) a second with one decimal ("812.5");
// empty while no time has passed.
std::string RateText(std::int64_t bytes, std::chrono::nanoseconds elapsed);

}  // namespace quib
