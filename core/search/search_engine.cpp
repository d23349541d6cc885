#include "core/search/search_engine.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/page/page_geometry.h"
#include "core/search/block_reader.h"
#include "core/search/hole_map.h"
#include "core/search/masked_finder.h"
#include "core/search/pattern_finder.h"
#include "core/search/search_run.h"
#include "core/text/conversions.h"

namespace quib {

using search_run::TDepthCount;
using search_run::TTitleRestorer;

using search_run::BlocksBeforeReadAhead;
using search_run::ReadAheadHelpers;

namespace {

// Read backward from the storage, each block would be a read of its own that the system does
// not see coming: it is asked for the bytes up to this far below before they are reached.
constexpr TFileOffset FetchBelow = TFileOffset{2} << 20;

}  // namespace

void TSearchEngine::RunSearch(TViewer& viewer, SearchWindow& window) {
  if (!CanStart()) return;
  const TDepthCount running(depth_);
  std::string savedTitle = window.GetAppTitle();
  SearchAborted = false;
  TTitleRestorer title(window, std::move(savedTitle));

  const TViewerState& s = viewer.State();
  const search_run::TSearchSubject subject = search_run::TakeSubject(s, Within);
  const std::vector<std::uint8_t>& pattern = subject.pattern;
  const std::int32_t patternLength = subject.patternLength;
  const bool atWithin = std::exchange(StartAtWithin, false) && Within.has_value();
  const TFileOffset searchStart =
      atWithin ? subject.lowest : std::max(AddOffset(s.TopOffset, BytesPerLine), subject.lowest);
  const TFileOffset end = subject.highest;
  const TFileOffset lastStart = end - patternLength;
  THoleMap holes(s);
  const bool zeros = search_run::MatchesZeros(subject);
  // The block from `start` to the end or SearchBlockSize bytes on; none past the last start. A
  // start whose match would lie wholly in a hole is a match of zeros there, unread; for any other
  // pattern the starts up to the last one that reaches into the data behind the hole are passed
  // over.
  const auto blockAt = [=, &holes](TFileOffset start) -> std::optional<search_run::TSearchBlock> {
    if (start > lastStart) return std::nullopt;
    if (const std::optional<TFileOffset> holeEnd = holes.HoleEnd(start);
        holeEnd && start + patternLength <= *holeEnd) {
      if (zeros) return search_run::TSearchBlock{start, 0, true};
      start = *holeEnd - patternLength + 1;
      if (start > lastStart) return std::nullopt;
    }
    return search_run::TSearchBlock{start, std::min<TFileOffset>(SearchBlockSize, end - start)};
  };

  search_run::TBlockWalk walk;
  if (subject.searchable) walk.first = blockAt(searchStart);
  // Each block starts PatternLength - 1 bytes before the last one's end, so a match across a
  // block's end lies whole in the next one.
  walk.next = [=](const search_run::TSearchBlock& block) {
    return blockAt(block.start + block.length - patternLength + 1);
  };
  if (subject.form.Empty()) {
    walk.examine = [&pattern](const std::uint8_t* bytes, std::int32_t count) {
      return FindPattern(bytes, count, pattern.data(), static_cast<std::int32_t>(pattern.size()));
    };
  } else {
    walk.examine = [finder = TMaskedFinder(subject.form)](const std::uint8_t* bytes,
                                                          std::int32_t count) {
      return finder.FindFirst(bytes, count);
    };
  }
  walk.progressFrom = searchStart;
  walk.progressTo = end;

  // The blocks follow one another: a wider read-ahead makes a search of an uncached file faster.
  if (walk.first) s.DataFile->AdviseSequential();
  const std::optional<TFileOffset> match = WalkBlocks(s, window, subject, walk);

  search_run::EndSearch(viewer, window, title, match.has_value(), match.value_or(0), patternLength);
}

std::optional<TFileOffset> TSearchEngine::WalkBlocks(const TViewerState& s, SearchWindow& window,
                                                     const search_run::TSearchSubject& subject,
                                                     const search_run::TBlockWalk& walk) {
  TBlockReader reader(SearchBlockSize, ReadAheadHelpers, readAheadPatience_, walk.examine,
                      &lastReadAhead_);
  int blocksExamined = 0;
  // The write-backs so far when the blocks ahead were read: a write-back since then may have
  // changed their bytes.
  std::uint64_t writeBacksAhead = 0;
  TFileOffset fetchedDownTo =
      std::numeric_limits<TFileOffset>::max();  // the system was asked for the bytes from here up
  for (std::optional<search_run::TSearchBlock> block = walk.first; block && !SearchAborted;
       block = walk.next(*block)) {
    window.SetAppTitle(OffsetToHex(block->start));
    window.ShowSearchProgress(walk.progressFrom,
                              walk.backward ? block->start + block->length : block->start,
                              walk.progressTo);
    window.ProcessPendingEvents();
    if (!search_run::StillTheSameFile(s, subject)) break;
    if (block->zerosInHole) return block->start;
    if (walk.backward && reader.FromStorage() && block->start - FetchBelow < fetchedDownTo) {
      const TFileOffset from = std::max<TFileOffset>(0, block->start - 2 * FetchBelow);
      const TFileOffset to = std::min(fetchedDownTo, block->start);
      if (to > from) s.DataFile->AdviseWillNeed(from, to - from);
      fetchedDownTo = from;
    }
    const auto length = static_cast<std::size_t>(block->length);
    // The block as a read after the event pass would find it: read again when the window wrote
    // to the file during the pass; a failure of the read ahead is this block's, reported now.
    std::optional<std::int32_t> position =
        reader.TakeAhead(*s.DataFile, block->start, length, s.WriteBacks == writeBacksAhead);
    if (!position) {
      if (++blocksExamined >= BlocksBeforeReadAhead && !SearchAborted) {
        writeBacksAhead = s.WriteBacks;
        for (auto ahead = walk.next(*block); ahead && !ahead->zerosInHole;
             ahead = walk.next(*ahead)) {
          if (!reader.ReadAhead(*s.DataFile, ahead->start,
                                static_cast<std::size_t>(ahead->length))) {
            break;
          }
        }
      }
      // The helpers are done when it returns: commands run in the next event pass.
      position = reader.ExamineHere(*s.DataFile, block->start, length);
    }
    if (*position >= 0) return block->start + *position;
  }
  return std::nullopt;
}

}  // namespace quib
