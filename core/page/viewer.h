// The page window over the open file: the operations on the document state
// (core/page/document_state.h). One page of at most 4096 bytes is read at the top offset, edited in
// memory and written back over the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/file/data_file.h"
#include "core/page/document_state.h"
#include "core/page/page_diff.h"
#include "core/page/scrolling.h"
#include "core/page/viewer_host.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"

namespace quib {

// Longest file name that OpenDataFile accepts, in bytes; longer names are refused as unopenable.
inline constexpr std::size_t MaxFileNameLength = 4095;

// Told when the pending edits of the page reach the file or are dropped, so that a record of the
// edits (the edit history) can follow what the file holds.
class PageEditObserver {
 public:
  PageEditObserver() = default;
  PageEditObserver(const PageEditObserver&) = delete;
  PageEditObserver& operator=(const PageEditObserver&) = delete;
  virtual ~PageEditObserver() = default;
  // The page's changed bytes are in the file now: a write-back, after the question or without.
  virtual void PageEditsWritten() = 0;
  // The pending edits will never reach the file: the question answered No, a read-only file,
  // an empty page.
  virtual void PageEditsDropped() = 0;
  // A dialog's or a click's edit (StoreTyped) changed the `count` page bytes from file offset
  // `offset` on from `before` to `after`; some of them may have kept their value.
  virtual void PageEdited(TFileOffset offset, const std::uint8_t* before, const std::uint8_t* after,
                          std::int32_t count) = 0;
  // Another file is open now (OpenDataFile got it); nothing of the one before applies to it.
  virtual void FileOpened() {}
};

// The operations on the one document state. They reach the window only through ViewerHost;
// file failures pass out as IoError, after the steps before them have taken effect. The window
// reads the state and changes it only through these operations, which keep its rules: the order
// of a view move, the bounds of the buffers, the pending edits.
class TViewer {
 public:
  TViewer(ViewerHost& host, const TMessages& messages, TFileSystem& files = PosixFileSystem());

  // The one document state, for reading.
  [[nodiscard]] const TViewerState& State() const { return state_; }
  // The message table the page window and the search show their texts from.
  [[nodiscard]] const TMessages& Messages() const { return messages_; }
  // The file layer every file of the document goes through.
  [[nodiscard]] TFileSystem& Files() const { return files_; }

  // Clears every field and acquires the page, pattern and as-read buffers.
  void InitViewerState();
  // Offers to write back and closes the previous file, then opens `fileName` read-write or else
  // read-only; shows msgFileNotFound when neither works. A
  // failed write-back stops it before anything changed, the captions too; after a failed close
  // no file is open.
  void OpenDataFile(const std::string& fileName);
  // Writes the page's changed bytes without a question (read-write, non-empty page); clears
  // Modified after.
  void WritePage();
  // Closes the file without a question and releases the page, pattern and as-read buffers; after
  // a failed close no file is open, and the buffers stay.
  void ReleaseViewerState();

  // Offers the pending edits when a file is open and Modified is set: the first step of every
  // command that moves the view, opens another file or quits. It clears Modified, then
  // (read-write, non-empty page) asks msgSaveBuffer and writes unless No; a failed write sets
  // Modified again, so the edits stay pending. Edits answered No are dropped: the page is put
  // back as read and rendered. Like WritePage, it writes only the bytes that differ from the
  // page as read, then syncs them to the disk; it refuses (TFileLayerError::FileShortened) to
  // lengthen a file that another program has cut below the page, and (FileReplaced) to write
  // into a file that was deleted or whose name names another file now.
  void OfferPendingEdits();
  // Shows the line of `offset` at the top: TopOffset := offset, then the page load, which brings
  // it into the file. The caller has offered the pending edits first.
  void MoveViewTo(TFileOffset offset);
  // A scroll event: offers the pending edits, moves TopOffset as `code` and the proposed thumb
  // position `scrollPos` ask, and loads the page when the offset changed. True when a page was
  // loaded and must be rendered. Without a file, and for scEndScroll, it does nothing.
  bool Scroll(TScrollCode code, std::int32_t scrollPos);
  // Shows the line of a menu edit's `address` and gives the address's page index; nothing, and
  // no move, for an address before the file or at or past its end.
  std::optional<std::int32_t> MoveViewToAddress(TFileOffset address);

  // True when page index `index` lies inside the page buffer (0 to PageCapacity - 1); an edit
  // may start there, also past PageLength.
  [[nodiscard]] bool IsPageIndex(std::int32_t index) const;
  // The file offset of page index `index`.
  [[nodiscard]] TFileOffset OffsetOfIndex(std::int32_t index) const;
  // The text an edit dialog offers for `count` page bytes from `index`, cut at the end of the
  // page buffer; empty when `index` lies outside it.
  [[nodiscard]] std::string PageText(TTextKind kind, std::int32_t index, std::int32_t count) const;
  // Stores what `typed` yields into the page buffer from `index` on, cut at the buffer's end,
  // and sets Modified (also when it yields no byte); an index outside the buffer stores nothing.
  // Where typed text holds, at the same position, the character `offered` showed there, the page
  // keeps its byte: a character stands for several bytes (control bytes, 7F and FF all show as
  // A5), so taking it back would change bytes the user never touched.
  void StoreTyped(TTextKind kind, std::int32_t index, const std::string& offered,
                  const std::string& typed);

  // Stores `count` bytes from page index `index` on, cut at PageLength (the bytes of the file's
  // page); sets Modified when a byte is stored. Returns how many were stored, 0 for an index
  // outside the page.
  std::int32_t StoreBytes(std::int32_t index, const std::uint8_t* bytes, std::int32_t count);
  // Puts the `count` bytes of the file from `offset` on, cut at FileLength, into `dest`, with
  // the page's bytes (edits included) in place of the file's; returns how many (0 without a file
  // or for an offset outside it). Reads what lies outside the page through the file layer: file
  // failures pass out as IoError.
  std::int32_t ReadBytes(TFileOffset offset, std::int32_t count, std::uint8_t* dest);
  // Puts into `dest` the `count` bytes from page index `index` on (inside PageLength) as a write
  // back would leave them: the page's pending edits, and the file's bytes as the file holds
  // them now where the page holds none, read again through the file layer (failures pass out
  // as IoError). Another program's writes since the page was read show there.
  void ReadAsWritten(std::int32_t index, std::int32_t count, std::uint8_t* dest);
  // Writes over file bytes straight, not through the page: reads the `count` bytes from `offset`
  // on again through the file layer, lets `change` alter them in place, then writes the runs
  // that differ from what it read and syncs them, with the write-back's refusals (a file cut
  // below them, a file replaced); nothing is written or synced when none differ. The page
  // follows: its bytes there that hold no pending edit take the new values. Returns the bytes
  // written; 0 without a file, for a read-only one or for bytes outside it. File failures pass
  // out as IoError.
  std::int32_t RewriteBytes(TFileOffset offset, std::int32_t count,
                            const std::function<void(std::uint8_t*)>& change);
  // The observer told of write-backs and dropped edits from now on; nullptr for none.
  void SetPageEditObserver(PageEditObserver* observer) { observer_ = observer; }

  // The search pattern as the search dialog of `kind` offers it.
  [[nodiscard]] std::string PatternText(TTextKind kind) const;
  // Makes what `typed` yields the search pattern, at most PatternCapacity bytes; an empty result
  // clears the pattern.
  void SetPattern(TTextKind kind, const std::string& typed);
  // Makes `pattern` the search pattern, its shown bytes in PatternBuffer; a pattern longer than
  // PatternCapacity, or an empty one, clears it.
  void SetBytePattern(const TBytePattern& pattern);
  // Marks, or stops marking, every match of the pattern in the view (see MatchesInView).
  void MarkEveryMatch(bool marked) { state_.EveryMatchMarked = marked; }
  // The search pattern, every position's bytes; empty when none is set.
  [[nodiscard]] TBytePattern BytePattern() const;
  // True when a file is open and a search pattern is set.
  [[nodiscard]] bool CanSearch() const;

  // Marks the `length` bytes at file offset `offset` as the match just found and shown; the
  // mark lasts until the view moves, another file opens or the page is edited.
  void MarkMatch(TFileOffset offset, TFileOffset length);
  // The marked match as a run of page indexes while the page is the one it was found in;
  // nothing otherwise.
  [[nodiscard]] std::optional<TByteRun> MarkedRun() const;

  // The view holds `viewSize` bytes (visible lines times 16), as the window's layout measured.
  void SetViewSize(std::int32_t viewSize);
  // The scroll bar's page step for the view and the open file's scroll shift.
  [[nodiscard]] std::int16_t PageStep() const;

 private:
  // Tests set fields that no command sets on its own through this door; the program never does.
  friend class TViewerTestDoor;

  // Aligns TopOffset down to 16, clamps it into the file, moves the thumb and reads the page;
  // when the read fails the page is left empty (PageLength 0), so nothing stale is written back.
  void LoadPage();
  // The pending-edits question and its write-back, as OfferPendingEdits describes; asks only
  // for a read-write file with a non-empty page, and clears Modified in every case.
  void ConfirmWriteBack();
  // Writes the runs of changed bytes over the bytes they came from and syncs them, then takes
  // them as read; refuses when the file has become shorter or is no longer the one opened.
  void WriteBack();
  // The `runs` of the `length` bytes at `bytes`, which stand at file offset `base`: written
  // over the file and synced, refused when the file is shorter than they reach or no longer
  // the one opened.
  void WriteRuns(TFileOffset base, TFileOffset length, const std::uint8_t* bytes,
                 const std::vector<TByteRun>& runs);
  // Puts the page back as it was read and renders it.
  void DropEdits();
  // Forgets the open file, then closes it.
  void CloseDataFile();

  TViewerState state_;
  ViewerHost& host_;
  const TMessages& messages_;
  TFileSystem& files_;
  PageEditObserver* observer_ = nullptr;
};

// The scroll shift for a file length: the smallest s >= 4 with length >> s below 32767 (49 for
// the longest file, 2^63 - 1 bytes).
std::int32_t ScrollShiftFor(TFileOffset fileLength);

// The top of the scroll bar's range for the open file: one past the thumb position of its last
// byte, so that the range is never empty.
std::int32_t ScrollRangeMax(const TViewerState& state);

// The window caption for an open file: "QUIB", the read-only mark, name, length, directory.
std::string FileCaption(const std::string& fileName, TFileOffset fileLength, TAccessMode accessMode,
                        const TMessages& messages);

}  // namespace quib
