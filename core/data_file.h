// The file layer: every open, size, seek, read, write, sync, identity check and close of a data
// file goes through here, so tests can replace it and fail any step with any error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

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

// An I/O error of the file layer: the system's error code (errno) or one of TFileLayerError.
// what() is "<context>: <the code's message>", without a final full stop.
class IoError : public std::system_error {
 public:
  IoError(std::error_code code, const std::string& context) : std::system_error(code, context) {}
  // The errno value, or the TFileLayerError value for the layer's own codes.
  int Code() const { return code().value(); }
};

enum class TOpenMode { ReadWrite, ReadOnly };

// An open data file: unbuffered, positioned, exact transfers. Every failure throws IoError.
class TDataFile {
 public:
  virtual ~TDataFile() = default;
  // The file's size in bytes; a block device's is the device's length.
  virtual std::int64_t Size() = 0;
  // Positions the file at `offset` bytes from its start.
  virtual void Seek(std::int64_t offset) = 0;
  // Reads exactly `count` bytes at the position; fewer is TFileLayerError::ReadBeyondEnd.
  virtual void ReadExact(void* dest, std::size_t count) = 0;
  // Reads exactly `count` bytes at `offset` if the system holds them in memory, leaving the
  // position where it was; false, with `dest` holding anything, when it would have to wait for
  // the storage (where it cannot tell, it waits). Fewer bytes than asked is
  // TFileLayerError::ReadBeyondEnd. May run on other threads beside Seek, ReadExact and itself.
  virtual bool ReadCachedAt(std::int64_t offset, void* dest, std::size_t count) = 0;
  // Writes exactly `count` bytes at the position; fewer is TFileLayerError::DiskFull.
  virtual void WriteExact(const void* src, std::size_t count) = 0;
  // Returns once the bytes written so far are on the storage (fdatasync); throws IoError with
  // the system's code when they may not be.
  virtual void Sync() = 0;
  // Throws IoError with TFileLayerError::FileReplaced when the name the file was opened with is
  // gone or names another file now, with the system's code when that cannot be checked.
  virtual void CheckSameFile() = 0;
  // Closes the file. Throws IoError when the system reports a failure.
  virtual void Close() = 0;
  // Tells the system that the file is about to be read in order, so that it reads further
  // ahead. A hint only: what is read stays the same; never throws.
  virtual void AdviseSequential() = 0;
};

// Opens existing files; never creates, truncates or locks them.
class TFileSystem {
 public:
  virtual ~TFileSystem() = default;
  // Opens the existing file `name` without ever waiting; throws IoError when it cannot: EISDIR
  // for a directory, TFileLayerError::NotFileOrDevice for a FIFO or a character device (the
  // system refuses a socket with ENXIO itself).
  virtual std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) = 0;
};

// The real file layer on POSIX calls.
TFileSystem& PosixFileSystem();

}  // namespace quib
