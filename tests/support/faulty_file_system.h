// A file layer over the real one that can fail any step: the Nth call of an operation from now
// throws IoError with a chosen code, or every call of it does. It also counts and logs calls.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/data_file.h"

namespace quib::test {

enum class TFileOp { OpenReadWrite, OpenReadOnly, Size, Seek, Read, Write, Close };
inline constexpr int FileOpCount = 7;
const char* FileOpName(TFileOp op);

class FaultyFileSystem : public TFileSystem {
 public:
  explicit FaultyFileSystem(TFileSystem& real = PosixFileSystem()) : real_(real) {}

  // The nth call (1 = the next one) of `op` throws IoError with `code` and does nothing else.
  void FailNth(TFileOp op, int nth, std::error_code code);
  // Every call of `op` from now throws IoError with `code`.
  void FailAlways(TFileOp op, std::error_code code);
  // Opening for reading and writing is refused with EACCES, as for a read-only file.
  void RefuseWriteOpen() {
    FailAlways(TFileOp::OpenReadWrite, std::make_error_code(std::errc::permission_denied));
  }
  // Calls of `op` so far, failed ones included.
  int Count(TFileOp op) const { return counts_[static_cast<std::size_t>(op)]; }
  // Every call as "Op" or "Op(argument)", e.g. "Seek(4096)", "Read(16)", in order.
  std::vector<std::string> Log;

  std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) override;

  // Called by the files it opened: counts the call and throws when a fault is due.
  void Enter(TFileOp op, const std::string& argument);

 private:
  struct Fault {
    int dueAt = 0;  // call count at which it fires; 0 = none
    bool always = false;
    std::error_code code;
  };
  TFileSystem& real_;
  std::array<int, FileOpCount> counts_{};
  std::array<Fault, FileOpCount> faults_{};
};

}  // namespace quib::test
