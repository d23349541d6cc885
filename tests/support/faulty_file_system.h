// A file layer over the real one that can fail any step: the Nth call of an operation from now
// throws IoError with a chosen code, or every call of it does. It also counts and logs calls.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/file/data_file.h"

namespace quib::test {

enum class TFileOp {
  OpenReadWrite,
  OpenReadOnly,
  Size,
  Seek,
  Read,
  Write,
  Sync,
  CheckSameFile,
  OpenForWriting,
  CloseForWriting,
  Close,
  ReadCachedAt,
  Exists,
  WorkingDirectory,
  ExecutablePath,
};
inline constexpr int FileOpCount = 15;
const char* FileOpName(TFileOp op);

class FaultyFileSystem : public TFileSystem {
 public:
  explicit FaultyFileSystem(TFileSystem& real = PosixFileSystem()) : real_(real) {}

  // The nth call (1 = the next one) of `op` throws IoError with `code` and does nothing else,
  // except where the real layer's contract says what is true after a throw: a failed Close or
  // CloseForWriting still closes.
  void FailNth(TFileOp op, int nth, std::error_code code);
  // The nth call of Read, ReadCachedAt or Write transfers its first `done` bytes (all when it asks
  // fewer), then throws IoError with `code`: a short transfer, e.g. with TFileLayerError::DiskFull.
  // For any other op the same as FailNth.
  void FailNthAfter(TFileOp op, int nth, std::size_t done, std::error_code code);
  // Every call of `op` from now throws IoError with `code`.
  void FailAlways(TFileOp op, std::error_code code);
  // Opening for reading and writing is refused with EACCES, as for a read-only file.
  void RefuseWriteOpen() {
    FailAlways(TFileOp::OpenReadWrite, std::make_error_code(std::errc::permission_denied));
  }
  // Calls of `op` so far, failed ones included.
  [[nodiscard]] int Count(TFileOp op) const { return counts_[static_cast<std::size_t>(op)]; }
  // Every call as "Op" or "Op(argument)", e.g. "Seek(4096)", "Read(16)", "ReadCachedAt(4096,16)",
  // "Sync", in order. Calls of ReadCachedAt may come from other threads.
  std::vector<std::string> Log;

  std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) override;
  // A failure of these is their contract's: no such file, no directory, no path.
  bool Exists(const std::string& name) override;
  std::string WorkingDirectory() override;
  std::string ExecutablePath() override;

  // A fault that lets part of a transfer through before it fires.
  struct PartialFault {
    std::size_t done;
    std::error_code code;
  };
  // Called by the files it opened: counts and logs the call, throws when a fault is due, and
  // returns the fault instead when it lets part of the call through first.
  std::optional<PartialFault> Enter(TFileOp op, const std::string& argument);

 private:
  struct Fault {
    int dueAt = 0;  // call count at which it fires; 0 = none
    bool always = false;
    std::error_code code;
    std::optional<std::size_t> done;  // bytes let through first
  };
  TFileSystem& real_;
  std::mutex mutex_;  // ReadCachedAt may be called from several threads at once
  std::array<int, FileOpCount> counts_{};
  std::array<Fault, FileOpCount> faults_{};
};

}  // namespace quib::test
