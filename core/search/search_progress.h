// The search's progress as the status bar shows it: the share of the way done and the rate.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "core/file/file_offset.h"

namespace quib {

// The share done, in percent from 0 to 100, of a search that runs from offset `from` towards
// `to` (below `from` for a backward search) and has come to `at`; 100 for an empty way.
int ProgressPercent(TFileOffset from, TFileOffset at, TFileOffset to);

// `bytes` read in `elapsed` as megabytes (10^6 bytes) a second with one decimal ("812.5");
// empty while no time has passed.
std::string RateText(TFileOffset bytes, std::chrono::nanoseconds elapsed);

}  // namespace quib
