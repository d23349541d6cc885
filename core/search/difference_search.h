// The next or the previous run of bytes where two open files differ, read in blocks of
// SearchBlockSize from both, with the search's progress, event processing, abort and nesting
// bound between blocks. Bytes past the shorter file's end count as differing.
#pragma once

#include <cstdint>
#include <optional>

#include "core/file/file_offset.h"
#include "core/page/document_state.h"
#include "core/search/search_window.h"

namespace quib {

// `Length` differing bytes from file offset `Offset`: a maximal run, the bytes before and after
// it equal (or the file's start and end).
struct TDifferenceRun {
  TFileOffset Offset = 0;
  TFileOffset Length = 0;
  bool operator==(const TDifferenceRun&) const = default;
};

// How a difference search ended.
enum class TDifferenceEnd : std::uint8_t {
  Found,     // Run holds the run
  NotFound,  // no run in that direction
  Aborted,   // Abort Search, or a side's file closed or opened another meanwhile
  Refused,   // a side has no file open, or MaxRunningSearches already run
};

struct TDifferenceResult {
  TDifferenceEnd End = TDifferenceEnd::NotFound;
  TDifferenceRun Run;
};

class TDifferenceSearch {
 public:
  // Set by Abort Search (or by `aborted` below); cleared when a search starts, read before each
  // block.
  bool SearchAborted = false;

  // The first run that starts after `from` (from the file's start, a run at 0 included, when
  // `from` is below 0), over the files of `a` and `b` as they are on disk (the pages' pending
  // edits are not seen). The lengths are taken at the start; each side's file is looked up again
  // before each block, so that one closed or opened anew during the event pass ends the search
  // as aborted. `aborted`, when given, is read as well as SearchAborted before each block.
  // Failures of the file layer restore the title and pass out as IoError.
  TDifferenceResult Next(const TViewerState& a, const TViewerState& b, TFileOffset from,
                         SearchWindow& window, const bool* aborted = nullptr);
  // The last run that starts before `from`, read from there towards the file's start (a run
  // that reaches `from` or beyond is read on forward to its end). Otherwise as Next.
  TDifferenceResult Previous(const TViewerState& a, const TViewerState& b, TFileOffset from,
                             SearchWindow& window, const bool* aborted = nullptr);

  // True while a difference search runs (also while it waits in ProcessPendingEvents).
  [[nodiscard]] bool IsRunning() const { return depth_ > 0; }
  // How many blocks of each file the last search read: a byte is never read twice.
  [[nodiscard]] std::int64_t BlocksRead() const { return blocksRead_; }

 private:
  friend class TDifferenceScan;
  int depth_ = 0;
  std::int64_t blocksRead_ = 0;
};

}  // namespace quib
