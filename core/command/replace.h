// Replace and Replace All: a pattern and a replacement of the same length, since a file keeps
// its length. Replace changes the match at the cursor as a typed edit and finds the next; Replace
// All counts the matches with Find All, asks, and writes them to the file at once, one step of
// the edit history whose undo and redo write the other side back the same way.
//
// Matches that overlap are replaced as a scan from the file's start meets them: each match
// taken is followed by the first one that starts after its end, so `aaaa` holds two matches of
// `aa`, at 0 and 2, and `aaa` one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/command/command_runner.h"
#include "core/command/replace_texts.h"
#include "core/edit/byte_editor.h"
#include "core/file/file_offset.h"
#include "core/page/viewer.h"
#include "core/page/viewer_host.h"
#include "core/search/search_engine.h"
#include "core/text/byte_pattern.h"

namespace quib {

// The pattern and the replacement read, or the notice that refuses them.
struct TReplaceRequest {
  TBytePattern Pattern;
  std::vector<std::uint8_t> Replacement;
};
std::optional<TReplaceRequest> ReadReplaceTexts(const TReplaceTexts& texts, TFileOffset room,
                                                std::string& refusal);

// The starts among `matches` (increasing, each `length` bytes) that a scan from the start takes:
// the first, then each next one that starts at or after the end of the last one taken.
std::vector<TFileOffset> NonOverlapping(std::span<const TFileOffset> matches, TFileOffset length);

class TReplaceCommands {
 public:
  TReplaceCommands(TViewer& viewer, ViewerHost& host, TSearchEngine& search, SearchWindow& window,
                   TCommandRunner& runner);
  TReplaceCommands(const TReplaceCommands&) = delete;
  TReplaceCommands& operator=(const TReplaceCommands&) = delete;

  // Replace: with a file open for writing and texts of one length, makes them the search
  // pattern; when the bytes at `editor`'s cursor (pending edits included) match it, they become
  // the replacement as an edit of the page (pending, a step of the history; the view moves to
  // the match's line first, pending edits offered, when the match runs past the page). Then the
  // next match after it, or after the cursor, is marked and gets the cursor, as a search shows
  // it. While a search runs it waits for its end (the search is aborted), as a new pattern does.
  void Replace(TByteEditor& editor, const TReplaceTexts& texts);
  // Replace All: as Replace's guard, then the pending edits are offered (the count and the
  // writes read the file, as a search does), Find All counts the matches (inside the search's
  // bounds when set), "Replace N matches?" is asked, and the matches, taken as NonOverlapping
  // does, are written with TSearchEngine::WriteMatches: a match whose bytes no longer match is
  // skipped. Past MaxListedMatches, Find All runs again after the last one written until none
  // are left. The matches written become one step of the history; the closing notice says how
  // many were replaced, how many skipped, or, after F4, how many were written before the stop.
  void ReplaceAll(TByteEditor& editor, const TReplaceTexts& texts);

 private:
  void ReplaceNow(TByteEditor& editor, const TReplaceTexts& texts);
  void ReplaceAllNow(TByteEditor& editor, const TReplaceTexts& texts);
  // The texts read, or nothing after the notice that refuses them or a read-only file.
  std::optional<TReplaceRequest> Accept(const TReplaceTexts& texts);
  // Marks the next match starting at or after `from` and puts the cursor on it; the notice
  // msgNotFound when there is none.
  void FindNextFrom(TByteEditor& editor, TFileOffset from);

  TViewer& viewer_;
  ViewerHost& host_;
  TSearchEngine& search_;
  SearchWindow& window_;
  TCommandRunner& runner_;
};

// Undo (`redo` false) or Redo of the step that Replace All wrote (TEditHistory::NextWritten):
// asks, then writes the step's other side back with TSearchEngine::WriteMatches, each match
// checked first to hold what the step left there (else skipped and counted in a notice); a stop
// or a failure keeps what was written back as undone and the rest as done. True when the page
// must be rendered.
bool ApplyWrittenStep(TViewer& viewer, ViewerHost& host, TSearchEngine& search,
                      SearchWindow& window, TByteEditor& editor, bool redo);

}  // namespace quib
