#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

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
  // The block whose last start is `highestStart`: it ends with that start's last byte.
  const std::int64_t lowest = subject.lowest;
  const auto blockBelow =
      [=](std::int64_t highestStart) -> std::optional<search_run::TSearchBlock> {
    if (highestStart < lowest) return std::nullopt;
    const std::int64_t end = highestStart + patternLength;
    const std::int64_t start = std::max<std::int64_t>(lowest, end - SearchBlockSize);
    return search_run::TSearchBlock{start, end - start};
  };

  search_run::TBlockWalk walk;
  // The highest start not yet examined: the byte before the top line, or lower where the
  // pattern would reach past the file's end from there.
  const std::int64_t highestStart =
      std::min<std::int64_t>(std::int64_t{s.TopOffset} - 1, subject.highest - patternLength);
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
  const std::optional<std::int64_t> match = WalkBlocks(s, window, subject, walk);

  search_run::EndSearch(viewer, window, title, match.has_value(), match.value_or(0), patternLength);
}

}  // namespace quib
