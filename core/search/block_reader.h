// A scan's blocks read and examined ahead: while the caller reads and examines one block,
// helper threads read and examine the blocks after it, each on its own core, so the copies out
// of the file overlap with the examinations and with one another.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/file/data_file.h"

namespace quib {

// What a scan looks for in a block: the bytes and their count in, a result out. Each helper
// examines with a copy of its own, so one that keeps scratch between blocks needs no lock.
using TExamine = std::function<std::int32_t(const std::uint8_t*, std::int32_t)>;

class TBlockReader {
 public:
  // Blocks of at most `capacity` bytes; up to `helpers` blocks ahead, each with a thread and a
  // buffer of its own, started with its first block. A block that its helper has not begun
  // within `patience` of being waited for is taken back and read where it is taken.
  TBlockReader(std::size_t capacity, int helpers, std::chrono::microseconds patience,
               TExamine examine);
  // Waits for the helpers, then ends their threads.
  ~TBlockReader();
  TBlockReader(const TBlockReader&) = delete;
  TBlockReader& operator=(const TBlockReader&) = delete;

  // Gives the next idle helper `count` bytes (at most the capacity) at `offset` of `file` to
  // read and examine; false when none is idle or can be started, or once a block ahead was not
  // in memory (the file is read from the storage), and the block is then read where it is
  // taken. Between ReadAhead and ExamineHere the file may be read
  // (Seek, ReadExact, ReadCachedAt) but not otherwise used.
  bool ReadAhead(TDataFile& file, std::int64_t offset, std::size_t count);
  // The result of the block of `count` bytes at `offset` when the next block read ahead is
  // exactly that one from `file` and `current` says the file was not written since it was read;
  // its read's failure, if it had one, is thrown now. Otherwise nothing, and every block read
  // ahead is dropped.
  std::optional<std::int32_t> TakeAhead(TDataFile& file, std::int64_t offset, std::size_t count,
                                        bool current);
  // Reads the block (at most the capacity) with one seek and one read on the caller's thread and
  // examines it; then waits for every helper, also when the read fails, so the file is the caller's
  // alone again.
  std::int32_t ExamineHere(TDataFile& file, std::int64_t offset, std::size_t count);

 private:
  struct THelper;

  void Settle();

  std::size_t capacity_;
  std::chrono::microseconds patience_;
  TExamine examine_;
  std::unique_ptr<std::uint8_t[]> here_;  // the caller's own block
  std::vector<std::unique_ptr<THelper>> helpers_;
  std::size_t started_ = 0;   // helpers given a block since the last TakeAhead dropped them
  std::size_t taken_ = 0;     // of those, the ones whose result was taken
  bool fromStorage_ = false;  // a block ahead was not in memory: no helper is used again
};

}  // namespace quib
