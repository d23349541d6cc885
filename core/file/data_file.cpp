#include "core/file/data_file.h"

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
  [[nodiscard]] const char* name() const noexcept override { return "quib-file"; }
  [[nodiscard]] std::string message(int code) const override {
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

[[noreturn]] void ThrowErrno(TFileStep step) {
  throw IoError(std::error_code(errno, std::system_category()), step);
}

[[noreturn]] void ThrowOwn(TFileLayerError code, TFileStep step) {
  throw IoError(MakeErrorCode(code), step);
}

// Opens `path` with `flags` without waiting: O_NONBLOCK keeps a FIFO from waiting for a writer,
// and a file leased by another program from waiting for the lease to be broken. Cleared once
// open, for a file that is known to be one that never blocks. -1 with errno set on failure.
int OpenNonBlocking(int dirFd, const char* path, int flags) {
  int fd = -1;
  do {
    fd = ::openat(dirFd, path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool ClearNonBlocking(int fd) {
  const int status = ::fcntl(fd, F_GETFL);
  return status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

// Closes `fd`; false with errno set when the system reports a failure. Linux releases the
// descriptor even then, so it is never retried.
bool CloseDescriptor(int fd) {
  return fd < 0 || ::close(fd) == 0 || errno == EINTR;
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
    if (writeFd_ >= 0) ::close(writeFd_);
    if (fd_ >= 0) ::close(fd_);
    if (dirFd_ >= 0) ::close(dirFd_);
  }
  PosixDataFile(const PosixDataFile&) = delete;
  PosixDataFile& operator=(const PosixDataFile&) = delete;

  // Opens the name in `mode`; refuses what is neither a regular file nor a block device.
  void Open(TOpenMode mode) {
    const bool writable = mode == TOpenMode::ReadWrite;
    fd_ = OpenNonBlocking(dirFd_, name_.c_str(), writable ? O_RDWR : O_RDONLY);
    if (fd_ < 0) ThrowErrno(TFileStep::Open);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) ThrowErrno(TFileStep::Open);
    if (S_ISDIR(info.st_mode)) {
      throw IoError(std::error_code(EISDIR, std::system_category()), TFileStep::Open);
    }
    if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) {
      ThrowOwn(TFileLayerError::NotFileOrDevice, TFileStep::Open);
    }
    if (!ClearNonBlocking(fd_)) ThrowErrno(TFileStep::Open);
    if (!writable) return;
    // A read-only device (losetup -r, a write-protected card) opens for writing and then
    // refuses every write.
    int readOnly = 0;
    if (S_ISBLK(info.st_mode) && ::ioctl(fd_, BLKROGET, &readOnly) == 0 && readOnly != 0) {
      throw IoError(std::error_code(EROFS, std::system_category()), TFileStep::Open);
    }
    // The system refuses to start a program that any process holds open for writing, so the
    // writable descriptor only proved that writing is allowed; reading needs less.
    const int reader = Reopen(O_RDONLY);
    if (reader < 0) ThrowErrno(TFileStep::Open);
    CloseDescriptor(fd_);  // nothing was written through it
    fd_ = reader;
    writable_ = true;
  }

  TFileOffset Size() override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) ThrowErrno(TFileStep::Size);
    if (!S_ISBLK(info.st_mode)) return info.st_size;
    // fstat gives a device's size as 0; the device knows its own.
    std::uint64_t bytes = 0;
    if (::ioctl(fd_, BLKGETSIZE64, &bytes) != 0) ThrowErrno(TFileStep::Size);
    return static_cast<TFileOffset>(bytes);
  }

  std::optional<TExtent> ExtentAt(TFileOffset offset) override {
    if (fd_ < 0 || offset < 0) return std::nullopt;
    const off_t data = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0) {
      // ENXIO: no data from the offset on, which is a hole up to the end, or past the end.
      struct stat info {};
      if (errno != ENXIO || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
      }
      if (offset >= info.st_size) return std::nullopt;
      return TExtent{true, info.st_size};
    }
    if (data > offset) return TExtent{true, data};
    const off_t hole = ::lseek(fd_, static_cast<off_t>(offset), SEEK_HOLE);
    if (hole <= offset) return std::nullopt;
    return TExtent{false, hole};
  }

  void Seek(TFileOffset offset) override {
    // The system judges the offset; reads and writes then take the position from here, since
    // the descriptors for reading and for writing would each keep one of their own.
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) ThrowErrno(TFileStep::Seek);
    position_ = offset;
  }

  void ReadExact(void* dest, std::size_t count) override {
    auto* bytes = static_cast<char*>(dest);
    while (count > 0) {
      const ssize_t got = ::pread(fd_, bytes, count, static_cast<off_t>(position_));
      if (got < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(TFileStep::Read);
      }
      if (got == 0) ThrowOwn(TFileLayerError::ReadBeyondEnd, TFileStep::Read);
      bytes += got;
      count -= static_cast<std::size_t>(got);
      position_ += got;
    }
  }

  bool ReadCachedAt(TFileOffset offset, void* dest, std::size_t count) override {
    // preadv2 takes an offset of -1 for the file's position, which this read must leave alone.
    if (offset < 0) {
      throw IoError(std::error_code(EINVAL, std::system_category()), TFileStep::Read);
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
        ThrowErrno(TFileStep::Read);
      }
      if (got == 0) ThrowOwn(TFileLayerError::ReadBeyondEnd, TFileStep::Read);
      bytes += got;
      offset += got;
      count -= static_cast<std::size_t>(got);
    }
    return true;
  }

  void OpenForWriting() override {
    if (fd_ < 0 || !writable_) {
      throw IoError(std::error_code(EBADF, std::system_category()), TFileStep::OpenForWriting);
    }
    if (writeFd_ >= 0) return;
    const int writer = Reopen(O_WRONLY);
    if (writer < 0) ThrowErrno(TFileStep::OpenForWriting);
    writeFd_ = writer;
  }

  void WriteExact(const void* src, std::size_t count) override {
    const auto* bytes = static_cast<const char*>(src);
    bool partial = false;
    while (count > 0) {
      const ssize_t put = ::pwrite(writeFd_, bytes, count, static_cast<off_t>(position_));
      if (put < 0) {
        if (errno == EINTR) continue;
        // A full disk shows as a short write, then ENOSPC on the rest.
        if (partial && errno == ENOSPC) {
          ThrowOwn(TFileLayerError::DiskFull, TFileStep::Write);
        }
        ThrowErrno(TFileStep::Write);
      }
      if (put == 0) ThrowOwn(TFileLayerError::DiskFull, TFileStep::Write);
      bytes += put;
      count -= static_cast<std::size_t>(put);
      position_ += put;
      partial = true;
    }
  }

  void Sync() override {
    // Every failure counts, EINVAL too: only files without storage behind them give it, and the
    // layer opens no pipes or character devices. The descriptor the bytes went through is the
    // one that is told of a failure to store them.
    const int fd = writeFd_ >= 0 ? writeFd_ : fd_;
    int result = 0;
    do {
      result = ::fdatasync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0) ThrowErrno(TFileStep::Sync);
  }

  void CloseForWriting() override {
    const int fd = writeFd_;
    writeFd_ = -1;
    if (!CloseDescriptor(fd)) ThrowErrno(TFileStep::Close);
  }

  void CheckSameFile() override {
    struct stat own {};
    if (::fstat(fd_, &own) != 0) ThrowErrno(TFileStep::CheckSameFile);
    // Deleted: the bytes would go into a file that nobody can reach any more.
    if (own.st_nlink == 0) ThrowOwn(TFileLayerError::FileReplaced, TFileStep::CheckSameFile);
    struct stat now {};
    if (::fstatat(dirFd_, name_.c_str(), &now, 0) != 0) {
      // Moved, or its directory was: still a file with a name, and written where it is now.
      if (errno == ENOENT || errno == ENOTDIR) return;
      ThrowErrno(TFileStep::CheckSameFile);
    }
    // Renamed over: the name the user opened now shows another file.
    if (now.st_dev != own.st_dev || now.st_ino != own.st_ino) {
      ThrowOwn(TFileLayerError::FileReplaced, TFileStep::CheckSameFile);
    }
  }

  void Close() override {
    if (dirFd_ >= 0) ::close(dirFd_);
    dirFd_ = AT_FDCWD;
    const int writer = writeFd_;
    const int reader = fd_;
    writeFd_ = -1;
    fd_ = -1;
    writable_ = false;
    const bool writerClosed = CloseDescriptor(writer);
    const int writerError = errno;
    if (!CloseDescriptor(reader)) ThrowErrno(TFileStep::Close);
    if (!writerClosed) {
      throw IoError(std::error_code(writerError, std::system_category()), TFileStep::Close);
    }
  }

  void AdviseSequential() override {
    // A hint that fails changes nothing that is read, so its error goes unreported.
    (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }

  void AdviseWillNeed(TFileOffset offset, TFileOffset count) override {
    (void)::posix_fadvise(fd_, static_cast<off_t>(offset), static_cast<off_t>(count),
                          POSIX_FADV_WILLNEED);
  }

 private:
  // Opens the file behind the descriptor again with `flags`, through the descriptor itself: the
  // same file, whatever its name or its directory's is now (without /proc mounted it fails, and
  // the file opens for reading only). -1 with errno set on failure.
  [[nodiscard]] int Reopen(int flags) const {
    const std::string own = "/proc/self/fd/" + std::to_string(fd_);
    const int fd = OpenNonBlocking(AT_FDCWD, own.c_str(), flags);
    if (fd < 0) return -1;
    if (!ClearNonBlocking(fd)) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
    }
    return fd;
  }

  std::string name_;
  int dirFd_ = AT_FDCWD;   // the directory a relative name is taken in; owned when not AT_FDCWD
  int fd_ = -1;            // open for reading while the file is open
  int writeFd_ = -1;       // open for writing between OpenForWriting and CloseForWriting
  bool writable_ = false;  // opened in TOpenMode::ReadWrite
  TFileOffset position_ = 0;
};

// The longest executable path read; a longer one is no path at all.
constexpr std::size_t MaxExecutablePathLength = 1 << 20;

class PosixFileSystemImpl : public TFileSystem {
 public:
  std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) override {
    // The system would stop at a NUL byte and open the file that the name's first part names.
    if (name.find('\0') != std::string::npos)
      throw IoError(std::error_code(EINVAL, std::system_category()), TFileStep::Open);
    // No O_CREAT or O_TRUNC: only existing files open, and they keep their length. No lock is
    // taken, so other programs may read and write the file meanwhile.
    auto file = std::make_unique<PosixDataFile>(name);
    file->Open(mode);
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

bool TFileSystem::Exists(const std::string& name) {
  struct stat info {};
  return name.find('\0') == std::string::npos && ::stat(name.c_str(), &info) == 0;
}

std::string TFileSystem::WorkingDirectory() {
  // getcwd refuses a buffer too small with ERANGE; a deep directory gets a larger one.
  for (std::size_t size = 256; size <= (std::size_t{1} << 20); size *= 2) {
    std::string path(size, '\0');
    if (::getcwd(path.data(), path.size()) != nullptr) {
      path.resize(path.find('\0'));
      return path;
    }
    if (errno != ERANGE) return std::string();
  }
  return std::string();
}

std::string TFileSystem::ExecutablePath() {
  // readlink cuts a long target silently, so a result that fills the buffer is tried again.
  for (std::size_t size = 256; size <= MaxExecutablePathLength; size *= 2) {
    std::string path(size, '\0');
    const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    if (got < 0) return std::string();
    if (static_cast<std::size_t>(got) < size) {
      path.resize(static_cast<std::size_t>(got));
      return path;
    }
  }
  return std::string();
}

TFileSystem& PosixFileSystem() {
  static PosixFileSystemImpl files;
  return files;
}

}  // namespace quib
