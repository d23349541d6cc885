#include "core/search_engine.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/block_reader.h"
#include "core/conversions.h"
#include "core/pattern_finder.h"
#include "core/program.h"
#include "core/search_run.h"

namespace quib {

using search_run::TDepthCount;
using search_run::TTitleRestorer;

namespace {

// Blocks read before the next ones are read ahead: a search that ends sooner (a Search Next that
// finds the next match nearby) costs no more than it did, and one that goes on pays once for
// the helpers' threads, which cost about as much as a dozen blocks' reads to start.
constexpr int BlocksBeforeReadAhead = 16;
// Blocks read and examined ahead, each on a core of its own, beside the one read here.
constexpr int ReadAheadHelpers = 3;

}  // namespace

void TSearchEngine::RunSearch(TViewer& viewer, SearchWindow& window) {
  if (!CanStart()) return;
  const TDepthCount running(depth_);
  std::string savedTitle = window.GetAppTitle();
  SearchAborted = false;
  TTitleRestorer title(window, std::move(savedTitle));

  const TViewerState& s = viewer.State();
  const search_run::TSearchSubject subject = search_run::TakeSubject(s);
  const bool searchable = subject.searchable;
  const std::vector<std::uint8_t>& pattern = subject.pattern;
  const std::int32_t patternLength = subject.patternLength;
  const std::int64_t fileLength = subject.fileLength;
  // In 64 bits: a top line near the end of the offset range must not wrap around.
  const std::int64_t searchStart = std::int64_t{s.TopOffset} + BytesPerLine;
  std::int64_t blockStart = searchStart;
  const std::int64_t lastStart = fileLength - patternLength;

  // The blocks follow one another: a wider read-ahead makes a search of an uncached file faster.
  if (searchable) s.DataFile->AdviseSequential();
  bool found = false;
  std::int64_t matchOffset = 0;
  auto reader = std::make_unique<TBlockReader>(
      SearchBlockSize, ReadAheadHelpers, readAheadPatience_,
      [&pattern](const std::uint8_t* bytes, std::int32_t count) {
        return FindPattern(bytes, count, pattern.data(), static_cast<std::int32_t>(pattern.size()));
      });
  // The block after `start`, which starts PatternLength - 1 bytes before its end.
  const auto following = [&](std::int64_t start) {
    return start + std::min<std::int64_t>(SearchBlockSize, fileLength - start) - patternLength + 1;
  };
  int blocksExamined = 0;
  // The write-backs so far when the blocks ahead were read: a write-back since then may have
  // changed their bytes.
  std::uint64_t writeBacksAhead = 0;
  while (searchable && !SearchAborted && blockStart <= lastStart) {
    // lastStart fits 32 bits, so blockStart does too.
    window.SetAppTitle(OffsetToHex(static_cast<std::int32_t>(blockStart)));
    window.ShowSearchProgress(searchStart, blockStart, fileLength);
    window.ProcessPendingEvents();
    if (!search_run::StillTheSameFile(s, subject)) break;
    const auto blockLength =
        static_cast<std::size_t>(std::min<std::int64_t>(SearchBlockSize, fileLength - blockStart));
    // The block as a read after the event pass would find it: read again when the window wrote
    // to the file during the pass; a failure of the read ahead is this block's, reported now.
    std::optional<std::int32_t> position =
        reader->TakeAhead(*s.DataFile, blockStart, blockLength, s.WriteBacks == writeBacksAhead);
    if (!position) {
      if (++blocksExamined >= BlocksBeforeReadAhead && !SearchAborted) {
        writeBacksAhead = s.WriteBacks;
        for (std::int64_t start = following(blockStart); start <= lastStart;
             start = following(start)) {
          const auto length =
              static_cast<std::size_t>(std::min<std::int64_t>(SearchBlockSize, fileLength - start));
          if (!reader->ReadAhead(*s.DataFile, start, length)) break;
        }
      }
      // The helpers are done when it returns: commands run in the next event pass.
      position = reader->ExamineHere(*s.DataFile, blockStart, blockLength);
    }
    if (*position >= 0) {
      found = true;
      matchOffset = blockStart + *position;
      break;
    }
    blockStart = following(blockStart);
  }
  reader.reset();

  search_run::EndSearch(viewer, window, title, found, matchOffset, patternLength);
}

}  // namespace quib
