// The document state and the page window over the open file: one page of at most 4096 bytes
// is read at the top offset, edited in memory and written back over the same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/data_file.h"
#include "core/messages.h"
#include "core/viewer_host.h"

namespace quib {

enum TAccessMode { amReadWrite, amReadOnly };

inline constexpr std::int32_t DefaultPageCapacity = 4096;
inline constexpr std::int32_t DefaultPatternCapacity = 4096;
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
  std::int32_t TopOffset = 0;   // file offset of PageBuffer[0]
  std::int32_t FileLength = 0;  // taken once, at open
  std::unique_ptr<std::uint8_t[]> PatternBuffer;
  std::int32_t PatternLength = 0;
  std::int32_t PatternCapacity = 0;
  TAccessMode AccessMode = amReadWrite;  // meaningful only while FileIsOpen
};

// The operations on the one document state. They reach the window only through ViewerHost;
// file failures pass out as IoError, after the steps before them have taken effect.
class TViewer {
 public:
  TViewer(ViewerHost& host, const TMessages& messages, TFileSystem& files = PosixFileSystem());

  TViewerState State;

  // Clears every field and acquires the page and pattern buffers.
  void InitViewerState();
  // Offers to write back and closes the previous file, then opens `fileName` read-write or else
  // read-only; shows msgFileNotFound when neither works (or the file is 2 GiB or larger).
  void OpenDataFile(const std::string& fileName);
  // Aligns TopOffset down to 16, clamps it into the file, moves the thumb and reads the page;
  // when the read fails the page is left empty (PageLength 0), so nothing stale is written back.
  void LoadPage();
  // Clears Modified, then (read-write, non-empty page) asks msgSaveBuffer and writes unless No.
  // Like WritePage, it refuses (TFileLayerError::FileShortened) to lengthen a file that another
  // program has cut below the page.
  void ConfirmWriteBack();
  // Writes the page without a question (read-write, non-empty page); clears Modified after.
  void WritePage();
  // Closes the file without a question and releases both buffers.
  void ReleaseViewerState();

  ViewerHost& Host() { return host_; }
  const TMessages& Messages() const { return messages_; }

 private:
  // Writes the page over the bytes it came from; refuses when the file has become shorter.
  void WriteBack();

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
