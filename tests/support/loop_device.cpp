#include "tests/support/loop_device.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quib::test {

namespace {

std::string Why(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

LoopDevice::LoopDevice(const std::string& backing, bool readOnly) {
  // A device over a file opened for reading only is a read-only device.
  const int file = ::open(backing.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (file < 0) {
    failure_ = Why("cannot open " + backing);
    return;
  }
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) failure_ = Why("cannot open /dev/loop-control");
  // Another process may take the free device between the question and the attach.
  for (int attempt = 0; control >= 0 && attempt < 16 && path_.empty(); ++attempt) {
    const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) {
      failure_ = Why("no free loop device");
      break;
    }
    const std::string path = "/dev/loop" + std::to_string(number);
    const int device = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (device < 0) {
      failure_ = Why("cannot open " + path);
      break;
    }
    if (::ioctl(device, LOOP_SET_FD, file) != 0) {
      const bool taken = errno == EBUSY;
      failure_ = Why("cannot attach " + path);
      ::close(device);
      if (taken) continue;
      break;
    }
    // Detached by the system when its last descriptor closes, so a crashed test leaves none.
    loop_info64 info{};
    info.lo_flags = LO_FLAGS_AUTOCLEAR;
    ::ioctl(device, LOOP_SET_STATUS64, &info);
    fd_ = device;
    path_ = path;
    failure_.clear();
  }
  if (control >= 0) ::close(control);
  ::close(file);
}

LoopDevice::~LoopDevice() {
  if (fd_ < 0) return;
  ::ioctl(fd_, LOOP_CLR_FD, 0);
  ::close(fd_);
}

}  // namespace quib::test
