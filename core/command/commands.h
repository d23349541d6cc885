// The window's commands, each one flow in the core from its guard to the file: whether a file
// is open, the pending edits, the questions in their order (through ViewerHost, captioned with
// the menu's captions), the addresses read and shown, the bytes offered and stored, and which
// commands wait for a running search to end. The window calls one verb per handler and renders
// the page when the verb says so; a new command is a verb here and a one-call handler there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/edit/bookmark_list.h"
#include "core/edit/byte_editor.h"

#include "core/command/command_runner.h"
#include "core/command/recent_files.h"
#include "core/command/remembered_patterns.h"
#include "core/file/file_offset.h"
#include "core/map/byte_counts.h"
#include "core/page/viewer.h"
#include "core/page/viewer_host.h"
#include "core/search/search_engine.h"
#include "core/sums/byte_sums.h"
#include "core/text/conversions.h"
#include "core/text/data_inspector.h"
#include "core/text/messages.h"

namespace quib {

// Bytes a menu edit and a click in the hex field offer.
inline constexpr std::int32_t MenuEditBytes = 8;
// Bytes a click in the character field offers.
inline constexpr std::int32_t CharClickBytes = 16;

class TCommands {
 public:
  // Every reference outlives the commands. `host` is the viewer's host; `captions` are the
  // menu's captions as it shows them, read each time a dialog opens; `runner` holds back the
  // commands that change what a running search reads; `recent`, when given, takes each file that
  // Open and OpenRecent open.
  TCommands(TViewer& viewer, ViewerHost& host, TSearchEngine& search, SearchWindow& window,
            TCommandRunner& runner, const TMenuCaptions& captions, TRecentFiles* recent = nullptr);
  TCommands(const TCommands&) = delete;
  TCommands& operator=(const TCommands&) = delete;

  // Open, or a dropped file: OpenDataFile for each name, first to last, at once or, while a
  // search runs, once it has ended (the running search is aborted). A failure ends the list.
  // Each file opened goes first in the recent files, by its absolute name.
  void Open(std::vector<std::string> fileNames);

  // File > Open Recent: opens entry `index` of the recent files as Open does; when it does not
  // open (msgFileNotFound was shown), the entry is taken off the list. An index past the list
  // does nothing.
  void OpenRecent(std::size_t index);

  // File > Open Recent > Clear: empties the recent files; the open file stays open.
  void ClearRecentFiles();

  // Jump: with a file open, offers the pending edits, asks msgInputAddress offering the top
  // line's address as 8 hex digits, and shows the line of the typed address (any text that is
  // no address reads as 0). True when the page was loaded and must be rendered.
  [[nodiscard]] bool Jump();

  // A press or drag on the map: with a file open, offers the pending edits and shows the line
  // of `offset` (brought into the file) at the top. True when the page must be rendered.
  [[nodiscard]] bool ShowOffset(TFileOffset offset);

  // Ctrl+B: with a file open and a byte in view, asks (captioned as miSetBookmark, prompted
  // ftBookmarkPrompt) for the name of a bookmark on the selection, or else on the cursor's byte,
  // offering the name of the bookmark already there; OK sets it (a new one in the next colour),
  // Cancel changes nothing. True when the list changed.
  [[nodiscard]] bool SetBookmark(TByteEditor& editor, TBookmarkList& bookmarks);
  // F8 (`forward`) and Shift+F8: the next bookmark after the cursor's byte (or the top line's
  // first, without a cursor), or the previous one before it, round the file: the pending edits
  // offered, its line shown at the top and the cursor on its first byte. Without bookmarks, the
  // notice ftNoBookmarks. True when the page must be rendered.
  [[nodiscard]] bool GoToBookmark(TByteEditor& editor, const TBookmarkList& bookmarks,
                                  bool forward);
  // The dock's choice of bookmark `index`, as GoToBookmark goes; false past the list.
  [[nodiscard]] bool GoToBookmarkAt(TByteEditor& editor, const TBookmarkList& bookmarks,
                                    std::size_t index);
  // The dock's rename of bookmark `index`: asks as SetBookmark does, offering its name. True
  // when it was renamed.
  [[nodiscard]] bool RenameBookmark(TBookmarkList& bookmarks, std::size_t index);

  // The open file's absolute name as it was opened; empty while none is open, and while the
  // open is still under way.
  [[nodiscard]] const std::string& OpenFileName() const;

  // Edit(Hex) or Edit(String): with a file open, offers the pending edits, asks for an address,
  // shows its line and asks, prompted with the address, for MenuEditBytes bytes from there as
  // `kind` text; stores what is accepted. An address before the file or at or past its end ends
  // the command after the first question. True when the page must be rendered: once the second
  // question was asked, accepted or not.
  [[nodiscard]] bool EditAt(TTextKind kind);

  // A click on page index `index` in the field of `kind`: with a file open and the index inside
  // the page buffer, asks, prompted with the byte's offset, for MenuEditBytes (hex) or
  // CharClickBytes (characters) bytes from there, and stores what is accepted. No pending-edits
  // question and no page load: the view stays. True when an edit was stored and the page must
  // be rendered.
  [[nodiscard]] bool EditAtByte(TTextKind kind, std::int32_t index);

  // Search(Hex) or Search(String): with a file open, offers the pending edits and asks for the
  // pattern, offering the current one as `kind` text. When accepted, sets the pattern and, if it
  // holds a byte, searches from the view; while a search runs, both wait until it has ended
  // (the running search is aborted), so no search reads a pattern that changes under it.
  void SearchWithNewPattern(TTextKind kind);
  // The same for any form, through ViewerHost::AskSearch with the form's options as last
  // chosen: offered is the text last typed in `form` while it is still the pattern, else the
  // pattern as hex or as text (nothing for a number), with the form's remembered patterns.
  // Search(String) takes Match case and the encoding (TextToBytePattern); Search(Number) the
  // value's bytes in its type (NumberToBytes), a text that is none refused with ftNumberRefused
  // and nothing changed. The text accepted goes first among the remembered. With `selection`
  // the dialog offers to keep the search inside it: then that search starts at its first byte,
  // and Search Next, Previous and Find All keep inside it too (TSearchEngine::Within), until a
  // pattern is accepted without the box or another file opens.
  void SearchWithNewPattern(TSearchForm form, std::optional<TByteRun> selection);

  // Where the accepted patterns are remembered from now on (nullptr: nowhere).
  void RememberPatternsIn(TRememberedPatterns* patterns) { patterns_ = patterns; }

  // Search Next: with a file open and a pattern set, offers the pending edits and searches from
  // the view; ignored while MaxRunningSearches searches run.
  void SearchNext();

  // Search Previous: as Search Next, backward from the byte before the view's top line
  // (TSearchEngine::RunSearchBackward), under the same guard and nesting bound.
  void SearchPrevious();

  // Runs `search`, one of the search verbs above, and puts `editor`'s cursor, in its field, on
  // the first byte of the match it marked, so that typing and the inspector start there. A search
  // that found nothing, or was held back until a running one ends, moves no cursor.
  void CursorToNewMatch(TByteEditor& editor, const std::function<void()>& search);

  // What Find All tells its list: `Started` just before the first block, with the pattern's
  // length; `Filled` after each block that added to the list; `Done` with the list at the end,
  // also when it was stopped. Each may be empty.
  struct TFindAllCalls {
    std::function<void(TFileOffset)> Started;
    std::function<void(const TFoundMatches&)> Filled;
    std::function<void(const TFoundMatches&)> Done;
  };
  // Edit > Find All: with a file open and a pattern set, offers the pending edits and lists
  // every match of the pattern (TSearchEngine::FindAll, inside its Within when set). While a
  // search runs it waits for that one's end (the running one is aborted), so that one list fills
  // at a time. Without a file or a pattern, or at MaxRunningSearches, nothing is called.
  void FindAll(TFindAllCalls calls);

  // A match of Find All's list chosen: with a file open, offers the pending edits, shows the
  // line of `offset` at the top and marks the `length` bytes there as the match, and every match
  // in view. True when the page must be rendered.
  [[nodiscard]] bool ShowMatch(TFileOffset offset, TFileOffset length);

  // Abort Search: a running search ends after the block it reads.
  void AbortSearch();

  // Go to Offset: with a file open, offers the pending edits and asks msgInputAddress, offering
  // the top line's offset as 0x and 8 hex digits; reads the answer with ParseOffset (a move is
  // from `editor`'s cursor, or the top line's offset without one). An offset in the file becomes
  // the top line's, its byte is marked and gets the cursor; a refused text shows
  // OffsetRefusalText and the view stays. True when the page was loaded and must be rendered.
  [[nodiscard]] bool GoToOffset(TByteEditor& editor);

  // What the inspector shows: the bytes from `editor`'s cursor on, as far as the file and the
  // page (with its pending edits) reach; nothing without a file or a cursor.
  struct TInspected {
    TFileOffset Offset = 0;               // file offset of the cursor's byte
    const std::uint8_t* Bytes = nullptr;  // the page's bytes from there
    std::int32_t Available = 0;           // how many of them may be read
  };
  [[nodiscard]] std::optional<TInspected> Inspected(const TByteEditor& editor) const;

  // An inspector field edited at page index `index` (the inspected byte): with a file open and
  // the index inside the page, the typed value's bytes (EncodeField, with what the file and the
  // page still hold from there) are stored as an edit; a refused value shows EditRefusalText
  // and stores nothing. True when an edit was stored and the page must be rendered.
  [[nodiscard]] bool EditInspectorField(TInspectorField field, std::int32_t index,
                                        const std::string& typed);

  // The inspector's field edited: as EditInspectorField at the inspected byte, `editor`'s
  // cursor; nothing without a cursor.
  [[nodiscard]] bool EditInspected(TByteEditor& editor, TInspectorField field,
                                   const std::string& typed);

  // Ctrl+C and Edit > Copy as C array: the bytes `editor` has selected in `form`; nothing
  // without a selection, and nothing with a notice for one of more than MaxCopyBytes.
  [[nodiscard]] std::optional<std::string> CopySelection(TByteEditor& editor, TCopyForm form);
  // The same, the selection read once into `sink` in each of `forms`; true when it was copied.
  bool CopySelection(TByteEditor& editor, std::span<const TCopyForm> forms, TCopySink& sink);

  // Ctrl+C: the selection into `sink`, read once, in the form of the cursor's field (hex text
  // from the hex field, the shown characters from the character field) and as its raw bytes;
  // false as CopySelection gives false.
  bool CopyToClipboard(TByteEditor& editor, TCopySink& sink);

  // Ctrl+V: raw bytes are pasted as they are; a text as hex text into the hex field, as
  // characters into the character field, where a character the code page lacks refuses it with
  // RefuseUnmappedText's notice. True when the page must be rendered.
  [[nodiscard]] bool PasteFromClipboard(TByteEditor& editor, const TClipboardPaste& pasted);

  // Characters typed on the dump: `typed` holds the first of them in the program's code page,
  // a byte each, and `whole` is false when a character after those has no byte there. Each
  // byte goes over the cursor's byte as TByteEditor::Type takes it, until one is refused.
  struct TTyping {
    bool Render = false;   // a byte was stored: the page must be rendered
    bool Refused = false;  // a character was refused: the window sounds its bell
  };
  [[nodiscard]] TTyping Type(TByteEditor& editor, std::string_view typed, bool whole);

  // Ctrl+V: overwrites from `editor`'s cursor with what `data` stands for as `kind`; a notice
  // says what was refused (invalid hex text) or left out (bytes past the page's end). True when
  // bytes were stored and the page must be rendered.
  [[nodiscard]] bool Paste(TByteEditor& editor, TPasteKind kind, std::string_view data);

  // A pasted text that holds a character the program's code page lacks: the notice, nothing
  // stored.
  void RefuseUnmappedText();

  // Undo and Redo through `editor`'s history; a step whose bytes the file no longer holds
  // clears the history with a notice. True when the page must be rendered.
  [[nodiscard]] bool Undo(TByteEditor& editor);
  [[nodiscard]] bool Redo(TByteEditor& editor);

  // What the checksums or the statistics were taken of: the selection's bytes, or the file's.
  struct TSummedRun {
    TFileOffset From = 0;
    TFileOffset Length = 0;
    bool Selection = false;
  };
  struct TSums {
    TSummedRun Run;
    std::array<std::string, SumKindCount> Values;  // in the order of AllSumKinds
  };
  // Edit > Checksum: every sum of AllSumKinds over `editor`'s selection, or the whole file
  // without one, as the page window shows the bytes (its pending edits included), read as a
  // search reads (TSearchEngine::WalkBytes: its nesting bound, title, progress and F4). Nothing
  // without a file, at the bound or after an abort; ftBytesChanged as a notice, and nothing,
  // when an event pass changed the bytes or the view before the end.
  [[nodiscard]] std::optional<TSums> Checksum(const TByteEditor& editor);

  struct TCounted {
    TSummedRun Run;
    TByteValueCounts Counts{};
  };
  // View > Statistics: the counts of the 256 byte values of the same bytes, read as Checksum
  // reads them, with the same outcomes.
  [[nodiscard]] std::optional<TCounted> CountBytes(const TByteEditor& editor);

  // Edit > Pending Edits: the runs of bytes where the page differs from the file as read, in
  // order; none without a file.
  struct TPendingEdit {
    TFileOffset Offset = 0;
    std::vector<std::uint8_t> Old;
    std::vector<std::uint8_t> New;
  };
  [[nodiscard]] std::vector<TPendingEdit> PendingEdits() const;

  // File > Export Edits: the net change of `editor`'s history (NetChanges) written to `path` as
  // a patch script (created or replaced). ftNoEditsToExport when there is none, the reason
  // when the script cannot be written; both as notices. True when it was written.
  bool ExportEdits(const TByteEditor& editor, const std::string& path);

  // File > Apply Patch: reads the script `path`; every run must lie in the file and, with its
  // old bytes, find exactly those in the file as the page window shows it, or a notice names the
  // first that does not and nothing changes. Then the new bytes become pending edits run by run,
  // each a step of the history, page by page: before the view moves on, the pending edits are
  // offered as for every view move; an answer No that drops the patch's own bytes ends it there
  // (ftPatchStopped). A read-only file is refused. True when the page must be rendered.
  [[nodiscard]] bool ApplyPatch(TByteEditor& editor, const std::string& path);

  // Leaving: offers the pending edits, then closes the file and releases the buffers. Nothing
  // may use the document state afterwards.
  void EndSession();

  // The desktop session is ending and lets the window ask: offers the pending edits as leaving
  // does, but closes nothing; the session manager ends the program afterwards. True when edits
  // are still pending afterwards, so that the end can be cancelled rather than lose them.
  [[nodiscard]] bool OfferEditsBeforeSessionEnd();

 private:
  // The dialog caption of a command whose item is `item`, as the menu shows it now.
  [[nodiscard]] std::string Caption(TMenuItem item) const;
  // The run Checksum and CountBytes read: the selection, or the whole file.
  [[nodiscard]] TSummedRun RunToWalk(const TByteEditor& editor) const;
  // Walks `run` for `consumers`; true when every byte reached them, a notice when they changed.
  bool Walk(const TSummedRun& run, std::span<TByteConsumer* const> consumers);
  // OpenDataFile, then the name into the recent files when it opened. True when it opened.
  bool OpenAndRemember(const std::string& fileName);

  TViewer& viewer_;
  ViewerHost& host_;
  TSearchEngine& search_;
  SearchWindow& window_;
  TCommandRunner& runner_;
  const TMenuCaptions& captions_;
  TRecentFiles* recent_;
  TRememberedPatterns* patterns_ = nullptr;
  // The search dialogs' options as last accepted.
  struct TSearchOptions {
    bool MatchCase = true;
    TTextEncoding Encoding = TTextEncoding::Windows1252;
    TInspectorField NumberType{TInspectorKind::Int32, TByteOrder::Little};
    bool InSelection = false;
  };
  TSearchOptions searchOptions_;
  // The text last accepted in each form and the pattern it made.
  struct TTypedPattern {
    std::string Text;
    TBytePattern Pattern;
  };
  std::array<std::optional<TTypedPattern>, SearchFormCount> typed_;
  std::string openName_;             // the absolute name of the file OpenAndRemember opened last
  std::uint64_t openNameCount_ = 0;  // TViewerState::OpenCount once it had opened
};

}  // namespace quib
