#include "core/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quib {

namespace {

class FileLayerErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "quib-file"; }
  std::string message(int code) const override {
    switch (static_cast<TFileLayerError>(code)) {
      case TFileLayerError::ReadBeyondEnd:
        return "Read beyond end of file";
      case TFileLayerError::DiskFull:
        return "Disk full";
      case TFileLayerError::FileShortened:
        return "File is shorter than when it was opened";
    }
    return "Unknown file error " + std::to_string(code);
  }
};

[[noreturn]] void ThrowErrno(const char* context) {
  throw IoError(std::error_code(errno, std::system_category()), context);
}

class PosixDataFile : public TDataFile {
 public:
  explicit PosixDataFile(int fd) : fd_(fd) {}
  ~PosixDataFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixDataFile(const PosixDataFile&) = delete;
  PosixDataFile& operator=(const PosixDataFile&) = delete;

  std::int64_t Size() override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) ThrowErrno("Cannot take the file's size");
    return info.st_size;
  }

  void Seek(std::int64_t offset) override {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
      ThrowErrno("Cannot seek in the file");
  }

  void ReadExact(void* dest, std::size_t count) override {
    auto* bytes = static_cast<char*>(dest);
    while (count > 0) {
      const ssize_t got = ::read(fd_, bytes, count);
      if (got < 0) {
        if (errno == EINTR) continue;
        ThrowErrno("Cannot read the file");
      }
      if (got == 0)
        throw IoError(MakeErrorCode(TFileLayerError::ReadBeyondEnd), "Cannot read the file");
      bytes += got;
      count -= static_cast<std::size_t>(got);
    }
  }

  void WriteExact(const void* src, std::size_t count) override {
    const auto* bytes = static_cast<const char*>(src);
    bool partial = false;
    while (count > 0) {
      const ssize_t put = ::write(fd_, bytes, count);
      if (put < 0) {
        if (errno == EINTR) continue;
        // A full disk shows as a short write, then ENOSPC on the rest.
        if (partial && errno == ENOSPC) {
          throw IoError(MakeErrorCode(TFileLayerError::DiskFull), "Cannot write the file");
        }
        ThrowErrno("Cannot write the file");
      }
      if (put == 0)
        throw IoError(MakeErrorCode(TFileLayerError::DiskFull), "Cannot write the file");
      bytes += put;
      count -= static_cast<std::size_t>(put);
      partial = true;
    }
  }

  void Close() override {
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) ThrowErrno("Cannot close the file");
  }

 private:
  int fd_;
};

class PosixFileSystemImpl : public TFileSystem {
 public:
  std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) override {
    // The system would stop at a NUL byte and open the file that the name's first part names.
    if (name.find('\0') != std::string::npos)
      throw IoError(std::error_code(EINVAL, std::system_category()), "Cannot open the file");
    // No O_CREAT or O_TRUNC: only existing files open, and they keep their length. No lock is
    // taken, so other programs may read and write the file meanwhile.
    const int flags = (mode == TOpenMode::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
    int fd = -1;
    do {
      fd = ::open(name.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowErrno("Cannot open the file");
    auto file = std::make_unique<PosixDataFile>(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowErrno("Cannot open the file");
    if (S_ISDIR(info.st_mode)) {
      throw IoError(std::error_code(EISDIR, std::system_category()), "Cannot open the file");
    }
    return file;
  }
};

}  // namespace

const std::error_category& FileLayerCategory() {
  static const FileLayerErrorCategory category;
  return category;
}

std::error_code MakeErrorCode(TFileLayerError e) {
  return std::error_code(static_cast<int>(e), FileLayerCategory());
}

TFileSystem& PosixFileSystem() {
  static PosixFileSystemImpl files;
  return files;
}

}  // namespace quib
