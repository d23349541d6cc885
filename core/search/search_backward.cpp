#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/search/hole_map.h"
#include "core/search/masked_finder.h"
#include "core/search/reverse_finder.h"
#include "core/search/search_engine.h"
#include "core/search/search_run.h"

namespace quib {

void TSearchEngine::RunSearchBackward(TViewer& viewer, SearchWindow& window) {
  if (!CanStart()) return;
  const search_run::TDepthCount running(depth_);
  std::string savedTitle = window.GetAppTitle();
  SearchAborted = false;
  search_run::TTitleRestorer title(window, std::move(savedTitle));

  const TViewerState& s = viewer.State();
  const search_run::TSearchSubject subject = search_run::TakeSubject(s, Within);
  const std::int32_t patternLength = subject.patternLength;
  THoleMap holes(s);
  const bool zeros = search_run::MatchesZeros(subject);
  // The block whose last start is `highestStart`: it ends with that start's last byte. A start
  // whose match would lie wholly in a hole is a match of zeros there, unread; for any other
  // pattern the starts down to the hole's first byte are passed over.
  const TFileOffset lowest = subject.lowest;
  const auto blockBelow =
      [=, &holes](TFileOffset highestStart) -> std::optional<search_run::TSearchBlock> {
    if (highestStart < lowest) return std::nullopt;
    if (const std::optional<TFileOffset> holeEnd = holes.HoleEnd(highestStart);
        holeEnd && highestStart + patternLength <= *holeEnd) {
      if (zeros) return search_run::TSearchBlock{highestStart, 0, true};
      highestStart = holes.HoleStart(highestStart) - 1;
      if (highestStart < lowest) return std::nullopt;
    }
    const TFileOffset end = highestStart + patternLength;
    const TFileOffset start = std::max<TFileOffset>(lowest, end - SearchBlockSize);
    return search_run::TSearchBlock{start, end - start};
  };

  search_run::TBlockWalk walk;
  // The highest start not yet examined: the byte before the top line, or lower where the
  // pattern would reach past the file's end from there.
  const TFileOffset highestStart =
      std::min<TFileOffset>(s.TopOffset - 1, subject.highest - patternLength);
  if (subject.searchable) walk.first = blockBelow(highestStart);
  // Consecutive blocks overlap by PatternLength - 1 bytes, so a match across a block's start
  // lies whole in the next one.
  walk.next = [=](const search_run::TSearchBlock& block) { return blockBelow(block.start - 1); };
  // Built once for each thread: its scratch for repetitive data is then allocated at most once.
  if (subject.form.Empty()) {
    walk.examine = [finder = TReverseFinder(subject.pattern.data(),
                                            static_cast<std::int32_t>(subject.pattern.size()))](
                       const std::uint8_t* bytes, std::int32_t count) mutable {
      return finder.FindLast(bytes, count);
    };
  } else {
    walk.examine = [finder = TMaskedFinder(subject.form)](const std::uint8_t* bytes,
                                                          std::int32_t count) {
      return finder.FindLast(bytes, count);
    };
  }
  walk.progressFrom = highestStart + patternLength;
  walk.progressTo = lowest;
  walk.backward = true;
  const std::optional<TFileOffset> match = WalkBlocks(s, window, subject, walk);

  search_run::EndSearch(viewer, window, title, match.has_value(), match.value_or(0), patternLength);
}

}  // namespace quib
