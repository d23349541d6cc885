#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/conversions.h"
#include "core/reverse_finder.h"
#include "core/search_engine.h"
#include "core/search_run.h"

namespace quib {

void TSearchEngine::RunSearchBackward(TViewer& viewer, SearchWindow& window) {
  if (!CanStart()) return;
  const search_run::TDepthCount running(depth_);
  std::string savedTitle = window.GetAppTitle();
  SearchAborted = false;
  auto block = std::make_unique_for_overwrite<std::uint8_t[]>(SearchBlockSize);
  search_run::TTitleRestorer title(window, std::move(savedTitle));

  const TViewerState& s = viewer.State();
  const search_run::TSearchSubject subject = search_run::TakeSubject(s);
  const std::int32_t patternLength = subject.patternLength;
  // Built once: its scratch for repetitive data is then allocated at most once a search.
  TReverseFinder finder(subject.pattern.data(), static_cast<std::int32_t>(subject.pattern.size()));
  // The highest start not yet examined: the byte before the top line, or lower where the
  // pattern would reach past the file's end from there.
  std::int64_t highestStart =
      std::min<std::int64_t>(std::int64_t{s.TopOffset} - 1, subject.fileLength - patternLength);

  // Where the way to the file's start begins, for the progress.
  const std::int64_t searchEnd = highestStart + patternLength;
  bool found = false;
  std::int64_t matchOffset = 0;
  while (subject.searchable && !SearchAborted && highestStart >= 0) {
    // The block ends with the highest start's last byte; consecutive blocks overlap by
    // PatternLength - 1 bytes, so a match across a block's start lies whole in the next one.
    const std::int64_t blockEnd = highestStart + patternLength;
    const std::int64_t blockStart = std::max<std::int64_t>(0, blockEnd - SearchBlockSize);
    window.SetAppTitle(OffsetToHex(static_cast<std::int32_t>(blockStart)));
    window.ShowSearchProgress(searchEnd, blockEnd, 0);
    window.ProcessPendingEvents();
    if (!search_run::StillTheSameFile(s, subject)) break;
    const auto blockLength = static_cast<std::int32_t>(blockEnd - blockStart);
    s.DataFile->Seek(blockStart);
    s.DataFile->ReadExact(block.get(), static_cast<std::size_t>(blockLength));
    const std::int32_t position = finder.FindLast(block.get(), blockLength);
    if (position >= 0) {
      found = true;
      matchOffset = blockStart + position;
      break;
    }
    highestStart = blockStart - 1;
  }
  block.reset();

  search_run::EndSearch(viewer, window, title, found, matchOffset, patternLength);
}

}  // namespace quib
