/*
 * A worker thread fills the back buffer while the caller works on the front one, and one atomic
 * state passes the shared fields between them: ReadAhead moves it to Requested, Run answers with
 * Done, and Settle brings it back to Idle. The plain fields need no lock because the caller leaves
 * them alone while the state is Requested. ReadAhead, Settle and Take belong to one calling
 * thread.
 */
#include "core/block_reader.h"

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

}  // namespace

TBlockReader::TBlockReader(std::size_t capacity)
    : capacity_(capacity),
      front_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity)),
      back_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity)) {}

TBlockReader::~TBlockReader() {
  if (!thread_.joinable()) return;
  Settle();
  state_.store(Stop, std::memory_order_release);
  state_.notify_one();
  thread_.join();
}

int TBlockReader::WaitWhile(int from) {
  for (int i = 0; i < SpinRounds; ++i) {
    const int now = state_.load(std::memory_order_acquire);
    if (now != from) return now;
    Relax();
  }
  for (;;) {
    state_.wait(from, std::memory_order_acquire);
    const int now = state_.load(std::memory_order_acquire);
    if (now != from) return now;
  }
}

void TBlockReader::Run() {
  for (;;) {
    int state = state_.load(std::memory_order_acquire);
    while (state == Idle || state == Done) state = WaitWhile(state);
    if (state == Stop) return;
    try {
      file_->ReadAt(offset_, back_.get(), count_);
    } catch (...) {
      error_ = std::current_exception();
    }
    // The release pairs with the acquire in Settle, so a caller that sees Done also sees the
    // filled buffer and error_.
    state_.store(Done, std::memory_order_release);
    state_.notify_one();
  }
}

void TBlockReader::ReadAhead(TDataFile& file, std::int64_t offset, std::size_t count) {
  Settle();
  inFlight_ = false;
  if (count > capacity_) return;
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return;  // no thread to spare: every block is read when it is taken
    }
  }
  file_ = &file;
  offset_ = offset;
  count_ = count;
  error_ = nullptr;
  inFlight_ = true;
  state_.store(Requested, std::memory_order_release);
  state_.notify_one();
}

void TBlockReader::Settle() {
  int state = state_.load(std::memory_order_acquire);
  while (state == Requested) state = WaitWhile(Requested);
  // No wake-up is needed: Run waits in Idle just as in Done, and the next Requested carries the
  // release.
  if (state == Done) state_.store(Idle, std::memory_order_relaxed);
}

const std::uint8_t* TBlockReader::Take(TDataFile& file, std::int64_t offset, std::size_t count,
                                       bool current) {
  Settle();
  // On a mismatch, say 4096 bytes read ahead and 100 asked for, the block and its error are
  // dropped.
  const bool hit = inFlight_ && current && file_ == &file && offset_ == offset && count_ == count;
  inFlight_ = false;
  if (hit) {
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    // Only the pointers change places; the block handed out before becomes the next read's target.
    std::swap(front_, back_);
    return front_.get();
  }
  error_ = nullptr;
  file.Seek(offset);
  file.ReadExact(front_.get(), count);
  return front_.get();
}

}  // namespace quib
