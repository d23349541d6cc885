// What the forward and the backward search share: the count of running searches, the saved
// title, the copy of what is searched for, and the end that shows a match or the notice.
// Internal to the search engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/page/viewer.h"
#include "core/search/block_reader.h"
#include "core/search/search_engine.h"
#include "core/text/messages.h"
#include "core/text/program.h"

namespace quib::search_run {

// Blocks read before the next ones are read ahead: a search that ends sooner (a Search Next that
// finds the next match nearby) costs no more than it did, and one that goes on pays once for
// the helpers' threads, which cost about as much as a dozen blocks' reads to start.
inline constexpr int BlocksBeforeReadAhead = 16;
// Threads that read and examine blocks ahead beside the one read here, where the process has as
// many processors to spare: beyond four readers the copies out of the page cache gain little.
inline constexpr int ReadAheadHelpers = 3;

// Counts a running search for as long as it is on the stack, however it ends.
class TDepthCount {
 public:
  explicit TDepthCount(int& depth) : depth_(depth) { ++depth_; }
  ~TDepthCount() { --depth_; }
  TDepthCount(const TDepthCount&) = delete;
  TDepthCount& operator=(const TDepthCount&) = delete;

 private:
  int& depth_;
};

// Puts the saved title back when the search ends by an exception; the normal end sets it
// itself, after the notice.
class TTitleRestorer {
 public:
  TTitleRestorer(SearchWindow& window, std::string saved)
      : window_(window), saved_(std::move(saved)) {}
  ~TTitleRestorer() {
    if (!armed_) return;
    try {
      window_.SetAppTitle(saved_);
    } catch (...) {
      // The error already on its way out is the one to report.
    }
  }
  TTitleRestorer(const TTitleRestorer&) = delete;
  TTitleRestorer& operator=(const TTitleRestorer&) = delete;

  // Sets the saved title now; the destructor then leaves it.
  void RestoreNow() {
    armed_ = false;
    window_.SetAppTitle(saved_);
  }

 private:
  SearchWindow& window_;
  std::string saved_;
  bool armed_ = true;
};

// What a search looks for and in which file, taken once at its start: commands run during
// event processing, and what is searched for must not change under it.
struct TSearchSubject {
  bool searchable = false;  // a file is open and the pattern fits a block
  std::vector<std::uint8_t> pattern;
  // The pattern's every position when a byte of it stands for several; empty otherwise.
  TBytePattern form;
  std::int32_t patternLength = 0;
  TFileOffset fileLength = 0;
  // Matches lie whole in [lowest, highest) : the file, or the bounds the search keeps inside.
  TFileOffset lowest = 0;
  TFileOffset highest = 0;
  // Which file this is: a file opened again may get the old one's address, never its count.
  std::uint64_t openCount = 0;
};

// A block of a search: `length` bytes (at most SearchBlockSize) from file offset `start`; or,
// with `zerosInHole`, a start inside a hole where the pattern, all zeros, matches unread.
struct TSearchBlock {
  TFileOffset start = 0;
  TFileOffset length = 0;
  bool zerosInHole = false;
};

// One direction's way through the file for TSearchEngine::WalkBlocks.
struct TBlockWalk {
  std::optional<TSearchBlock> first;  // none: nothing to read
  // The block after one, in the search's direction; none after the last.
  std::function<std::optional<TSearchBlock>(const TSearchBlock&)> next;
  // Finds the pattern in a block; copied for each helper thread.
  TExamine examine;
  // The progress runs from `progressFrom` towards `progressTo` and has come to each block's
  // start, or to its end for a walk towards the file's start.
  TFileOffset progressFrom = 0;
  TFileOffset progressTo = 0;
  bool backward = false;
};

// The subject of a search starting now.
inline TSearchSubject TakeSubject(const TViewerState& s,
                                  const std::optional<TSearchBounds>& within) {
  TSearchSubject subject;
  subject.patternLength = s.PatternLength;
  subject.searchable = s.FileIsOpen && s.DataFile != nullptr && s.PatternBuffer != nullptr &&
                       s.PatternLength >= 1 && s.PatternLength <= s.PatternCapacity &&
                       s.PatternLength <= SearchBlockSize;
  if (subject.searchable) {
    subject.pattern.assign(s.PatternBuffer.get(), s.PatternBuffer.get() + s.PatternLength);
    if (s.PatternForm.Length() == s.PatternLength) subject.form = s.PatternForm;
  }
  subject.fileLength = s.FileLength;
  subject.highest = s.FileLength;
  if (within) {
    subject.lowest = std::clamp<TFileOffset>(within->start, 0, s.FileLength);
    subject.highest = std::clamp<TFileOffset>(within->end, subject.lowest, s.FileLength);
  }
  subject.openCount = s.OpenCount;
  return subject;
}

// True when a run of zeros holds a match: every position of the pattern accepts the byte 0.
inline bool MatchesZeros(const TSearchSubject& subject) {
  if (subject.form.Empty()) {
    return std::all_of(subject.pattern.begin(), subject.pattern.end(),
                       [](std::uint8_t byte) { return byte == 0; });
  }
  for (TFileOffset i = 0; i < subject.form.Length(); ++i) {
    if (!subject.form.At(i)[0]) return false;
  }
  return true;
}

// False once the file searched has been closed or replaced; the window holds back such
// commands while a search runs, and should one get through all the same, the search ends
// rather than read the wrong file.
inline bool StillTheSameFile(const TViewerState& s, const TSearchSubject& subject) {
  return s.FileIsOpen && s.OpenCount == subject.openCount;
}

// The end of every search, after its last block: "QUIB" in the title, then the match moved to
// the top line and marked, or the notice; then the saved title.
inline void EndSearch(TViewer& viewer, SearchWindow& window, TTitleRestorer& title, bool found,
                      TFileOffset matchOffset, std::int32_t patternLength) {
  window.EndSearchProgress();
  viewer.MarkEveryMatch(true);
  window.SetAppTitle(ProgramName);
  if (found) {
    // A view move like any other: edits made while the search ran are offered first.
    viewer.OfferPendingEdits();
    viewer.MoveViewTo(matchOffset);
    viewer.MarkMatch(matchOffset, patternLength);
    window.RenderPage();
  } else {
    window.ShowNotice(viewer.Messages()[msgNotFound]);
  }
  title.RestoreNow();
}

}  // namespace quib::search_run
