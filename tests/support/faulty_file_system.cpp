#include "tests/support/faulty_file_system.h"

namespace quib::test {

const char* FileOpName(TFileOp op) {
  static constexpr std::array<const char*, FileOpCount> names = {
      "OpenReadWrite", "OpenReadOnly", "Size", "Seek", "Read", "Write", "Close"};
  return names[static_cast<std::size_t>(op)];
}

namespace {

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
    owner_.Enter(TFileOp::Read, std::to_string(count));
    real_->ReadExact(dest, count);
  }
  void WriteExact(const void* src, std::size_t count) override {
    owner_.Enter(TFileOp::Write, std::to_string(count));
    real_->WriteExact(src, count);
  }
  void Close() override {
    owner_.Enter(TFileOp::Close, "");
    real_->Close();
  }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<TDataFile> real_;
};

}  // namespace

void FaultyFileSystem::FailNth(TFileOp op, int nth, std::error_code code) {
  auto& fault = faults_[static_cast<std::size_t>(op)];
  fault = Fault{counts_[static_cast<std::size_t>(op)] + nth, false, code};
}

void FaultyFileSystem::FailAlways(TFileOp op, std::error_code code) {
  faults_[static_cast<std::size_t>(op)] = Fault{0, true, code};
}

void FaultyFileSystem::Enter(TFileOp op, const std::string& argument) {
  const auto index = static_cast<std::size_t>(op);
  Log.push_back(argument.empty() ? std::string(FileOpName(op))
                                 : std::string(FileOpName(op)) + "(" + argument + ")");
  const int count = ++counts_[index];
  const Fault& fault = faults_[index];
  if (fault.always || (fault.dueAt != 0 && fault.dueAt == count)) {
    throw IoError(fault.code, std::string("injected failure of ") + FileOpName(op));
  }
}

std::unique_ptr<TDataFile> FaultyFileSystem::Open(const std::string& name, TOpenMode mode) {
  Enter(mode == TOpenMode::ReadWrite ? TFileOp::OpenReadWrite : TFileOp::OpenReadOnly, name);
  return std::make_unique<FaultyDataFile>(*this, real_.Open(name, mode));
}

}  // namespace quib::test
