#include "core/search_engine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/conversions.h"
#include "core/pattern_finder.h"
#include "core/program.h"
#include "core/search_run.h"

namespace quib {

using search_run::TDepthCount;
using search_run::TTitleRestorer;

void TSearchEngine::RunSearch(TViewer& viewer, SearchWindow& window) {
  if (!CanStart()) return;
  const TDepthCount running(depth_);
  std::string savedTitle = window.GetAppTitle();
  SearchAborted = false;
  auto block = std::make_unique_for_overwrite<std::uint8_t[]>(SearchBlockSize);
  TTitleRestorer title(window, std::move(savedTitle));

  const TViewerState& s = viewer.State();
  const search_run::TSearchSubject subject = search_run::TakeSubject(s);
  const bool searchable = subject.searchable;
  const std::vector<std::uint8_t>& pattern = subject.pattern;
  const std::int32_t patternLength = subject.patternLength;
  const std::int64_t fileLength = subject.fileLength;
  // In 64 bits: a top line near the end of the offset range must not wrap around.
  const std::int64_t searchStart = std::int64_t{s.TopOffset} + 16;
  std::int64_t blockStart = searchStart;
  const std::int64_t lastStart = fileLength - patternLength;

  // The blocks follow one another: a wider read-ahead makes a search of an uncached file faster.
  if (searchable) s.DataFile->AdviseSequential();
  bool found = false;
  std::int64_t matchOffset = 0;
  while (searchable && !SearchAborted && blockStart <= lastStart) {
    // lastStart fits 32 bits, so blockStart does too.
    window.SetAppTitle(OffsetToHex(static_cast<std::int32_t>(blockStart)));
    window.ShowSearchProgress(searchStart, blockStart, fileLength);
    window.ProcessPendingEvents();
    if (!search_run::StillTheSameFile(s, subject)) break;
    const auto blockLength =
        static_cast<std::int32_t>(std::min<std::int64_t>(SearchBlockSize, fileLength - blockStart));
    s.DataFile->Seek(blockStart);
    s.DataFile->ReadExact(block.get(), static_cast<std::size_t>(blockLength));
    const std::int32_t position =
        FindPattern(block.get(), blockLength, pattern.data(), patternLength);
    if (position >= 0) {
      found = true;
      matchOffset = blockStart + position;
      break;
    }
    blockStart += blockLength - patternLength + 1;
  }
  block.reset();

  search_run::EndSearch(viewer, window, title, found, matchOffset, patternLength);
}

}  // namespace quib
