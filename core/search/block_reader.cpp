#include "core/search/block_reader.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <ctime>
#include <system_error>
#include <thread>
#include <utility>

namespace quib {

namespace {

// The first round is small, so that a search that ends soon after it reads little it did not
// need; each round taken up whole doubles the next, up to a size whose hand-overs cost little
// beside its reads.
constexpr std::size_t FirstRoundBlocks = 3;
constexpr std::size_t MostRoundBlocks = 32;
// Rounds after which one more helper is woken again, to find processors that have come free.
constexpr int RoundsBeforeMore = 4;
// A caller that waits for the helpers longer than this many of its own blocks took finds them
// without a processor of their own: one fewer is woken next time.
constexpr int BlocksOfWaitTooLong = 2;

// The futex words are plain 32-bit atomics.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* FutexAddress(std::atomic<std::uint32_t>& word) {
  return reinterpret_cast<std::uint32_t*>(&word);  // NOLINT: the kernel's view of the same word
}

// Sleeps while `word` holds `expected`, at most `timeout` when given; may return early.
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected,
               const timespec* timeout = nullptr) {
  ::syscall(SYS_futex, FutexAddress(word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
}

void FutexWake(std::atomic<std::uint32_t>& word, int count) {
  ::syscall(SYS_futex, FutexAddress(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

constexpr std::uint32_t BlocksBegun(std::uint32_t claim) {
  return claim & 0xFFFFu;
}
constexpr std::uint32_t RoundBlocks(std::uint32_t claim) {
  return claim >> 16;
}

}  // namespace

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) {
    // More processors than a cpu_set_t holds: the count is all that matters here.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  }
  return std::max(1, CPU_COUNT(&set));
}

// One block of the round: what to read, written by the caller before the round starts, and its
// outcome, written by the thread that took it before it counts the block done.
struct TBlockReader::TSlot {
  TDataFile* file = nullptr;
  TFileOffset offset = 0;
  std::size_t count = 0;
  bool cached = false;  // the block was in memory and has been examined
  std::int32_t result = -1;
  std::exception_ptr error;
  bool ready = false;  // the caller's: the result is there to take
};

struct TBlockReader::THelper {
  THelper(TBlockReader& owner, std::size_t capacity, std::uint32_t bit)
      : reader(owner),
        bytes(MakeReadBuffer(capacity)),
        examine(owner.examine_),
        seen(owner.round_.load(std::memory_order_relaxed)),
        tookPartBit(bit) {}

  void Run() {
    for (;;) {
      std::uint32_t now = reader.round_.load(std::memory_order_acquire);
      while (now == seen) {
        FutexWait(reader.round_, now);
        now = reader.round_.load(std::memory_order_acquire);
      }
      seen = now;
      if (reader.stop_.load(std::memory_order_acquire)) return;
      bool took = false;
      while (const auto index = reader.Claim()) {
        if (!took) reader.tookPart_.fetch_or(tookPartBit, std::memory_order_relaxed);
        took = true;
        reader.Process(*index, bytes.get(), examine);
      }
      if (!took) reader.idleWakes_.fetch_add(1, std::memory_order_relaxed);
    }
  }

  TBlockReader& reader;
  TReadBuffer bytes;
  TExamine examine;    // the caller's, copied before the thread starts
  std::uint32_t seen;  // the last round this thread looked at
  std::uint32_t tookPartBit;
  std::thread thread;
};

TBlockReader::TBlockReader(std::size_t capacity, int helpers, std::chrono::microseconds patience,
                           TExamine examine, TReadAheadCounts* tally)
    : capacity_(capacity),
      patience_(patience),
      examine_(std::move(examine)),
      here_(MakeReadBuffer(capacity)),
      slots_(MostRoundBlocks),
      mostHelpers_(std::clamp(UsableProcessors() - 1, 0, std::max(0, helpers))),
      awake_(mostHelpers_),
      roundLimit_(FirstRoundBlocks),
      tally_(tally) {}

TBlockReader::~TBlockReader() {
  stop_.store(true, std::memory_order_release);
  round_.fetch_add(1, std::memory_order_release);
  FutexWake(round_, INT_MAX);
  for (auto& helper : helpers_) helper->thread.join();
  counts_.idleWakes = idleWakes_.load(std::memory_order_relaxed);
  if (tally_ != nullptr) *tally_ = counts_;
}

bool TBlockReader::ReadAhead(TDataFile& file, TFileOffset offset, std::size_t count) {
  if (fromStorage_ || ran_ || count > capacity_ || given_ >= roundLimit_) return false;
  TSlot& slot = slots_[given_];
  slot.file = &file;
  slot.offset = offset;
  slot.count = count;
  slot.cached = false;
  slot.result = -1;
  slot.error = nullptr;
  slot.ready = false;
  ++given_;
  return true;
}

std::optional<std::int32_t> TBlockReader::TakeAhead(TDataFile& file, TFileOffset offset,
                                                    std::size_t count, bool current) {
  if (ran_ && taken_ < given_) {
    TSlot& slot = slots_[taken_];
    if (slot.ready && current && slot.file == &file && slot.offset == offset &&
        slot.count == count) {
      ++taken_;
      if (slot.error) {
        given_ = taken_ = 0;
        ran_ = false;
        std::rethrow_exception(std::exchange(slot.error, nullptr));
      }
      return slot.result;
    }
  }
  if (ran_ && taken_ == given_ && mostHelpers_ > 0) {
    roundLimit_ = std::min(2 * roundLimit_, MostRoundBlocks);
  } else if (given_ > 0) {
    roundLimit_ = FirstRoundBlocks;
  }
  given_ = taken_ = 0;
  ran_ = false;
  return std::nullopt;
}

std::int32_t TBlockReader::ExamineHere(TDataFile& file, TFileOffset offset, std::size_t count) {
  const bool round = given_ > 0 && !ran_;
  std::chrono::steady_clock::time_point start;
  if (round) {
    start = std::chrono::steady_clock::now();
    StartRound();
  }
  std::int32_t result = -1;
  std::exception_ptr failure;
  try {
    file.Seek(offset);
    file.ReadExact(here_.get(), count);
    result = examine_(here_.get(), static_cast<std::int32_t>(count));
  } catch (...) {
    failure = std::current_exception();
  }
  if (round) {
    int ownBlocks = 1;
    if (!failure) {
      if (awake_ > 0 && patience_.count() > 0) {
        WaitForHelpers(
            [this] {
              const std::uint32_t claim = claim_.load(std::memory_order_relaxed);
              return BlocksBegun(claim) >= RoundBlocks(claim) ||
                     uncached_.load(std::memory_order_relaxed);
            },
            std::chrono::steady_clock::now() + patience_);
      }
      while (const auto index = Claim()) {
        Process(*index, here_.get(), examine_);
        ++ownBlocks;
        ++counts_.callerBlocks;
      }
    }
    // The blocks that no thread has begun are left unread: the search ends here, or a block of
    // the round had to come from the storage.
    std::uint32_t claim = claim_.load(std::memory_order_relaxed);
    while (!claim_.compare_exchange_weak(claim, RoundBlocks(claim) << 16 | RoundBlocks(claim),
                                         std::memory_order_relaxed)) {
    }
    const std::uint32_t begun = BlocksBegun(claim);
    const auto ownDone = std::chrono::steady_clock::now();
    WaitForHelpers([this, begun] { return done_.load(std::memory_order_acquire) >= begun; },
                   std::nullopt);
    FinishRound(begun, ownDone - start, ownBlocks, std::chrono::steady_clock::now() - ownDone);
  }
  if (failure) {
    given_ = taken_ = 0;
    ran_ = false;
    std::rethrow_exception(failure);
  }
  return result;
}

void TBlockReader::StartRound() {
  ran_ = true;
  ++counts_.rounds;
  while (static_cast<int>(helpers_.size()) < awake_) {
    const auto bit = std::uint32_t{1} << helpers_.size();
    auto helper = std::make_unique<THelper>(*this, capacity_, bit);
    try {
      helper->thread = std::thread([h = helper.get()] { h->Run(); });
    } catch (const std::system_error&) {
      // No thread to spare: those there are do the work.
      mostHelpers_ = awake_ = static_cast<int>(helpers_.size());
      break;
    }
    helpers_.push_back(std::move(helper));
    ++counts_.threads;
  }
  done_.store(0, std::memory_order_relaxed);
  tookPart_.store(0, std::memory_order_relaxed);
  uncached_.store(false, std::memory_order_relaxed);
  // The slots, written before, go with the claim's release to whoever takes a block.
  claim_.store(static_cast<std::uint32_t>(given_) << 16, std::memory_order_release);
  if (awake_ > 0) {
    round_.fetch_add(1, std::memory_order_release);
    FutexWake(round_, awake_);
    counts_.wakes += awake_;
  }
}

std::optional<std::uint32_t> TBlockReader::Claim() {
  // Reading on past a block that was not in memory would only start the system's reads there.
  if (uncached_.load(std::memory_order_relaxed)) return std::nullopt;
  std::uint32_t claim = claim_.load(std::memory_order_acquire);
  while (BlocksBegun(claim) < RoundBlocks(claim)) {
    if (claim_.compare_exchange_weak(claim, claim + 1, std::memory_order_acquire)) {
      return BlocksBegun(claim);
    }
  }
  return std::nullopt;
}

void TBlockReader::Process(std::uint32_t index, std::uint8_t* bytes, const TExamine& examine) {
  TSlot& slot = slots_[index];
  try {
    // A block the system has yet to fetch from the storage is left to be read in its turn.
    slot.cached = slot.file->ReadCachedAt(slot.offset, bytes, slot.count);
    if (slot.cached) {
      slot.result = examine(bytes, static_cast<std::int32_t>(slot.count));
    } else {
      uncached_.store(true, std::memory_order_relaxed);
    }
  } catch (...) {
    slot.error = std::current_exception();
  }
  // Sequentially consistent with the caller's flag, so that one of the two sees the other.
  done_.fetch_add(1, std::memory_order_seq_cst);
  if (callerWaits_.load(std::memory_order_seq_cst)) FutexWake(done_, 1);
}

void TBlockReader::WaitForHelpers(const std::function<bool()>& until,
                                  std::optional<std::chrono::steady_clock::time_point> deadline) {
  callerWaits_.store(true, std::memory_order_seq_cst);
  for (;;) {
    const std::uint32_t done = done_.load(std::memory_order_seq_cst);
    if (until()) break;
    timespec timeout{};
    if (deadline) {
      const auto left = *deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) break;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timeout.tv_sec = static_cast<std::time_t>(ns / 1'000'000'000);
      timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    }
    ++counts_.callerWaits;
    FutexWait(done_, done, deadline ? &timeout : nullptr);
  }
  callerWaits_.store(false, std::memory_order_relaxed);
}

void TBlockReader::FinishRound(std::uint32_t begun, std::chrono::steady_clock::duration ownWork,
                               int ownBlocks, std::chrono::steady_clock::duration waited) {
  const std::uint32_t blocks = RoundBlocks(claim_.load(std::memory_order_relaxed));
  for (std::uint32_t i = 0; i < blocks; ++i) {
    TSlot& slot = slots_[i];
    slot.ready = i < begun && (slot.cached || slot.error);
    // Being read from the storage: reads in order from here keep the system's read-ahead going,
    // which reads further on would disturb.
    if (i < begun && !slot.ready) fromStorage_ = true;
  }
  counts_.helperBlocks += static_cast<int>(begun) - (ownBlocks - 1);

  // Helpers woken that found every block taken had no processor free in time; a long wait for
  // one that had begun means it lost its processor on the way.
  int next = std::min(awake_, std::popcount(tookPart_.load(std::memory_order_relaxed)));
  if (awake_ > 0 && waited > BlocksOfWaitTooLong * ownWork / ownBlocks) {
    next = std::min(next, awake_ - 1);
  }
  if (next < awake_) roundsSinceMore_ = 0;
  awake_ = next;
  if (awake_ < mostHelpers_ && ++roundsSinceMore_ >= RoundsBeforeMore) {
    ++awake_;
    roundsSinceMore_ = 0;
  }
}

}  // namespace quib
