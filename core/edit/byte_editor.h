// Editing in place: the byte cursor, a selection of whole bytes, typing over bytes, copy and
// paste, and undo and redo, as verbs the window turns its keys, drags and menu items into. Every
// change of the page goes through TViewer's verbs and into the edit history, which also hears of
// the dialogs' edits (TViewer::StoreTyped) through the editor, the viewer's PageEditObserver.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/edit/byte_cursor.h"
#include "core/edit/byte_selection.h"
#include "core/edit/clipboard_forms.h"
#include "core/edit/edit_history.h"
#include "core/file/file_offset.h"
#include "core/page/scrolling.h"
#include "core/page/viewer.h"

namespace quib {

enum class TEditResult {
  Done,
  NoCursor,         // no file open, or the view shows no byte
  ReadOnly,         // the file was opened read-only: the edit could never be saved
  NotHexDigit,      // a character other than 0-9, A-F, a-f typed in the hex field
  InvalidHex,       // pasted hex text with an odd digit count or another character
  NothingToPaste,   // the pasted data holds no byte
  NothingSelected,  // a copy without a selection
  TooLarge,         // a copy of more than MaxCopyBytes
};

struct TCopyResult {
  TEditResult Result = TEditResult::Done;
  std::string Data;  // the selected bytes in the form asked for
};

struct TPasteResult {
  TEditResult Result = TEditResult::Done;
  std::int32_t Stored = 0;   // bytes overwritten from the cursor on
  std::int32_t LeftOut = 0;  // bytes that would have run past the page's end
};

class TByteEditor : private PageEditObserver {
 public:
  // Becomes `viewer`'s PageEditObserver for as long as it lives.
  explicit TByteEditor(TViewer& viewer, std::size_t historyBound = DefaultHistoryBound);
  ~TByteEditor() override;
  TByteEditor(const TByteEditor&) = delete;
  TByteEditor& operator=(const TByteEditor&) = delete;

  // After any command that may have moved the view or resized it: the cursor keeps its place in
  // the view. Another file (the viewer tells the editor of it) starts with the cursor at its
  // first byte, no selection and an empty history. A half-typed byte is finished only in the
  // page it was begun in: a page loaded again, dropped or stored over starts the next digit
  // afresh.
  void ViewChanged();

  // The cursor: its page index, field and next hex half.
  [[nodiscard]] const TByteCursor& Cursor() const { return cursor_; }
  // The file offset of the cursor's byte, or nothing when the view shows no byte.
  [[nodiscard]] std::optional<TFileOffset> CursorOffset() const;
  // The selected bytes, or nothing.
  [[nodiscard]] std::optional<TByteRun> Selection() const { return selection_.Run(); }
  // The edit history, for what Undo and Redo would change.
  [[nodiscard]] const TEditHistory& History() const { return history_; }

  // A cursor key: moves as MoveCursor does; with `extend` (Shift) the selection runs from where
  // the cursor was to where it is, without it the selection goes. True when the view moved.
  bool Move(TCursorMove move, bool extend);
  // PageUp/PageDown, Ctrl+Home/End: the view scrolls as the scroll bar's `code` with the proposed
  // thumb position `scrollPos`, and the cursor keeps its place in the view; `extend` as for Move.
  // True when the view moved.
  bool ScrollView(TScrollCode code, std::int32_t scrollPos, bool extend);
  // A paging key: scPageUp and scPageDown move the view by its size, scTop and scBottom to the
  // file's first and last line, as the scroll bar's own codes do from its thumb at `thumb`;
  // `extend` as for Move. The write-back question comes first, as for every view move. Gives
  // whether the view moved and where the thumb ends: where the scroll bar would have put it.
  struct TKeyScroll {
    bool Moved = false;
    std::int32_t Thumb = 0;
  };
  TKeyScroll ScrollKey(TScrollCode code, std::int32_t thumb, bool extend);
  // A click (extend false) or a drag (extend true) on page index `byte.Index` of `byte.Field`:
  // the cursor goes to that byte, the last shown byte for an index past them.
  void Place(const TCaretByte& byte, bool extend);
  // Tab: the cursor goes to the other field, on the same byte.
  void SwitchField();
  // Every byte of the file, the cursor where it is.
  void SelectAll();
  // No byte is selected any more (Escape, or a command that takes the selection away).
  void ClearSelection() { selection_.Clear(); }

  // A character typed over the cursor's byte: in the hex field a hex digit sets the high half,
  // then the low one, and the cursor moves on; in the character field `character` (a byte of
  // the program's 8-bit code page) replaces the byte and the cursor moves on. Moving on past
  // the view's last byte scrolls as a cursor key does. No file I/O but for that scroll.
  TEditResult Type(std::uint8_t character);
  // The selected bytes in `form`, the page's pending edits in them.
  TCopyResult Copy(TCopyForm form);
  // The selected bytes, read once, into `sink` in each of `forms`, part by part; Done, or why
  // nothing was copied (the sink then hears nothing).
  TEditResult CopyTo(std::span<const TCopyForm> forms, TCopySink& sink);
  // Overwrites from the cursor with what `data` stands for as `kind`, as far as the page goes.
  TPasteResult Paste(TPasteKind kind, std::string_view data);
  // Stores `count` bytes from page index `index` on, cut at the page's end, as a step of `kind`
  // in the history (read-only or outside the page: nothing); returns how many were stored.
  std::int32_t StoreRecorded(TEditKind kind, std::int32_t index, const std::uint8_t* bytes,
                             std::int32_t count);
  // Undo and redo through the history; the cursor goes to the step's first byte when shown.
  THistoryResult Undo();
  THistoryResult Redo();
  // A step already written to the file (Replace All) into the history, and the end of its undo
  // or redo (TEditHistory::RecordWritten, SettleWritten).
  void RecordWritten(TEditStep step) { history_.RecordWritten(std::move(step)); }
  void SettleWritten(bool redo, const std::vector<std::size_t>& applied,
                     const std::vector<std::size_t>& left) {
    history_.SettleWritten(redo, applied, left);
  }

 private:
  // PageEditObserver: the history hears of the page's edits; a new file starts afresh.
  void PageEditsWritten() override { history_.PageEditsWritten(); }
  void PageEditsDropped() override { history_.PageEditsDropped(); }
  void PageEdited(TFileOffset offset, const std::uint8_t* before, const std::uint8_t* after,
                  std::int32_t count) override {
    history_.PageEdited(offset, before, after, count);
  }
  void FileOpened() override;
  // The cursor kept on a byte the view shows.
  void FollowFile();
  void DropStaleHalf();
  void AfterMove(std::optional<TFileOffset> from, bool extend);
  void PlaceOnOffset(TFileOffset offset);

  TViewer& viewer_;
  TByteCursor cursor_;
  TByteSelection selection_;
  TEditHistory history_;
  std::uint64_t halfTypedPage_ = 0;  // the page's PageChanges right after a high half was typed
};

}  // namespace quib
