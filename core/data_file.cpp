#include "core/data_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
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
      case TFileLayerError::FileReplaced:
        return "The file was replaced or deleted since it was opened";
      case TFileLayerError::NotFileOrDevice:
        return "Not a regular file or a block device";
    }
    return "Unknown file error " + std::to_string(code);
  }
};

[[noreturn]] void ThrowErrno(const char* context) {
  throw IoError(std::error_code(errno, std::system_category()), context);
}

[[noreturn]] void ThrowOwn(TFileLayerError code, const char* context) {
  throw IoError(MakeErrorCode(code), context);
}

class PosixDataFile : public TDataFile {
 public:
  explicit PosixDataFile(std::string name) : name_(std::move(name)) {
    // A relative name keeps meaning what it meant at the open, whatever the current directory
    // is later or is renamed to. Without that directory the current one has to do.
    if (name_.empty() || name_.front() != '/') {
      const int dir = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) dirFd_ = dir;
    }
  }
  ~PosixDataFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (dirFd_ >= 0) ::close(dirFd_);
  }
  PosixDataFile(const PosixDataFile&) = delete;
  PosixDataFile& operator=(const PosixDataFile&) = delete;

  // Opens the name with `flags`; refuses what is neither a regular file nor a block device.
  void Open(int flags) {
    // O_NONBLOCK: a FIFO would wait for a writer, and a file leased by another program for the
    // lease to be broken. Cleared once the file is known to be one that never blocks.
    do {
      fd_ = ::openat(dirFd_, name_.c_str(), flags | O_NONBLOCK);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) ThrowErrno("Cannot open the file");
    struct stat info {};
    if (::fstat(fd_, &info) != 0) ThrowErrno("Cannot open the file");
    if (S_ISDIR(info.st_mode)) {
      throw IoError(std::error_code(EISDIR, std::system_category()), "Cannot open the file");
    }
    if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) {
      ThrowOwn(TFileLayerError::NotFileOrDevice, "Cannot open the file");
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    const int status = ::fcntl(fd_, F_GETFL);
    if (status < 0 || ::fcntl(fd_, F_SETFL, status & ~O_NONBLOCK) != 0) {
      ThrowErrno("Cannot open the file");
    }
  }

  std::int64_t Size() override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) ThrowErrno("Cannot take the file's size");
    if (!S_ISBLK(info.st_mode)) return info.st_size;
    // fstat gives a device's size as 0; the device knows its own, and the position stays.
    std::uint64_t bytes = 0;
    if (::ioctl(fd_, BLKGETSIZE64, &bytes) != 0) ThrowErrno("Cannot take the file's size");
    return static_cast<std::int64_t>(bytes);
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
      if (got == 0) ThrowOwn(TFileLayerError::ReadBeyondEnd, "Cannot read the file");
      bytes += got;
      count -= static_cast<std::size_t>(got);
    }
  }

  bool ReadCachedAt(std::int64_t offset, void* dest, std::size_t count) override {
    // preadv2 takes an offset of -1 for the file's position, which this read must leave alone.
    if (offset < 0) {
      throw IoError(std::error_code(EINVAL, std::system_category()), "Cannot read the file");
    }
    auto* bytes = static_cast<char*>(dest);
    int flags = RWF_NOWAIT;
    while (count > 0) {
      iovec part{bytes, count};
      const ssize_t got = ::preadv2(fd_, &part, 1, static_cast<off_t>(offset), flags);
      if (got < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return false;
        // A file system or a device that cannot say: read as any reader would.
        if (errno == EOPNOTSUPP && flags != 0) {
          flags = 0;
          continue;
        }
        ThrowErrno("Cannot read the file");
      }
      if (got == 0) ThrowOwn(TFileLayerError::ReadBeyondEnd, "Cannot read the file");
      bytes += got;
      offset += got;
      count -= static_cast<std::size_t>(got);
    }
    return true;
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
          ThrowOwn(TFileLayerError::DiskFull, "Cannot write the file");
        }
        ThrowErrno("Cannot write the file");
      }
      if (put == 0) ThrowOwn(TFileLayerError::DiskFull, "Cannot write the file");
      bytes += put;
      count -= static_cast<std::size_t>(put);
      partial = true;
    }
  }

  void Sync() override {
    // Every failure counts, EINVAL too: only files without storage behind them give it, and the
    // layer opens no pipes or character devices.
    int result = 0;
    do {
      result = ::fdatasync(fd_);
    } while (result != 0 && errno == EINTR);
    if (result != 0) ThrowErrno("Cannot write the file");
  }

  void CheckSameFile() override {
    struct stat now {};
    if (::fstatat(dirFd_, name_.c_str(), &now, 0) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) ThrowErrno("Cannot write the file");
      ThrowOwn(TFileLayerError::FileReplaced, "Cannot write the file");
    }
    if (now.st_dev != device_ || now.st_ino != inode_) {
      ThrowOwn(TFileLayerError::FileReplaced, "Cannot write the file");
    }
  }

  void Close() override {
    if (dirFd_ >= 0) ::close(dirFd_);
    dirFd_ = AT_FDCWD;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) ThrowErrno("Cannot close the file");
  }

  void AdviseSequential() override {
    // A hint that fails changes nothing that is read, so its error goes unreported.
    (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }

 private:
  std::string name_;
  int dirFd_ = AT_FDCWD;  // the directory a relative name is taken in; owned when not AT_FDCWD
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

class PosixFileSystemImpl : public TFileSystem {
 public:
  std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) override {
    // The system would stop at a NUL byte and open the file that the name's first part names.
    if (name.find('\0') != std::string::npos)
      throw IoError(std::error_code(EINVAL, std::system_category()), "Cannot open the file");
    // No O_CREAT or O_TRUNC: only existing files open, and they keep their length. No lock is
    // taken, so other programs may read and write the file meanwhile.
    auto file = std::make_unique<PosixDataFile>(name);
    file->Open((mode == TOpenMode::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY);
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
