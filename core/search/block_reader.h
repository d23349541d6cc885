// A scan's blocks read and examined ahead: while the caller reads and examines one block, helper
// threads read and examine the blocks after it, each on a processor of its own, so that the copies
// out of the file overlap with the examinations and with one another. The helpers are only as many
// as there are processors to spare, down to none.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/file/data_file.h"
#include "core/file/read_buffer.h"

namespace quib {

// What a scan looks for in a block: the bytes and their count in, a result out. Each helper
// examines with a copy of its own, so one that keeps scratch between blocks needs no lock.
using TExamine = std::function<std::int32_t(const std::uint8_t*, std::int32_t)>;

// What a reader has done so far.
struct TReadAheadCounts {
  int threads = 0;       // helper threads started
  int rounds = 0;        // rounds of blocks read ahead
  int helperBlocks = 0;  // blocks read ahead by a helper
  int callerBlocks = 0;  // blocks read ahead by the caller itself
  int wakes = 0;         // helpers woken for a round
  int callerWaits = 0;   // times the caller slept until a helper was done
  int idleWakes = 0;     // helpers woken that found every block taken
};

// The processors this thread may run on (sched_getaffinity), at least 1.
int UsableProcessors();

class TBlockReader {
 public:
  // Blocks of at most `capacity` bytes; up to `helpers` threads, never more than the processors
  // the caller may use less one, each with a buffer of its own. A round of blocks read ahead is
  // shared out as each thread comes free; of the helpers, only as many are woken for a round as
  // took part in the last one, and one more now and then, so that helpers without a free
  // processor stop costing anything. Once done with its own block, the caller waits up to
  // `patience` for the helpers to begin the blocks ahead before it reads them itself.
  // `tally`, when given, receives the counts once the threads have ended.
  TBlockReader(std::size_t capacity, int helpers, std::chrono::microseconds patience,
               TExamine examine, TReadAheadCounts* tally = nullptr);
  // Ends the helpers' threads.
  ~TBlockReader();
  TBlockReader(const TBlockReader&) = delete;
  TBlockReader& operator=(const TBlockReader&) = delete;

  // Adds `count` bytes (at most the capacity) at `offset` of `file` to the round that the next
  // ExamineHere reads and examines, with ReadCachedAt, beside its own block; false when the round
  // is full, or once a block ahead was not in memory (the file is read from the storage), and the
  // block is then read where it is taken. A round starts with three blocks and doubles, up to
  // 32, each time all of the last one's blocks were taken.
  bool ReadAhead(TDataFile& file, TFileOffset offset, std::size_t count);
  // The result of the block of `count` bytes at `offset` when the next block read ahead is
  // exactly that one from `file` and `current` says the file was not written since it was read;
  // its read's failure, if it had one, is thrown now. Otherwise nothing, and every block read
  // ahead is dropped.
  std::optional<std::int32_t> TakeAhead(TDataFile& file, TFileOffset offset, std::size_t count,
                                        bool current);
  // Reads the block (at most the capacity) with one seek and one read on the caller's thread and
  // examines it, and the round given since with the helpers; returns when every block of the
  // round is done, also when the read fails, so the file is the caller's alone again.
  std::int32_t ExamineHere(TDataFile& file, TFileOffset offset, std::size_t count);
  // True once a block ahead was not in memory: the file is being read from the storage.
  [[nodiscard]] bool FromStorage() const { return fromStorage_; }

 private:
  struct TSlot;
  struct THelper;

  void StartRound();
  // The index of a block of the round that no thread has begun, now taken.
  std::optional<std::uint32_t> Claim();
  void Process(std::uint32_t index, std::uint8_t* bytes, const TExamine& examine);
  // Sleeps until `until` holds or, when there is one, the deadline has passed.
  void WaitForHelpers(const std::function<bool()>& until,
                      std::optional<std::chrono::steady_clock::time_point> deadline);
  void FinishRound(std::uint32_t begun, std::chrono::steady_clock::duration ownWork, int ownBlocks,
                   std::chrono::steady_clock::duration waited);

  std::size_t capacity_;
  std::chrono::microseconds patience_;
  TExamine examine_;
  TReadBuffer here_;  // the caller's own block
  std::vector<TSlot> slots_;
  std::vector<std::unique_ptr<THelper>> helpers_;
  int mostHelpers_ = 0;  // threads the process has processors for
  int awake_ = 0;        // helpers woken for the next round
  int roundsSinceMore_ = 0;

  // Shared with the helpers.
  std::atomic<std::uint32_t> round_{0};     // a new round is there, or the end (futex word)
  std::atomic<std::uint32_t> claim_{0};     // the round's block count << 16 | blocks begun
  std::atomic<std::uint32_t> done_{0};      // blocks of the round done (futex word)
  std::atomic<std::uint32_t> tookPart_{0};  // a bit for each helper that took a block
  std::atomic<int> idleWakes_{0};
  std::atomic<bool> callerWaits_{false};  // the caller sleeps on done_
  std::atomic<bool> uncached_{false};     // a block of the round was not in memory
  std::atomic<bool> stop_{false};

  std::size_t roundLimit_;    // blocks the next round takes
  std::size_t given_ = 0;     // blocks given to the round since the last one was taken up
  std::size_t taken_ = 0;     // of those, the ones whose result was taken
  bool ran_ = false;          // the blocks given were read
  bool fromStorage_ = false;  // a block ahead was not in memory: none is read ahead again
  TReadAheadCounts counts_;
  TReadAheadCounts* tally_;
};

}  // namespace quib
