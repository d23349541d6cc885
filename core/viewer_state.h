// The document state and the page window over the open file: one page of at most 4096 bytes
// is read at the top offset, edited in memory and written back over the same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/conversions.h"
#include "core/data_file.h"
#include "core/messages.h"
#include "core/page_geometry.h"
#include "core/scrolling.h"
#include "core/viewer_host.h"

namespace quib {

enum TAccessMode { amReadWrite, amReadOnly };

// Longest file name that OpenDataFile accepts, in bytes; longer names are refused as unopenable.
inline constexpr std::size_t MaxFileNameLength = 4095;

struct TViewerState {
  std::unique_ptr<std::uint8_t[]> PageBuffer;  // PageCapacity bytes once created
  std::int32_t PageLength = 0;                 // valid bytes in PageBuffer
  std::int32_t PageCapacity = 0;
  bool Modified = false;         // PageBuffer holds edits that are not in the file
  std::int32_t ScrollShift = 0;  // thumb position = offset >> ScrollShift
  bool FileIsOpen = false;
  std::int32_t ViewSize = 0;  // bytes the window shows: visible lines * 16
  std::unique_ptr<TDataFile> DataFile;
  // Files opened so far: tells a file opened again apart from the one it replaced, even where
  // the new TDataFile takes the old one's address.
  std::uint64_t OpenCount = 0;
  std::int32_t TopOffset = 0;   // file offset of PageBuffer[0]
  std::int32_t FileLength = 0;  // taken once, at open
  std::unique_ptr<std::uint8_t[]> PatternBuffer;
  // The page as the file held it when it was read or last written back: a write-back writes
  // only the bytes that differ from it. PageCapacity bytes once created.
  std::unique_ptr<std::uint8_t[]> PageAsRead;
  // Page loads and edits so far: the window marks a found match only while the page is still
  // the one it was found in.
  std::uint64_t PageChanges = 0;
  // Write-backs begun so far: bytes read from the file before one may no longer be its bytes.
  std::uint64_t WriteBacks = 0;
  std::int32_t PatternLength = 0;
  std::int32_t PatternCapacity = 0;
  TAccessMode AccessMode = amReadWrite;  // meaningful only while FileIsOpen
};

// The operations on the one document state. They reach the window only through ViewerHost;
// file failures pass out as IoError, after the steps before them have taken effect. The window
// reads the state and changes it only through these operations, which keep its rules: the order
// of a view move, the bounds of the buffers, the pending edits.
class TViewer {
 public:
  TViewer(ViewerHost& host, const TMessages& messages, TFileSystem& files = PosixFileSystem());

  // The one document state, for reading.
  const TViewerState& State() const { return state_; }
  // The message table the page window and the search show their texts from.
  const TMessages& Messages() const { return messages_; }

  // Clears every field and acquires the page, pattern and as-read buffers.
  void InitViewerState();
  // Offers to write back and closes the previous file, then opens `fileName` read-write or else
  // read-only; shows msgFileNotFound when neither works (or the file is 2 GiB or larger).
  void OpenDataFile(const std::string& fileName);
  // Aligns TopOffset down to 16, clamps it into the file, moves the thumb and reads the page;
  // when the read fails the page is left empty (PageLength 0), so nothing stale is written back.
  void LoadPage();
  // Clears Modified, then (read-write, non-empty page) asks msgSaveBuffer and writes unless No;
  // a failed write sets Modified again, so the edits stay pending. Like WritePage, it writes only
  // the bytes that differ from the page as read, then syncs them to the disk; it refuses
  // (TFileLayerError::FileShortened) to lengthen a file that another program has cut below the
  // page, and (FileReplaced) to write into a file that its name no longer names.
  void ConfirmWriteBack();
  // Writes the page's changed bytes without a question (read-write, non-empty page); clears
  // Modified after.
  void WritePage();
  // Closes the file without a question and releases both buffers.
  void ReleaseViewerState();

  // Offers the pending edits (ConfirmWriteBack) when a file is open and Modified is set: the
  // first step of every command that moves the view, opens another file or quits.
  void OfferPendingEdits();
  // Shows the line of `offset` at the top: TopOffset := offset, then LoadPage, which brings it
  // into the file. The caller has offered the pending edits first.
  void MoveViewTo(std::int32_t offset);
  // A scroll event: offers the pending edits, moves TopOffset as `code` and the proposed thumb
  // position `scrollPos` ask, and loads the page when the offset changed. True when a page was
  // loaded and must be rendered. Without a file, and for scEndScroll, it does nothing.
  bool Scroll(TScrollCode code, std::int32_t scrollPos);
  // Shows the line of a menu edit's `address` and gives the address's page index; nothing, and
  // no move, for an address before the file or at or past its end.
  std::optional<std::int32_t> MoveViewToAddress(std::int32_t address);

  // True when page index `index` lies inside the page buffer (0 to PageCapacity - 1); an edit
  // may start there, also past PageLength.
  bool IsPageIndex(std::int32_t index) const;
  // The file offset of page index `index`, clamped into 32 bits.
  std::int32_t OffsetOfIndex(std::int32_t index) const;
  // The text an edit dialog offers for `count` page bytes from `index`, cut at the end of the
  // page buffer; empty when `index` lies outside it.
  std::string PageText(TTextKind kind, std::int32_t index, std::int32_t count) const;
  // Stores what `typed` yields into the page buffer from `index` on, cut at the buffer's end,
  // and sets Modified (also when it yields no byte); an index outside the buffer stores nothing.
  // Where typed text holds, at the same position, the character `offered` showed there, the page
  // keeps its byte: a character stands for several bytes (control bytes, 7F and FF all show as
  // A5), so taking it back would change bytes the user never touched.
  void StoreTyped(TTextKind kind, std::int32_t index, const std::string& offered,
                  const std::string& typed);

  // The search pattern as the search dialog of `kind` offers it.
  std::string PatternText(TTextKind kind) const;
  // Makes what `typed` yields the search pattern, at most PatternCapacity bytes; an empty result
  // clears the pattern.
  void SetPattern(TTextKind kind, const std::string& typed);
  // True when a file is open and a search pattern is set.
  bool CanSearch() const;

  // The view holds `viewSize` bytes (visible lines times 16), as the window's layout measured.
  void SetViewSize(std::int32_t viewSize);
  // The scroll bar's page step for the view and the open file's scroll shift.
  std::int16_t PageStep() const;

 private:
  // Tests set fields that no command sets on its own through this door; the program never does.
  friend class TViewerTestDoor;

  // Writes the runs of changed bytes over the bytes they came from, then takes them as read;
  // refuses when the file has become shorter.
  void WriteBack();

  TViewerState state_;
  ViewerHost& host_;
  const TMessages& messages_;
  TFileSystem& files_;
};

// The scroll shift for a file length: the smallest s >= 4 with length >> s below 32767.
std::int32_t ScrollShiftFor(std::int32_t fileLength);

// The window caption for an open file: "QUIB", the read-only mark, name, length, directory.
std::string FileCaption(const std::string& fileName, std::int32_t fileLength,
                        TAccessMode accessMode, const TMessages& messages);

}  // namespace quib
