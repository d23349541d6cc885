/*
 * Puts a recording and failing layer in front of a real file system and the files it opens. Each
 * counted operation first goes through Enter, which logs it, raises that operation's count and
 * compares the count with the one fault slot the operation has. Depending on the slot, the call
 * goes on to the real layer, ends in a thrown IoError, or, for a transfer, first moves some bytes.
 * Opened files report back to the file system that made them, so it must outlive them.
 */
#include "tests/support/faulty_file_system.h"

#include <algorithm>

namespace quib::test {

const char* FileOpName(TFileOp op) {
  // Indexed by the enum's value, so the order must match TFileOp. A name too few would still
  // compile and leave a null pointer at the end.
  static constexpr std::array<const char*, FileOpCount> Names = {
      "OpenReadWrite",  "OpenReadOnly",
      "Size",           "Seek",
      "Read",           "Write",
      "Sync",           "CheckSameFile",
      "OpenForWriting", "CloseForWriting",
      "Close",          "ReadCachedAt",
      "Exists",         "WorkingDirectory",
      "ExecutablePath"};
  return Names[static_cast<std::size_t>(op)];
}

namespace {

[[noreturn]] void ThrowInjected(TFileOp op, std::error_code code) {
  throw IoError(code, std::string("injected failure of ") + FileOpName(op));
}

class FaultyDataFile : public TDataFile {
 public:
  FaultyDataFile(FaultyFileSystem& owner, std::unique_ptr<TDataFile> real)
      : owner_(owner), real_(std::move(real)) {}

  std::int64_t Size() override {
    owner_.Enter(TFileOp::Size, "");
    return real_->Size();
  }
  void Seek(std::int64_t offset) override {
    owner_.Enter(TFileOp::Seek, std::to_string(offset));
    real_->Seek(offset);
  }
  void ReadExact(void* dest, std::size_t count) override {
    // Enter returns a fault only for a partial transfer; a plain fault has already thrown. With
    // done 4, a read of 16 puts 4 bytes in dest before the throw; with done 20 it puts all 16
    // there.
    if (const auto fault = owner_.Enter(TFileOp::Read, std::to_string(count))) {
      real_->ReadExact(dest, std::min(count, fault->done));
      ThrowInjected(TFileOp::Read, fault->code);
    }
    real_->ReadExact(dest, count);
  }
  bool ReadCachedAt(std::int64_t offset, void* dest, std::size_t count) override {
    const std::string argument = std::to_string(offset) + "," + std::to_string(count);
    if (const auto fault = owner_.Enter(TFileOp::ReadCachedAt, argument)) {
      // The result is dropped because the throw below takes its place.
      real_->ReadCachedAt(offset, dest, std::min(count, fault->done));
      ThrowInjected(TFileOp::ReadCachedAt, fault->code);
    }
    return real_->ReadCachedAt(offset, dest, count);
  }
  void WriteExact(const void* src, std::size_t count) override {
    if (const auto fault = owner_.Enter(TFileOp::Write, std::to_string(count))) {
      real_->WriteExact(src, std::min(count, fault->done));
      ThrowInjected(TFileOp::Write, fault->code);
    }
    real_->WriteExact(src, count);
  }
  void Sync() override {
    owner_.Enter(TFileOp::Sync, "");
    real_->Sync();
  }
  void CheckSameFile() override {
    owner_.Enter(TFileOp::CheckSameFile, "");
    real_->CheckSameFile();
  }
  void OpenForWriting() override {
    owner_.Enter(TFileOp::OpenForWriting, "");
    real_->OpenForWriting();
  }
  void CloseForWriting() override {
    ClosingEvenWhenFailed(TFileOp::CloseForWriting, [this] { real_->CloseForWriting(); });
  }
  void Close() override {
    ClosingEvenWhenFailed(TFileOp::Close, [this] { real_->Close(); });
  }
  // A hint, neither counted nor failed, so that the logs tests compare stay the transfers'.
  void AdviseSequential() override {}
  void AdviseWillNeed(std::int64_t, std::int64_t) override {}

 private:
  // After a failed close the real layer has let go all the same; so does a failure injected.
  template <typename Closing>
  void ClosingEvenWhenFailed(TFileOp op, Closing close) {
    try {
      owner_.Enter(op, "");
    } catch (const IoError&) {
      try {
        close();
      } catch (const IoError&) {
        // The injected failure is the one reported.
      }
      // Rethrows the injected error: the inner handler has ended by now, so an error from the real
      // close doesn't replace it.
      throw;
    }
    close();
  }

  FaultyFileSystem& owner_;
  std::unique_ptr<TDataFile> real_;
};

// The operations whose callers act on a fault returned by Enter. The others ignore that result, so
// a partial fault stored for them would pass unnoticed.
bool Transfers(TFileOp op) {
  return op == TFileOp::Read || op == TFileOp::ReadCachedAt || op == TFileOp::Write;
}

}  // namespace

void FaultyFileSystem::FailNth(TFileOp op, int nth, std::error_code code) {
  const auto index = static_cast<std::size_t>(op);
  // The due count is absolute: after 2 calls, nth 1 gives 3, which the next call reaches. A new
  // fault replaces the operation's earlier one, and calls made before this one don't count towards
  // it.
  faults_[index] = Fault{counts_[index] + nth, false, code, std::nullopt};
}

void FaultyFileSystem::FailNthAfter(TFileOp op, int nth, std::size_t done, std::error_code code) {
  const auto index = static_cast<std::size_t>(op);
  faults_[index] =
      Fault{counts_[index] + nth, false, code, Transfers(op) ? std::optional(done) : std::nullopt};
}

void FaultyFileSystem::FailAlways(TFileOp op, std::error_code code) {
  faults_[static_cast<std::size_t>(op)] = Fault{0, true, code, std::nullopt};
}

std::optional<FaultyFileSystem::PartialFault> FaultyFileSystem::Enter(TFileOp op,
                                                                      const std::string& argument) {
  // Held to the end, also while throwing, so that the log entry, the count and the fault check of
  // one call stay together when threads overlap.
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto index = static_cast<std::size_t>(op);
  // Logged and counted before the fault check, so failed calls appear too. An empty argument
  // leaves the bare name.
  Log.push_back(argument.empty() ? std::string(FileOpName(op))
                                 : std::string(FileOpName(op)) + "(" + argument + ")");
  const int count = ++counts_[index];
  const Fault& fault = faults_[index];
  // A fault set for one call fires only when the count equals dueAt; later calls have passed it
  // and go through again.
  if (!fault.always && (fault.dueAt == 0 || fault.dueAt != count)) return std::nullopt;
  if (fault.done) return PartialFault{*fault.done, fault.code};
  ThrowInjected(op, fault.code);
}

std::unique_ptr<TDataFile> FaultyFileSystem::Open(const std::string& name, TOpenMode mode) {
  // Comes before the real open, so a refused open never reaches the real file system.
  Enter(mode == TOpenMode::ReadWrite ? TFileOp::OpenReadWrite : TFileOp::OpenReadOnly, name);
  return std::make_unique<FaultyDataFile>(*this, real_.Open(name, mode));
}

bool FaultyFileSystem::Exists(const std::string& name) {
  try {
    // Enter reports a fault by throwing, but here the failure has to come out as a plain result,
    // so it is caught and turned into false.
    Enter(TFileOp::Exists, name);
  } catch (const IoError&) {
    return false;
  }
  return real_.Exists(name);
}

std::string FaultyFileSystem::WorkingDirectory() {
  try {
    Enter(TFileOp::WorkingDirectory, "");
  } catch (const IoError&) {
    return std::string();
  }
  return real_.WorkingDirectory();
}

std::string FaultyFileSystem::ExecutablePath() {
  try {
    Enter(TFileOp::ExecutablePath, "");
  } catch (const IoError&) {
    return std::string();
  }
  return real_.ExecutablePath();
}

}  // namespace quib::test
