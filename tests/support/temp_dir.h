// A temporary directory for real files, removed with everything in it at the end of a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quib::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }
  // The path of `name` inside the directory.
  [[nodiscard]] std::string File(const std::string& name) const;
  // Writes `bytes` to `name` (created or replaced) and returns its path, which a test that
  // knows it may drop.
  // NOLINTNEXTLINE(modernize-use-nodiscard)
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  // NOLINTNEXTLINE(modernize-use-nodiscard)
  std::string Write(const std::string& name, const std::string& bytes) const;
  // A file of `length` bytes whose byte at offset i is CountingByte(i).
  // NOLINTNEXTLINE(modernize-use-nodiscard)
  std::string WriteCounting(const std::string& name, std::int64_t length) const;
  // Makes the file impossible to open for writing, also for root (which ignores permission bits:
  // then the file is made immutable). Returns the errno such an open gives, or 0 when this
  // system offers no way, in which case the test should skip.
  int MakeUnwritable(const std::string& path);

 private:
  std::string path_;
  std::vector<std::string> immutable_;
};

// The whole content of a file.
std::vector<std::uint8_t> ReadAll(const std::string& path);
// The byte of WriteCounting's file at `offset`.
std::uint8_t CountingByte(std::int64_t offset);
// The `count` bytes of WriteCounting's file from `offset` on.
std::vector<std::uint8_t> CountingBytes(std::int64_t offset, std::int64_t count);

}  // namespace quib::test
