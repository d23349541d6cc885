#include "core/viewer_state.h"

#include <algorithm>
#include <limits>

#include "core/file_name.h"
#include "core/program.h"

namespace quib {

namespace {

constexpr std::int32_t LineMask = ~std::int32_t{15};

// Opens `name` in `mode`, or gives nothing; a failed attempt is not reported.
std::unique_ptr<TDataFile> TryOpen(TFileSystem& files, const std::string& name, TOpenMode mode) {
  try {
    return files.Open(name, mode);
  } catch (const IoError&) {
    return nullptr;
  }
}

}  // namespace

std::int32_t ScrollShiftFor(std::int32_t fileLength) {
  std::int32_t shift = 4;
  std::uint32_t v = static_cast<std::uint32_t>(fileLength) >> 4;
  while (v >= 32767) {
    ++shift;
    v >>= 1;
  }
  return shift;
}

std::string FileCaption(const std::string& fileName, std::int32_t fileLength,
                        TAccessMode accessMode, const TMessages& messages) {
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
  State = TViewerState{};
  State.PageCapacity = DefaultPageCapacity;
  State.PageBuffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(State.PageCapacity));
  State.PatternCapacity = DefaultPatternCapacity;
  State.PatternBuffer =
      std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(State.PatternCapacity));
}

void TViewer::OpenDataFile(const std::string& fileName) {
  TViewerState& s = State;
  host_.SetAppTitle(ProgramName);
  host_.SetWindowCaption(ProgramName);

  if (s.FileIsOpen) {
    if (s.Modified) ConfirmWriteBack();
    s.DataFile->Close();
    s.DataFile.reset();
    s.FileIsOpen = false;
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
  // Should a later step fail, no page of the previous file may be written into this one.
  s.FileLength = 0;
  s.TopOffset = 0;
  s.PageLength = 0;
  s.Modified = false;
  if (s.AccessMode == amReadWrite) host_.EnableSaveBuffer(true);

  const std::int64_t size = s.DataFile->Size();
  if (size > std::numeric_limits<std::int32_t>::max()) {
    // Offsets are 32-bit; such a file would show a wrong length and wrong pages.
    try {
      s.DataFile->Close();
    } catch (const IoError&) {
      // Nothing was read or written; the descriptor is gone either way.
    }
    s.DataFile.reset();
    s.FileIsOpen = false;
    host_.EnableSaveBuffer(false);
    host_.ShowNotice(messages_[msgFileNotFound]);
    return;
  }

  s.FileLength = static_cast<std::int32_t>(size);
  s.ScrollShift = ScrollShiftFor(s.FileLength);
  host_.SetScrollMax(
      static_cast<std::int32_t>(static_cast<std::uint32_t>(s.FileLength) >> s.ScrollShift) + 1);
  host_.SetAppTitle(FileNamePart(fileName));
  host_.SetWindowCaption(FileCaption(fileName, s.FileLength, s.AccessMode, messages_));
  LoadPage();
  host_.Relayout();
}

void TViewer::LoadPage() {
  TViewerState& s = State;
  if (!s.FileIsOpen) return;
  s.TopOffset &= LineMask;
  if (s.TopOffset < 0) s.TopOffset = 0;
  if (s.TopOffset >= s.FileLength) {
    // An empty file has no last line; its page starts at 0 and holds nothing.
    s.TopOffset = s.FileLength > 0 ? (s.FileLength - 1) & LineMask : 0;
  }
  host_.SetScrollPosition(
      static_cast<std::int32_t>(static_cast<std::uint32_t>(s.TopOffset) >> s.ScrollShift));
  s.PageLength = std::min(s.FileLength - s.TopOffset, s.PageCapacity);
  if (s.PageLength <= 0) return;
  try {
    s.DataFile->Seek(s.TopOffset);
    s.DataFile->ReadExact(s.PageBuffer.get(), static_cast<std::size_t>(s.PageLength));
  } catch (...) {
    // The buffer now mixes this page with the last one; writing it back would corrupt the file.
    s.PageLength = 0;
    throw;
  }
}

void TViewer::ConfirmWriteBack() {
  TViewerState& s = State;
  s.Modified = false;
  if (!s.FileIsOpen || s.AccessMode == amReadOnly || s.PageLength < 1) return;
  if (!host_.AskYesNo(messages_[msgSaveBuffer])) return;
  WriteBack();
}

void TViewer::WritePage() {
  TViewerState& s = State;
  if (!s.FileIsOpen || s.AccessMode == amReadOnly || s.PageLength < 1) return;
  WriteBack();
  s.Modified = false;
}

void TViewer::WriteBack() {
  TViewerState& s = State;
  // Should another program have cut the file below the page, writing it would lengthen the file
  // again, with the page's bytes where the file had ended.
  if (std::int64_t{s.TopOffset} + s.PageLength > s.DataFile->Size()) {
    throw IoError(MakeErrorCode(TFileLayerError::FileShortened), "Cannot write the page back");
  }
  s.DataFile->Seek(s.TopOffset);
  s.DataFile->WriteExact(s.PageBuffer.get(), static_cast<std::size_t>(s.PageLength));
}

void TViewer::ReleaseViewerState() {
  TViewerState& s = State;
  if (s.FileIsOpen) {
    s.DataFile->Close();
    s.DataFile.reset();
    // Nothing may use the state any more; an open flag without a file would only invite that.
    s.FileIsOpen = false;
  }
  s.PatternBuffer.reset();
  s.PageBuffer.reset();
}

}  // namespace quib
