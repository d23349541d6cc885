#include "core/page/viewer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/file/file_name.h"
#include "core/page/page_diff.h"
#include "core/page/page_geometry.h"
#include "core/text/program.h"

namespace quib {

namespace {

constexpr TFileOffset LineMask = ~TFileOffset{BytesPerLine - 1};

// Opens `name` in `mode`, or gives nothing; a failed attempt is not reported.
std::unique_ptr<TDataFile> TryOpen(TFileSystem& files, const std::string& name, TOpenMode mode) {
  try {
    return files.Open(name, mode);
  } catch (const IoError&) {
    return nullptr;
  }
}

}  // namespace

std::int32_t ScrollRangeMax(const TViewerState& state) {
  // Below 32767 for every length through its scroll shift.
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(state.FileLength) >>
                                   state.ScrollShift) +
         1;
}

std::int32_t ScrollShiftFor(TFileOffset fileLength) {
  std::int32_t shift = 4;
  std::uint64_t v = static_cast<std::uint64_t>(fileLength) >> 4;
  while (v >= 32767) {
    ++shift;
    v >>= 1;
  }
  return shift;
}

std::string FileCaption(const std::string& fileName, TFileOffset fileLength, TAccessMode accessMode,
                        const TMessages& messages) {
  std::string caption = ProgramName;
  if (accessMode == amReadOnly) caption.append(" ").append(messages[msgReadOnly]);
  caption.append(" ").append(FileNamePart(fileName));
  caption.append(" ").append(std::to_string(fileLength));
  caption.append(" ").append(DirectoryPart(fileName));
  return caption;
}

TViewer::TViewer(ViewerHost& host, const TMessages& messages, TFileSystem& files)
    : host_(host), messages_(messages), files_(files) {}

void TViewer::InitViewerState() {
  state_ = TViewerState{};
  state_.PageCapacity = DefaultPageCapacity;
  state_.PageBuffer =
      std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(state_.PageCapacity));
  state_.PatternCapacity = DefaultPatternCapacity;
  state_.PatternBuffer =
      std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(state_.PatternCapacity));
  state_.PageAsRead =
      std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(state_.PageCapacity));
}

void TViewer::OpenDataFile(const std::string& fileName) {
  TViewerState& s = state_;
  // Should the write-back fail, the Open does not go ahead, and the window keeps naming the
  // file that stays open with its edits.
  if (s.FileIsOpen && s.Modified) ConfirmWriteBack();
  host_.SetAppTitle(ProgramName);
  host_.SetWindowCaption(ProgramName);
  if (s.FileIsOpen) {
    try {
      CloseDataFile();
    } catch (...) {
      host_.EnableSaveBuffer(false);
      throw;
    }
    host_.EnableSaveBuffer(false);
  }

  std::unique_ptr<TDataFile> file;
  if (!fileName.empty() && fileName.size() <= MaxFileNameLength) {
    s.AccessMode = amReadWrite;
    file = TryOpen(files_, fileName, TOpenMode::ReadWrite);
    if (!file) {
      s.AccessMode = amReadOnly;
      file = TryOpen(files_, fileName, TOpenMode::ReadOnly);
    }
  }
  if (!file) {
    host_.ShowNotice(messages_[msgFileNotFound]);
    return;
  }
  s.DataFile = std::move(file);
  s.FileIsOpen = true;
  ++s.OpenCount;
  // Should a later step fail, no page of the previous file may be written into this one.
  s.FileLength = 0;
  s.TopOffset = 0;
  s.PageLength = 0;
  s.Modified = false;
  if (observer_ != nullptr) observer_->FileOpened();
  if (s.AccessMode == amReadWrite) host_.EnableSaveBuffer(true);

  const TFileOffset size = s.DataFile->Size();
  if (size < 0) {
    // No length the system could give; pages from it would be wrong.
    try {
      CloseDataFile();
    } catch (const IoError&) {
      // Nothing was read or written, and the file is closed either way.
    }
    host_.EnableSaveBuffer(false);
    host_.ShowNotice(messages_[msgFileNotFound]);
    return;
  }

  s.FileLength = size;
  s.FileName = fileName;
  s.ScrollShift = ScrollShiftFor(s.FileLength);
  host_.SetScrollMax(ScrollRangeMax(s));
  host_.SetAppTitle(FileNamePart(fileName));
  host_.SetWindowCaption(FileCaption(fileName, s.FileLength, s.AccessMode, messages_));
  LoadPage();
  host_.ShowNewFile(PageStep());
}

void TViewer::LoadPage() {
  TViewerState& s = state_;
  if (!s.FileIsOpen) return;
  s.TopOffset &= LineMask;
  if (s.TopOffset < 0) s.TopOffset = 0;
  if (s.TopOffset >= s.FileLength) {
    // An empty file has no last line; its page starts at 0 and holds nothing.
    s.TopOffset = s.FileLength > 0 ? (s.FileLength - 1) & LineMask : 0;
  }
  // Below ScrollRangeMax: the top offset lies inside the file.
  host_.SetScrollPosition(
      static_cast<std::int32_t>(static_cast<std::uint64_t>(s.TopOffset) >> s.ScrollShift));
  ++s.PageChanges;
  s.PageLength =
      static_cast<std::int32_t>(std::min<TFileOffset>(s.FileLength - s.TopOffset, s.PageCapacity));
  if (s.PageLength <= 0) return;
  try {
    s.DataFile->Seek(s.TopOffset);
    s.DataFile->ReadExact(s.PageBuffer.get(), static_cast<std::size_t>(s.PageLength));
    std::memcpy(s.PageAsRead.get(), s.PageBuffer.get(), static_cast<std::size_t>(s.PageLength));
  } catch (...) {
    // The buffer now mixes this page with the last one; writing it back would corrupt the file.
    s.PageLength = 0;
    throw;
  }
}

void TViewer::ConfirmWriteBack() {
  TViewerState& s = state_;
  s.Modified = false;
  if (!s.FileIsOpen || s.AccessMode == amReadOnly || s.PageLength < 1) {
    if (observer_ != nullptr) observer_->PageEditsDropped();
    return;
  }
  if (!host_.AskYesNo(messages_[msgSaveBuffer])) {
    // Told first, so that the page drawn after the drop shows the history as it is now.
    if (observer_ != nullptr) observer_->PageEditsDropped();
    DropEdits();
    return;
  }
  try {
    WriteBack();
    if (observer_ != nullptr) observer_->PageEditsWritten();
  } catch (...) {
    // The edits never reached the file: the next move, open or quit must offer them again
    // rather than drop them without a word.
    s.Modified = true;
    throw;
  }
}

void TViewer::DropEdits() {
  TViewerState& s = state_;
  // Left in the page, dropped edits would still show, and the next write-back of any edit in
  // the page would write them too. The view may not move after this, so it is shown here.
  std::memcpy(s.PageBuffer.get(), s.PageAsRead.get(), static_cast<std::size_t>(s.PageLength));
  ++s.PageChanges;
  host_.RenderPage();
}

void TViewer::WritePage() {
  TViewerState& s = state_;
  if (!s.FileIsOpen || s.AccessMode == amReadOnly || s.PageLength < 1) return;
  WriteBack();
  s.Modified = false;
  if (observer_ != nullptr) observer_->PageEditsWritten();
}

void TViewer::WriteBack() {
  TViewerState& s = state_;
  const std::vector<TByteRun> runs =
      ChangedRuns(s.PageAsRead.get(), s.PageBuffer.get(), s.PageLength);
  // Bytes the user did not change are left to the file: another program may have written
  // them since the page was read.
  if (runs.empty()) return;
  WriteRuns(s.TopOffset, s.PageLength, s.PageBuffer.get(), runs);
  // Only now are the runs written: after a failed sync every one of them stays pending, and the
  // next write-back writes and syncs them again.
  for (const TByteRun& run : runs) {
    std::memcpy(s.PageAsRead.get() + run.Start, s.PageBuffer.get() + run.Start,
                static_cast<std::size_t>(run.Length));
  }
}

void TViewer::WriteRuns(TFileOffset base, TFileOffset length, const std::uint8_t* bytes,
                        const std::vector<TByteRun>& runs) {
  TViewerState& s = state_;
  // Should another program have cut the file below these bytes, writing them would lengthen the
  // file again, with our bytes where the file had ended.
  if (base + length > s.DataFile->Size()) {
    throw IoError(MakeErrorCode(TFileLayerError::FileShortened), "Cannot write the page back");
  }
  // A file renamed over or deleted since it was opened would take the bytes into the void.
  s.DataFile->CheckSameFile();
  ++s.WriteBacks;
  // Open for writing only while it writes: the system will not start a program that anyone
  // holds open for writing.
  s.DataFile->OpenForWriting();
  try {
    for (const TByteRun& run : runs) {
      s.DataFile->Seek(base + run.Start);
      s.DataFile->WriteExact(bytes + run.Start, static_cast<std::size_t>(run.Length));
    }
    // No error shown means the bytes are on the disk.
    s.DataFile->Sync();
    s.DataFile->CloseForWriting();
  } catch (...) {
    try {
      s.DataFile->CloseForWriting();
    } catch (const IoError&) {
      // The first failure is the one to report; closed for writing either way.
    }
    throw;
  }
}

std::int32_t TViewer::RewriteBytes(TFileOffset offset, std::int32_t count,
                                   const std::function<void(std::uint8_t*)>& change) {
  TViewerState& s = state_;
  if (!s.FileIsOpen || s.AccessMode == amReadOnly || count <= 0 || offset < 0 ||
      offset + count > s.FileLength) {
    return 0;
  }
  std::vector<std::uint8_t> read(static_cast<std::size_t>(count));
  s.DataFile->Seek(offset);
  s.DataFile->ReadExact(read.data(), read.size());
  std::vector<std::uint8_t> changed = read;
  change(changed.data());
  const std::vector<TByteRun> runs = ChangedRuns(read.data(), changed.data(), count);
  if (runs.empty()) return 0;
  WriteRuns(offset, count, changed.data(), runs);
  // The page follows the file where it holds no edit of its own: a pending edit there is the
  // user's later word and is written over these bytes at the next write-back.
  const TFileOffset from = std::max(offset, s.TopOffset);
  const TFileOffset to = std::min<TFileOffset>(offset + count, s.TopOffset + s.PageLength);
  std::int32_t written = 0;
  for (const TByteRun& run : runs) written += static_cast<std::int32_t>(run.Length);
  bool shown = false;
  for (TFileOffset at = from; at < to; ++at) {
    const auto page = static_cast<std::size_t>(at - s.TopOffset);
    const auto here = static_cast<std::size_t>(at - offset);
    if (read[here] == changed[here]) continue;
    if (s.PageBuffer[page] == s.PageAsRead[page]) s.PageBuffer[page] = changed[here];
    s.PageAsRead[page] = changed[here];
    shown = true;
  }
  if (shown) ++s.PageChanges;
  return written;
}

void TViewer::CloseDataFile() {
  TViewerState& s = state_;
  // Forgotten before the close: after a failed close the descriptor is gone all the same, and
  // a page window over it would only fail every later read.
  std::unique_ptr<TDataFile> file = std::move(s.DataFile);
  s.FileIsOpen = false;
  s.FileName.clear();
  file->Close();
}

void TViewer::ReleaseViewerState() {
  TViewerState& s = state_;
  // No operation may use the state after this; after a failed close the buffers stay.
  if (s.FileIsOpen) CloseDataFile();
  s.PatternBuffer.reset();
  s.PageBuffer.reset();
  s.PageAsRead.reset();
}

void TViewer::OfferPendingEdits() {
  if (state_.FileIsOpen && state_.Modified) ConfirmWriteBack();
}

void TViewer::MoveViewTo(TFileOffset offset) {
  state_.TopOffset = offset;
  LoadPage();
}

bool TViewer::Scroll(TScrollCode code, std::int32_t scrollPos) {
  if (!state_.FileIsOpen || code == scEndScroll) return false;
  OfferPendingEdits();
  const auto target =
      ScrollTarget(code, state_.TopOffset, state_.ViewSize, scrollPos, state_.ScrollShift);
  // Compared before the page load normalises it: a line up at offset 0 reads the page again.
  if (!target || *target == state_.TopOffset) return false;
  MoveViewTo(*target);
  return true;
}

std::optional<std::int32_t> TViewer::MoveViewToAddress(TFileOffset address) {
  // A negative address would put the page index before the page buffer.
  if (address < 0 || address >= state_.FileLength) return std::nullopt;
  MoveViewTo(address);
  // The page starts at the address's line: below 16.
  return static_cast<std::int32_t>(address - state_.TopOffset);
}

bool TViewer::IsPageIndex(std::int32_t index) const {
  return state_.PageBuffer != nullptr && index >= 0 && index < state_.PageCapacity;
}

TFileOffset TViewer::OffsetOfIndex(std::int32_t index) const {
  return AddOffset(state_.TopOffset, index);
}

std::string TViewer::PageText(TTextKind kind, std::int32_t index, std::int32_t count) const {
  if (!IsPageIndex(index)) return std::string();
  return BytesToTyped(kind, state_.PageBuffer.get() + index,
                      std::min(count, state_.PageCapacity - index));
}

void TViewer::StoreTyped(TTextKind kind, std::int32_t index, const std::string& offered,
                         const std::string& typed) {
  if (!IsPageIndex(index)) return;
  std::uint8_t* const dest = state_.PageBuffer.get() + index;
  const std::int32_t room = state_.PageCapacity - index;
  state_.Modified = true;
  ++state_.PageChanges;
  // Only the file's page is told: bytes past PageLength never reach the file.
  const std::int32_t told = observer_ != nullptr ? std::max(state_.PageLength - index, 0) : 0;
  const std::vector<std::uint8_t> before(dest, dest + told);
  // Hex text round-trips every byte exactly; only characters can stand for several bytes.
  if (kind == TTextKind::Hex) {
    TypedToBytes(kind, typed, dest, room);
  } else {
    const std::size_t count = std::min(typed.size(), static_cast<std::size_t>(room));
    for (std::size_t i = 0; i < count; ++i) {
      if (i < offered.size() && typed[i] == offered[i]) continue;
      TypedToBytes(kind, std::string_view(typed).substr(i, 1), dest + i, 1);
    }
  }
  if (told > 0) observer_->PageEdited(OffsetOfIndex(index), before.data(), dest, told);
}

std::int32_t TViewer::StoreBytes(std::int32_t index, const std::uint8_t* bytes,
                                 std::int32_t count) {
  if (index < 0 || index >= state_.PageLength || count <= 0) return 0;
  const std::int32_t stored = std::min(count, state_.PageLength - index);
  std::memcpy(state_.PageBuffer.get() + index, bytes, static_cast<std::size_t>(stored));
  state_.Modified = true;
  ++state_.PageChanges;
  return stored;
}

std::int32_t TViewer::ReadBytes(TFileOffset offset, std::int32_t count, std::uint8_t* dest) {
  const TViewerState& s = state_;
  if (!s.FileIsOpen || offset < 0 || offset >= s.FileLength || count <= 0) return 0;
  const TFileOffset end = std::min<TFileOffset>(offset + count, s.FileLength);
  const TFileOffset pageStart = s.TopOffset;
  const TFileOffset pageEnd = pageStart + std::max(s.PageLength, 0);
  // The file's part before the page, the page's own bytes, the file's part after it.
  const auto readFile = [&](TFileOffset from, TFileOffset to) {
    if (from >= to) return;
    s.DataFile->Seek(from);
    s.DataFile->ReadExact(dest + (from - offset), static_cast<std::size_t>(to - from));
  };
  if (pageEnd <= offset || pageStart >= end) {
    readFile(offset, end);
  } else {
    readFile(offset, pageStart);
    const TFileOffset from = std::max<TFileOffset>(offset, pageStart);
    const TFileOffset to = std::min(end, pageEnd);
    std::memcpy(dest + (from - offset), s.PageBuffer.get() + (from - pageStart),
                static_cast<std::size_t>(to - from));
    readFile(pageEnd, end);
  }
  return static_cast<std::int32_t>(end - offset);
}

void TViewer::ReadAsWritten(std::int32_t index, std::int32_t count, std::uint8_t* dest) {
  const TViewerState& s = state_;
  if (index < 0 || count <= 0 || index + std::int64_t{count} > s.PageLength) return;
  s.DataFile->Seek(s.TopOffset + index);
  s.DataFile->ReadExact(dest, static_cast<std::size_t>(count));
  const std::uint8_t* const page = s.PageBuffer.get() + index;
  const std::uint8_t* const read = s.PageAsRead.get() + index;
  for (std::int32_t i = 0; i < count; ++i) {
    if (page[i] != read[i]) dest[i] = page[i];
  }
}

std::string TViewer::PatternText(TTextKind kind) const {
  if (state_.PatternBuffer == nullptr) return std::string();
  if (kind == TTextKind::Hex && !state_.PatternForm.Empty()) {
    return BytePatternToHex(state_.PatternForm);
  }
  return BytesToTyped(kind, state_.PatternBuffer.get(), state_.PatternLength);
}

void TViewer::SetPattern(TTextKind kind, const std::string& typed) {
  if (state_.PatternBuffer == nullptr) return;
  state_.EveryMatchMarked = false;
  if (kind == TTextKind::Hex) {
    SetBytePattern(HexToBytePattern(typed, state_.PatternCapacity));
    return;
  }
  state_.PatternForm = TBytePattern();
  state_.PatternLength =
      TypedToBytes(kind, typed, state_.PatternBuffer.get(), state_.PatternCapacity);
}

void TViewer::SetBytePattern(const TBytePattern& pattern) {
  if (state_.PatternBuffer == nullptr) return;
  state_.EveryMatchMarked = false;
  state_.PatternForm = TBytePattern();
  state_.PatternLength = 0;
  if (pattern.Length() > state_.PatternCapacity) return;
  std::copy(pattern.Shown().begin(), pattern.Shown().end(), state_.PatternBuffer.get());
  state_.PatternLength = static_cast<std::int32_t>(pattern.Length());  // at most the capacity
  if (!pattern.IsExact()) state_.PatternForm = pattern;
}

TBytePattern TViewer::BytePattern() const {
  if (!state_.PatternForm.Empty()) return state_.PatternForm;
  if (state_.PatternBuffer == nullptr) return TBytePattern();
  return TBytePattern(std::vector<std::uint8_t>(state_.PatternBuffer.get(),
                                                state_.PatternBuffer.get() + state_.PatternLength));
}

bool TViewer::CanSearch() const {
  return state_.FileIsOpen && state_.PatternLength >= 1;
}

void TViewer::MarkMatch(TFileOffset offset, TFileOffset length) {
  state_.Match = TMatchMark{offset, length, state_.PageChanges};
}

std::optional<TByteRun> TViewer::MarkedRun() const {
  const std::optional<TMatchMark>& match = state_.Match;
  // A page load or an edit since the match was marked: the bytes under the mark are others now.
  if (!state_.FileIsOpen || !match || match->PageChanges != state_.PageChanges) {
    return std::nullopt;
  }
  // A match far from the page stays outside it; its length is a pattern's.
  return TByteRun{ClampToInt32(match->Offset - state_.TopOffset), ClampToInt32(match->Length)};
}

void TViewer::SetViewSize(std::int32_t viewSize) {
  state_.ViewSize = viewSize;
}

std::int16_t TViewer::PageStep() const {
  return PageStepFor(state_.ViewSize, state_.ScrollShift);
}

}  // namespace quib
