// The document state: the fields that describe the open file, its page and the search pattern.
// Readers that need only these fields include this header, not the page window's operations,
// the file layer or the host port.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/text/byte_pattern.h"

#include "core/file/file_offset.h"
#include "core/page/page_diff.h"

namespace quib {

class TDataFile;

enum TAccessMode { amReadWrite, amReadOnly };

// The run of a found match that the dump marks, in file bytes.
struct TMatchMark {
  TFileOffset Offset = 0;  // in the file
  TFileOffset Length = 0;  // in bytes
  // PageChanges when the match was marked: the mark lasts while the page is still that one.
  std::uint64_t PageChanges = 0;
};

struct TViewerState {
  // Defined where TDataFile is complete, so that this header needs only its name.
  TViewerState();
  ~TViewerState();
  TViewerState(TViewerState&&) noexcept;
  TViewerState& operator=(TViewerState&&) noexcept;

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
  TFileOffset TopOffset = 0;   // file offset of PageBuffer[0]
  TFileOffset FileLength = 0;  // taken once, at open
  std::string FileName;        // as it was opened, while FileIsOpen
  std::unique_ptr<std::uint8_t[]> PatternBuffer;
  // The page as the file held it when it was read or last written back: a write-back writes
  // only the bytes that differ from it. PageCapacity bytes once created.
  std::unique_ptr<std::uint8_t[]> PageAsRead;
  // Page loads and edits so far: a found match stays marked only while the page is still the
  // one it was found in.
  std::uint64_t PageChanges = 0;
  // The match the last search found, if one was found; see TViewer::MarkedRun.
  std::optional<TMatchMark> Match;
  // Write-backs begun so far: bytes read from the file before one may no longer be its bytes.
  std::uint64_t WriteBacks = 0;
  // Bytes written straight to the file, not through the page (TViewer::RewriteBytes), since the
  // file opened: how many such writes, and one run from the lowest byte to the highest.
  std::uint64_t StraightWrites = 0;
  TByteRun StraightWritten;
  std::int32_t PatternLength = 0;
  std::int32_t PatternCapacity = 0;
  // The pattern when a byte of it stands for several (a wildcard, a letter in either case); empty
  // when it is the PatternLength bytes of PatternBuffer exactly, which then hold its shown bytes.
  TBytePattern PatternForm;
  // Every match of the pattern in the view is marked: set by a search, cleared by a new pattern
  // and by Escape.
  bool EveryMatchMarked = false;
  TAccessMode AccessMode = amReadWrite;  // meaningful only while FileIsOpen
};

}  // namespace quib
