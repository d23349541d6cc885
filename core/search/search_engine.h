// The search: forward from the second line of the view to the end of the file, or backward from
// the byte before the view to the file's start, in blocks of SearchBlockSize bytes, with
// progress, event processing and abort between blocks.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "core/file/file_offset.h"
#include "core/page/viewer.h"
#include "core/search/block_reader.h"
#include "core/search/search_window.h"

namespace quib {

namespace search_run {
struct TSearchSubject;
struct TBlockWalk;
}  // namespace search_run

inline constexpr std::int32_t SearchBlockSize = 65536;
// Searches that may run at once, each inside the last one's event processing: each holds its
// block and a stack of calls, so a held Search Next key must not nest them without bound.
inline constexpr int MaxRunningSearches = 16;

class TSearchEngine {
 public:
  // Set by Abort Search; cleared when a search starts and read before each block.
  bool SearchAborted = false;

  // Searches the open file for the pattern from the view's second line; a match's line becomes the
  // top line, with the match marked (TViewer::MarkMatch), otherwise the notice msgNotFound. The
  // pattern and FileLength are taken once, at the start. Without an open file, or with
  // PatternLength outside 1 to PatternCapacity, nothing is read and the notice follows. Pending
  // edits are offered before the view moves to a match. A failed seek, read or write-back restores
  // the title, leaves the view and passes the IoError on. With MaxRunningSearches already running
  // it does nothing at all.
  void RunSearch(TViewer& viewer, SearchWindow& window);

  // Searches backward for the pattern: the last match that starts before TopOffset, read in
  // blocks of SearchBlockSize bytes from there towards the file's start, each block's start in
  // the title before it is read. Otherwise as RunSearch: the same abort, nesting bound, notice,
  // match shown in the top line and marked, and failures.
  void RunSearchBackward(TViewer& viewer, SearchWindow& window);

  // True while a search runs (also while it waits in ProcessPendingEvents).
  [[nodiscard]] bool IsRunning() const { return depth_ > 0; }
  // True while fewer than MaxRunningSearches run, so that another one may start.
  [[nodiscard]] bool CanStart() const { return depth_ < MaxRunningSearches; }

  // How long the search, done with its own block, waits for the helper threads to begin the
  // blocks ahead before it reads them itself: not at all, since a helper that has a processor
  // free is at them already, and one that has none would only hold it up.
  static constexpr std::chrono::microseconds DefaultReadAheadPatience{0};

 private:
  // Tests set what no command sets through this door; the program never does.
  friend class TSearchEngineTestDoor;

  // Both directions' loop over the blocks: the title, progress and event pass before each, the
  // blocks ahead read and examined beside the block read here once the first sixteen are done,
  // on helper threads where there are processors to spare. The match's file offset, or nothing
  // when the walk ended without one.
  std::optional<TFileOffset> WalkBlocks(const TViewerState& s, SearchWindow& window,
                                        const search_run::TSearchSubject& subject,
                                        const search_run::TBlockWalk& walk);

  int depth_ = 0;
  std::chrono::microseconds readAheadPatience_ = DefaultReadAheadPatience;
  TReadAheadCounts lastReadAhead_;  // what the last walk's read-ahead did
};

}  // namespace quib
