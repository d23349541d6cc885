#include "core/search/block_reader.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace quib {

namespace {

// Reads and hand-overs take microseconds: a thread put to sleep and woken for each would lose
// more than the overlap gains, so a wait spins first (about 0.1 ms) and only then sleeps.
constexpr int SpinRounds = 2000;

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Requested → Running is the helper's to make, Requested → Idle (taken back) the caller's.
enum TState : int { Idle, Requested, Running, Done, Stop };

// Spins a little, then sleeps, until `state` leaves `from`; gives the new value.
int WaitWhile(const std::atomic<int>& state, int from) {
  for (int i = 0; i < SpinRounds; ++i) {
    const int now = state.load(std::memory_order_acquire);
    if (now != from) return now;
    Relax();
  }
  for (;;) {
    state.wait(from, std::memory_order_acquire);
    const int now = state.load(std::memory_order_acquire);
    if (now != from) return now;
  }
}

}  // namespace

// One block ahead: its request, written before Requested, and its outcome, written by the
// thread before Done.
struct TBlockReader::THelper {
  explicit THelper(std::size_t capacity)
      : bytes(std::make_unique_for_overwrite<std::uint8_t[]>(capacity)) {}

  void Run() {
    for (;;) {
      int now = state.load(std::memory_order_acquire);
      while (now == Idle || now == Done) now = WaitWhile(state, now);
      if (now == Stop) return;
      // The caller may have taken the block back meanwhile: it reads it itself then.
      if (!state.compare_exchange_strong(now, Running, std::memory_order_acquire)) continue;
      try {
        // A block the system has yet to fetch from the storage is left to the caller.
        cached = file->ReadCachedAt(offset, bytes.get(), count);
        if (cached) result = examine(bytes.get(), static_cast<std::int32_t>(count));
      } catch (...) {
        error = std::current_exception();
      }
      state.store(Done, std::memory_order_release);
      state.notify_one();
    }
  }

  // Waits for a read in progress; a block not begun by `deadline` is taken back instead, so a
  // helper that the system has not given a processor does not hold the search up. True when
  // the block's result is there.
  bool Settle(std::chrono::steady_clock::time_point deadline) {
    int now = state.load(std::memory_order_acquire);
    if (now == Requested) {
      for (int round = 0; now == Requested; ++round) {
        if (std::chrono::steady_clock::now() >= deadline &&
            state.compare_exchange_strong(now, Idle, std::memory_order_acquire)) {
          return false;
        }
        if (round < SpinRounds) {
          Relax();
        } else {
          std::this_thread::yield();
        }
        now = state.load(std::memory_order_acquire);
      }
    }
    while (now == Running) now = WaitWhile(state, Running);
    if (now != Done) return false;
    state.store(Idle, std::memory_order_relaxed);
    return true;
  }

  std::unique_ptr<std::uint8_t[]> bytes;
  std::atomic<int> state{Idle};
  TDataFile* file = nullptr;
  std::int64_t offset = 0;
  std::size_t count = 0;
  bool cached = false;  // the block was in memory and has been examined
  std::int32_t result = -1;
  std::exception_ptr error;
  TExamine examine;    // the caller's, copied when the thread starts
  bool ready = false;  // the caller's: the result of the block given last is there
  std::thread thread;
};

TBlockReader::TBlockReader(std::size_t capacity, int helpers, std::chrono::microseconds patience,
                           TExamine examine)
    : capacity_(capacity),
      patience_(patience),
      examine_(std::move(examine)),
      here_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity)) {
  for (int i = 0; i < helpers; ++i) helpers_.push_back(std::make_unique<THelper>(capacity));
}

TBlockReader::~TBlockReader() {
  for (auto& helper : helpers_) {
    if (!helper->thread.joinable()) continue;
    helper->Settle(std::chrono::steady_clock::time_point::min());
    helper->state.store(Stop, std::memory_order_release);
    helper->state.notify_one();
    helper->thread.join();
  }
}

bool TBlockReader::ReadAhead(TDataFile& file, std::int64_t offset, std::size_t count) {
  if (started_ >= helpers_.size() || count > capacity_ || fromStorage_) return false;
  THelper& helper = *helpers_[started_];
  if (!helper.thread.joinable()) {
    try {
      helper.examine = examine_;
      helper.thread = std::thread([&helper] { helper.Run(); });
    } catch (const std::system_error&) {
      return false;  // no thread to spare: the block is read when it is taken
    }
  }
  helper.file = &file;
  helper.offset = offset;
  helper.count = count;
  helper.error = nullptr;
  helper.ready = false;
  ++started_;
  helper.state.store(Requested, std::memory_order_release);
  helper.state.notify_one();
  return true;
}

std::optional<std::int32_t> TBlockReader::TakeAhead(TDataFile& file, std::int64_t offset,
                                                    std::size_t count, bool current) {
  Settle();
  if (taken_ < started_) {
    THelper& helper = *helpers_[taken_];
    if (helper.ready && current && helper.file == &file && helper.offset == offset &&
        helper.count == count) {
      ++taken_;
      if (helper.error) {
        started_ = taken_ = 0;
        std::rethrow_exception(std::exchange(helper.error, nullptr));
      }
      return helper.result;
    }
  }
  started_ = taken_ = 0;
  return std::nullopt;
}

std::int32_t TBlockReader::ExamineHere(TDataFile& file, std::int64_t offset, std::size_t count) {
  try {
    file.Seek(offset);
    file.ReadExact(here_.get(), count);
  } catch (...) {
    Settle();
    throw;
  }
  const std::int32_t result = examine_(here_.get(), static_cast<std::int32_t>(count));
  Settle();
  return result;
}

void TBlockReader::Settle() {
  // One wait for all: on a busy machine each helper late by the whole patience would add up.
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  for (std::size_t i = taken_; i < started_; ++i) {
    THelper& helper = *helpers_[i];
    if (!helper.Settle(deadline)) continue;
    if (helper.cached || helper.error) {
      helper.ready = true;
    } else {
      // Being read from the storage: reads in order from here keep the system's read-ahead
      // going, which the helpers' reads further on would disturb.
      fromStorage_ = true;
    }
  }
}

}  // namespace quib
