// The file layer: every open, size, seek, read, open for writing, write, sync, identity check and
// close of a data file goes through here, so tests can replace it and fail any step with any
// error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/file/file_offset.h"

namespace quib {

// Codes of our own, for what the system does not report as an error.
enum class TFileLayerError : int {
  ReadBeyondEnd = 1,    // a read delivered fewer bytes than asked
  DiskFull = 2,         // a write wrote fewer bytes than asked
  FileShortened = 3,    // another program cut the file below the page about to be written back
  FileReplaced = 4,     // the name the file was opened with is gone or names another file now
  NotFileOrDevice = 5,  // opened, but neither a regular file nor a block device
};
const std::error_category& FileLayerCategory();
std::error_code MakeErrorCode(TFileLayerError e);

// The step of the file layer that failed, and what the window and the command line say of it.
enum class TFileStep : int {
  Open,            // TFileSystem::Open
  Size,            // TDataFile::Size
  Seek,            // TDataFile::Seek
  Read,            // ReadExact, ReadCachedAt
  OpenForWriting,  // TDataFile::OpenForWriting
  Write,           // TDataFile::WriteExact
  Sync,            // TDataFile::Sync
  CheckSameFile,   // TDataFile::CheckSameFile
  Close,           // CloseForWriting, Close
  WriteBack,       // a page about to be written back no longer fits in the file
  Unnamed,         // a layer that gave its own context instead (a test's)
};
inline constexpr int FileStepCount = static_cast<int>(TFileStep::Unnamed) + 1;

// What failed, as the user reads it: "Cannot read the file"; empty for TFileStep::Unnamed. The
// fixed-text table shows these.
constexpr const char* FileStepText(TFileStep step) {
  switch (step) {
    case TFileStep::Open:
      return "Cannot open the file";
    case TFileStep::Size:
      return "Cannot take the file's size";
    case TFileStep::Seek:
      return "Cannot seek in the file";
    case TFileStep::Read:
      return "Cannot read the file";
    case TFileStep::OpenForWriting:
      return "Cannot open the file for writing";
    // The bytes did not reach the storage, or would have gone to another file: to the user
    // each is a write that failed.
    case TFileStep::Write:
    case TFileStep::Sync:
    case TFileStep::CheckSameFile:
      return "Cannot write the file";
    case TFileStep::Close:
      return "Cannot close the file";
    case TFileStep::WriteBack:
      return "Cannot write the page back";
    case TFileStep::Unnamed:
      break;
  }
  return "";
}

// An I/O error of the file layer: the step that failed and the system's error code (errno) or
// one of TFileLayerError. what() is "<context>: <the code's message>", without a final full stop.
class IoError : public std::system_error {
 public:
  // The context is FileStepText(step).
  IoError(std::error_code code, TFileStep step)
      : std::system_error(code, FileStepText(step)), step_(step) {}
  // A context of the caller's own; the step is TFileStep::Unnamed.
  IoError(std::error_code code, const std::string& context) : std::system_error(code, context) {}
  // The errno value, or the TFileLayerError value for the layer's own codes.
  [[nodiscard]] int Code() const { return code().value(); }
  [[nodiscard]] TFileStep Step() const { return step_; }

 private:
  TFileStep step_ = TFileStep::Unnamed;
};

enum class TOpenMode { ReadWrite, ReadOnly };

// A run of a file's bytes as its file system keeps them: data, or a hole, which reads as zeros
// and takes no storage. It ends before `End`.
struct TExtent {
  bool Hole = false;
  TFileOffset End = 0;
};

// An open data file: unbuffered, positioned, exact transfers. Every failure throws IoError; each
// operation says what is true after it threw. Between write-backs the file is held open for
// reading only, so that the system never sees a writer of it while it is only shown (a program
// that is shown can still be started).
class TDataFile {
 public:
  TDataFile() = default;
  TDataFile(const TDataFile&) = delete;  // not copied through the interface
  TDataFile& operator=(const TDataFile&) = delete;
  virtual ~TDataFile() = default;
  // The file's size in bytes; a block device's is the device's length. After a throw: nothing
  // changed.
  virtual TFileOffset Size() = 0;
  // Positions the file at `offset` bytes from its start. After a throw: the position is the
  // one before.
  virtual void Seek(TFileOffset offset) = 0;
  // Reads exactly `count` bytes at the position; fewer is TFileLayerError::ReadBeyondEnd.
  // After a throw: `dest` and the position hold anything.
  virtual void ReadExact(void* dest, std::size_t count) = 0;
  // Reads exactly `count` bytes at `offset` if the system holds them in memory, leaving the
  // position where it was; false, with `dest` holding anything, when it would have to wait for
  // the storage (where it cannot tell, it waits). Fewer bytes than asked is
  // TFileLayerError::ReadBeyondEnd. May run on other threads beside Seek, ReadExact and itself.
  virtual bool ReadCachedAt(TFileOffset offset, void* dest, std::size_t count) = 0;
  // Opens the file for writing until CloseForWriting: the very file that is open, whatever its
  // name is now, without ever waiting. Nothing when it is open for writing already. Throws
  // EBADF for a file opened read-only, or the system's code: ETXTBSY while it runs as a
  // program, EACCES or EROFS when its permissions or its mount changed. After a throw: open
  // for reading only, as before.
  virtual void OpenForWriting() = 0;
  // Writes exactly `count` bytes at the position, while open for writing (EBADF otherwise);
  // fewer is TFileLayerError::DiskFull. After a throw: any part of the bytes may have been
  // written, and the position holds anything.
  virtual void WriteExact(const void* src, std::size_t count) = 0;
  // Returns once the bytes written so far are on the storage (fdatasync). After a throw: they
  // may or may not be; only writing them again and a Sync that returns makes sure.
  virtual void Sync() = 0;
  // Closes what OpenForWriting opened; nothing when it is not open. After a throw (the system
  // reported a failure, and the bytes may not be on the storage): open for reading only all
  // the same.
  virtual void CloseForWriting() = 0;
  // Throws IoError with TFileLayerError::FileReplaced when the file has no name left (deleted)
  // or the name it was opened with names another file now, with the system's code when that
  // cannot be checked. A file that was only moved, or whose directory was, is still the same
  // file. After a throw: nothing changed.
  virtual void CheckSameFile() = 0;
  // Closes the file, also when it is open for writing. After a throw (the system reported a
  // failure) it is closed all the same: every descriptor is released, every later call that
  // reaches the file (size, seek, read, open for writing, write, sync, check) throws EBADF, and
  // the closing calls do nothing.
  virtual void Close() = 0;
  // Tells the system that the file is about to be read in order, so that it reads further
  // ahead. A hint only: what is read stays the same; never throws.
  virtual void AdviseSequential() = 0;
  // Tells the system that the `count` bytes at `offset` are about to be read, so that it starts
  // fetching them from the storage now. A hint only: what is read stays the same; never throws.
  // A layer with no such hint to give need not override it.
  virtual void AdviseWillNeed(TFileOffset /*offset*/, TFileOffset /*count*/) {}
  // The run of data or hole that byte `offset` of the file lies in, from `offset` to its end,
  // as the file system tells (SEEK_DATA, SEEK_HOLE); nothing where it cannot tell (a file
  // system that keeps no holes answers with all data, a block device too) or for an offset
  // outside the file. The position is left anywhere; never throws. A layer that cannot tell
  // need not override it: nothing, and every byte is read.
  virtual std::optional<TExtent> ExtentAt(TFileOffset /*offset*/) { return std::nullopt; }
};

// Opens existing files; never creates, truncates or locks them.
class TFileSystem {
 public:
  TFileSystem() = default;
  TFileSystem(const TFileSystem&) = delete;  // not copied through the interface
  TFileSystem& operator=(const TFileSystem&) = delete;
  virtual ~TFileSystem() = default;
  // Opens the existing file `name` without ever waiting; throws IoError when it cannot: EISDIR
  // for a directory, TFileLayerError::NotFileOrDevice for a FIFO or a character device (the
  // system refuses a socket with ENXIO itself). ReadWrite opens only what the system lets us
  // open for writing now (EROFS for a read-only block device), then holds it for reading until
  // OpenForWriting. After a throw: nothing is open.
  virtual std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) = 0;
  // The calls beside the data file's; by default the system's own, so that a layer that only
  // changes the data file needs no overrides.
  // True when `name` names something that exists (a dangling link does not); never throws.
  virtual bool Exists(const std::string& name);
  // The working directory; empty when it cannot be read. Never throws.
  virtual std::string WorkingDirectory();
  // The running executable's full path (from /proc/self/exe); empty when it cannot be read.
  // Never throws.
  virtual std::string ExecutablePath();
};

// The real file layer on POSIX calls.
TFileSystem& PosixFileSystem();

}  // namespace quib
