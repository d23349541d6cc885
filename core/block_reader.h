// A scan's blocks one ahead: while the caller examines one block, a thread of the reader's own
// copies the next one out of the file, so the copy and the examination overlap.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>

#include "core/data_file.h"

namespace quib {

class TBlockReader {
 public:
  // Two buffers of `capacity` bytes each; the thread starts with the first read ahead.
  explicit TBlockReader(std::size_t capacity);
  // Waits for a read in flight, then ends the thread.
  ~TBlockReader();
  TBlockReader(const TBlockReader&) = delete;
  TBlockReader& operator=(const TBlockReader&) = delete;

  // Starts reading `count` bytes (at most the capacity; more reads nothing ahead) at `offset`
  // of `file` on the reader's thread. The caller makes
  // no other call on the file until Settle or Take. Without a thread to read on, nothing is read
  // ahead and Take reads on the caller's thread.
  void ReadAhead(TDataFile& file, std::int64_t offset, std::size_t count);
  // Waits for the read ahead, if one is in flight; the file is the caller's alone afterwards.
  void Settle();
  // The `count` bytes (at most the capacity) at `offset`: the read ahead's when it read exactly
  // them from `file` and `current` says the file has not been written since it was started (then
  // its error, if it had one, is thrown now); otherwise one seek and one read on the caller's
  // thread. Valid until the next Take or ReadAhead; any read ahead is used up.
  const std::uint8_t* Take(TDataFile& file, std::int64_t offset, std::size_t count, bool current);

 private:
  enum TState : int { Idle, Requested, Done, Stop };

  void Run();
  // Spins a little, then sleeps, until `state_` leaves `from`; gives the new state.
  int WaitWhile(int from);

  std::size_t capacity_;
  std::unique_ptr<std::uint8_t[]> front_;  // the block taken last
  std::unique_ptr<std::uint8_t[]> back_;   // the block read ahead
  std::atomic<int> state_{Idle};
  bool inFlight_ = false;  // a read ahead was started and not yet taken
  // The read ahead, written before Requested and read by the thread after it.
  TDataFile* file_ = nullptr;
  std::int64_t offset_ = 0;
  std::size_t count_ = 0;
  // Its failure, written by the thread before Done.
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace quib
