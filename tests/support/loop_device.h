// A loop device over a file, for a test that needs a block device: attached to a free device
// and detached at the end, also when the test process dies.
#pragma once

#include <string>

namespace quib::test {

class LoopDevice {
 public:
  // Attaches a free loop device to the file `backing`, read-only when `readOnly` (as losetup -r:
  // the device opens for writing, and refuses every write); when this system does not let us,
  // Path() is empty and Failure() says why.
  explicit LoopDevice(const std::string& backing, bool readOnly = false);
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  // The device's path, e.g. "/dev/loop3"; empty when none could be attached.
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] const std::string& Failure() const { return failure_; }

 private:
  int fd_ = -1;
  std::string path_;
  std::string failure_;
};

}  // namespace quib::test
