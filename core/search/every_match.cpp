#include "core/search/every_match.h"

#include <algorithm>
#include <vector>

#include "core/search/masked_finder.h"

namespace quib {

std::vector<TByteRun> MatchesInView(const TViewerState& s) {
  std::vector<TByteRun> runs;
  if (!s.EveryMatchMarked || !s.FileIsOpen || s.PageBuffer == nullptr ||
      s.PatternBuffer == nullptr || s.PatternLength < 1) {
    return runs;
  }
  TBytePattern pattern = s.PatternForm;
  if (pattern.Length() != s.PatternLength) {
    pattern = TBytePattern(
        std::vector<std::uint8_t>(s.PatternBuffer.get(), s.PatternBuffer.get() + s.PatternLength));
  }
  const TFileOffset shown = std::min<TFileOffset>(s.PageLength, s.ViewSize);
  // A match that begins in the view may end below it: the page's bytes beyond hold its rest.
  const TFileOffset searched = std::min<TFileOffset>(s.PageLength, shown + s.PatternLength - 1);
  const TMaskedFinder finder(pattern);
  finder.ScanAll(s.PageBuffer.get(), searched, [&](TFileOffset at) {
    if (at >= shown) return false;
    runs.push_back(TByteRun{at, s.PatternLength});
    return true;
  });
  return runs;
}

}  // namespace quib
