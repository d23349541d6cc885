// Sparse files for the tests of searches that pass over holes, and a file layer that counts
// the bytes read through it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/file/data_file.h"
#include "core/file/file_offset.h"
#include "tests/support/temp_dir.h"

namespace quib::test {

inline constexpr TFileOffset SparseMiB = TFileOffset{1} << 20;

// Bytes read through it so far, and whether it tells where the holes are; a search that would
// read more than `ReadLimit` bytes fails at once instead of reading a terabyte of zeros.
struct TReadCount {
  std::atomic<TFileOffset> bytes{0};
  bool tellHoles = true;
  TFileOffset ReadLimit = 512 * SparseMiB;
};

// The real file, counted.
class CountedFile : public TDataFile {
 public:
  CountedFile(std::unique_ptr<TDataFile> real, TReadCount& count)
      : real_(std::move(real)), count_(count) {}
  std::int64_t Size() override { return real_->Size(); }
  void Seek(std::int64_t offset) override { real_->Seek(offset); }
  void ReadExact(void* dest, std::size_t count) override {
    Count(count);
    real_->ReadExact(dest, count);
  }
  bool ReadCachedAt(std::int64_t offset, void* dest, std::size_t count) override {
    Count(count);
    return real_->ReadCachedAt(offset, dest, count);
  }
  void OpenForWriting() override { real_->OpenForWriting(); }
  void WriteExact(const void* src, std::size_t count) override { real_->WriteExact(src, count); }
  void Sync() override { real_->Sync(); }
  void CloseForWriting() override { real_->CloseForWriting(); }
  void CheckSameFile() override { real_->CheckSameFile(); }
  void Close() override { real_->Close(); }
  void AdviseSequential() override { real_->AdviseSequential(); }
  std::optional<TExtent> ExtentAt(TFileOffset offset) override {
    return count_.tellHoles ? real_->ExtentAt(offset) : std::nullopt;
  }

 private:
  void Count(std::size_t count) {
    if (count_.bytes.fetch_add(static_cast<TFileOffset>(count)) > count_.ReadLimit) {
      throw IoError(std::make_error_code(std::errc::file_too_large), "read too much");
    }
  }
  std::unique_ptr<TDataFile> real_;
  TReadCount& count_;
};

class CountedFileSystem : public TFileSystem {
 public:
  TReadCount Count;
  std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) override {
    return std::make_unique<CountedFile>(PosixFileSystem().Open(name, mode), Count);
  }
};

// A sparse file of `length` bytes holding `runs` (offset, bytes) and holes elsewhere.
struct TRun {
  TFileOffset at;
  std::vector<std::uint8_t> bytes;
};
inline std::string MakeSparse(const TempDir& dir, const std::string& name, TFileOffset length,
                              const std::vector<TRun>& runs) {
  std::string path = dir.File(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, length), 0);
  for (const TRun& run : runs) {
    EXPECT_EQ(::pwrite(fd, run.bytes.data(), run.bytes.size(), run.at),
              static_cast<ssize_t>(run.bytes.size()));
  }
  ::close(fd);
  return path;
}

inline std::vector<std::uint8_t> Filled(TFileOffset count, std::uint8_t value) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(count), value);
}

// The file system tells the holes apart from the data; ext4, xfs, btrfs and tmpfs do.
inline bool HolesAreTold(const TempDir& dir) {
  const std::string path = MakeSparse(dir, "probe.bin", 4 * SparseMiB, {{2 * SparseMiB, {1}}});
  const std::unique_ptr<TDataFile> file = PosixFileSystem().Open(path, TOpenMode::ReadOnly);
  const std::optional<TExtent> extent = file->ExtentAt(0);
  return extent && extent->Hole && extent->End <= 2 * SparseMiB;
}

}  // namespace quib::test
