/*
 * Gives a test its own directory, fills files with known bytes and undoes at the end what would
 * hinder their removal. MakeUnwritable records the files it made immutable, and the destructor
 * clears that attribute before it restores permissions and deletes the tree.
 */
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace quib::test {

namespace {

// Sets or clears the immutable attribute; false when the file system or our rights refuse it.
bool SetImmutable(const std::string& path, bool on) {
  // Reading rights are enough to change the attributes, and an immutable file could not be opened
  // for writing to clear them.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The present flags are read first so that the file's other attributes survive the change.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quib-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
}

TempDir::~TempDir() {
  // Has to come first: while a file is immutable, even root can neither change its permissions nor
  // remove it.
  for (const auto& path : immutable_) SetImmutable(path, false);
  std::error_code ignored;
  // A test may have made files read-only; make them removable again first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const {
  return path_ + "/" + name;
}

std::string TempDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::string path = File(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
  return path;
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  return Write(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

int TempDir::MakeUnwritable(const std::string& path) {
  // The mode is changed before the attribute is set, as an immutable file refuses chmod.
  if (::chmod(path.c_str(), 0444) != 0) return 0;
  // For an ordinary user the permission bits are enough, and the open gives EACCES; for root it is
  // the attribute that refuses, with EPERM.
  if (::geteuid() != 0) return EACCES;
  if (!SetImmutable(path, true)) return 0;
  immutable_.push_back(path);
  return EPERM;
}

std::uint8_t CountingByte(std::int64_t offset) {
  // Offsets 0, 1, 36 and 37 give 3, 10, 255 and 6. As 7 is odd, 256 neighbouring offsets give 256
  // different bytes, then the pattern repeats, so data displaced by a multiple of 256 looks the
  // same.
  return static_cast<std::uint8_t>((offset * 7 + 3) & 0xFF);
}

std::vector<std::uint8_t> CountingBytes(std::int64_t offset, std::int64_t count) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = CountingByte(offset + static_cast<std::int64_t>(i));
  }
  return bytes;
}

std::string TempDir::WriteCounting(const std::string& name, std::int64_t length) const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  for (std::int64_t i = 0; i < length; ++i) bytes[static_cast<std::size_t>(i)] = CountingByte(i);
  return Write(name, bytes);
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  // A file that cannot be opened yields an empty vector, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quib::test
