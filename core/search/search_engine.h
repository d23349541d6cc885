// The search: forward from the second line of the view to the end of the file, or backward from
// the byte before the view to the file's start, in blocks of SearchBlockSize bytes, with
// progress, event processing and abort between blocks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/file/file_offset.h"
#include "core/page/viewer.h"
#include "core/search/block_reader.h"
#include "core/search/byte_walk.h"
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

// Find All's list holds at most this many matches; its count goes on past them.
inline constexpr std::int32_t MaxListedMatches = 100000;

// What Find All found: the first MaxListedMatches matches, the count of them all, and whether
// it ended before the end (aborted, or the file closed under it).
struct TFoundMatches {
  std::vector<TFileOffset> Listed;
  std::int64_t Count = 0;
  bool Stopped = false;
};

// One match that WriteMatches wrote: at `Offset`, the bytes the file held there and those it
// holds now.
struct TMatchWrite {
  TFileOffset Offset = 0;
  std::vector<std::uint8_t> Before;
  std::vector<std::uint8_t> After;
};

// How far WriteMatches came, filled as it goes, so that a failure leaves what it did.
struct TMatchWrites {
  std::vector<TMatchWrite> Written;  // in the file and synced, in order
  // The matches of the write-back that failed: some of them may have reached the file.
  std::vector<TMatchWrite> Unsure;
  std::vector<std::size_t> WrittenIndexes;  // which of the matches Written holds
  std::vector<std::size_t> UnsureIndexes;
  std::int64_t Skipped = 0;  // their bytes were not those expected: left as they were
  std::size_t Reached = 0;   // the matches before this index were written or skipped
  bool Stopped = false;      // F4, or the file closed during an event pass
};

// The bytes match `index` gets, given the bytes the file holds there now; none leaves it as it
// is (its bytes changed since it was found).
using TMatchRewrite =
    std::function<std::optional<std::vector<std::uint8_t>>(std::size_t index, const std::uint8_t*)>;

// The bytes a search keeps inside: file offsets from `start` up to, not including, `end`.
struct TSearchBounds {
  TFileOffset start = 0;
  TFileOffset end = 0;
};

class TSearchEngine {
 public:
  // Set by Abort Search; cleared when a search starts and read before each block.
  bool SearchAborted = false;
  // When set, a search starting now finds only matches that lie whole inside these bytes (the
  // selection, for a search in it); taken at its start.
  std::optional<TSearchBounds> Within;
  // When set with Within, the next forward search starts at Within's start, not at the view's
  // second line (the first search inside a selection); that search clears it.
  bool StartAtWithin = false;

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

  // Hands the `length` bytes from file offset `from` (cut at the file's end) to every consumer,
  // as TViewer::ReadBytes gives them, in blocks of ByteWalkBlockSize; a search in all but its
  // pattern: the same nesting bound and abort, the block's offset in the title and the progress
  // before each block, then an event pass. The consumers run on threads of their own beside
  // the next block's read where processors are free. File failures pass out as IoError, after
  // the title is put back.
  TWalkResult WalkBytes(TViewer& viewer, SearchWindow& window, TFileOffset from, TFileOffset length,
                        std::span<TByteConsumer* const> consumers);
  // Every match of the pattern in the open file (inside Within when set), overlapping ones too,
  // in increasing order, read in blocks of SearchBlockSize bytes from the file's start with the
  // title, the progress, the event pass and the abort of RunSearch before each, and read and
  // examined ahead on helper threads as RunSearch's blocks are; `filled` is
  // called after each block that added to the list, so that the list fills while it runs. The
  // view does not move and nothing is marked. With MaxRunningSearches already running, without a
  // file or a pattern, it finds nothing and reads nothing. File failures pass on as IoError with
  // the title restored.
  TFoundMatches FindAll(TViewer& viewer, SearchWindow& window,
                        const std::function<void(const TFoundMatches&)>& filled = nullptr);

  // Writes over the matches of `length` bytes at `offsets` (increasing, none overlapping the
  // next) straight to the file through TViewer::RewriteBytes, so each match's bytes are read
  // again just before its write and only changed bytes are written: the matches within one
  // SearchBlockSize span make one write-back, synced. Before each write-back, as a search
  // before each block: the first match's offset in the title, the progress, an event pass and
  // the abort (F4), and the end when the file was closed or replaced. `done` says how far it
  // came, also when a file failure passes out as IoError (the title restored). With
  // MaxRunningSearches running it writes nothing.
  void WriteMatches(TViewer& viewer, SearchWindow& window, std::span<const TFileOffset> offsets,
                    std::int32_t length, const TMatchRewrite& rewrite, TMatchWrites& done);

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
