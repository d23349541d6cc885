// The type of an offset into, or a length of, a data file. Every place that holds one names it,
// so that its width is decided here once.
#pragma once

#include <cstdint>

namespace quib {

using TFileOffset = std::int32_t;

}  // namespace quib
