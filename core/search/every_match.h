// The matches of the search pattern among the bytes the view shows, for their marks.
#pragma once

#include <vector>

#include "core/page/document_state.h"
#include "core/page/page_diff.h"

namespace quib {

// Each place the pattern lies whole in the page's bytes (edits included) and begins in the bytes
// the view shows, in page indexes, in increasing order, overlapping ones too; none
// while EveryMatchMarked is clear, without a file or without a pattern. Costs one search of the
// page's bytes.
std::vector<TByteRun> MatchesInView(const TViewerState& state);

}  // namespace quib
