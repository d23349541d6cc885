#include "core/search/byte_walk.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/file/read_buffer.h"
#include "core/search/block_reader.h"
#include "core/search/search_engine.h"
#include "core/search/search_run.h"
#include "core/text/conversions.h"
#include "core/text/program.h"

namespace quib {

namespace {

// Blocks the consumers may lag behind the reads.
constexpr std::size_t SlotCount = 4;
constexpr TFileOffset ReadPartSize = 65536;

// The blocks of a walk handed to one thread per consumer. A block's slot is filled only once
// every consumer is done with what it held before; the consumers wait on a condition variable,
// never spin.
class TFanOut {
 public:
  explicit TFanOut(std::span<TByteConsumer* const> consumers) {
    for (auto& slot : slots_) {
      slot.bytes = MakeReadBuffer(static_cast<std::size_t>(ByteWalkBlockSize));
    }
    threads_.reserve(consumers.size());
    for (TByteConsumer* consumer : consumers) {
      threads_.emplace_back([this, consumer] { Serve(*consumer); });
    }
  }
  ~TFanOut() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  TFanOut(const TFanOut&) = delete;
  TFanOut& operator=(const TFanOut&) = delete;

  // The buffer of the next block, once every consumer is done with its slot's last block.
  std::uint8_t* NextBuffer() {
    std::unique_lock lock(mutex_);
    TSlot& slot = slots_[published_ % SlotCount];
    changed_.wait(lock, [&] { return slot.busy == 0; });
    return slot.bytes.get();
  }
  // Hands the `count` bytes just put into NextBuffer to every consumer.
  void Publish(std::size_t count) {
    {
      const std::lock_guard lock(mutex_);
      TSlot& slot = slots_[published_ % SlotCount];
      slot.count = count;
      slot.busy = threads_.size();
      ++published_;
    }
    changed_.notify_all();
  }
  // Returns once every consumer has taken every block published.
  void Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
      return std::all_of(slots_.begin(), slots_.end(), [](const TSlot& s) { return s.busy == 0; });
    });
  }

 private:
  struct TSlot {
    TReadBuffer bytes;
    std::size_t count = 0;
    std::size_t busy = 0;  // consumers that have yet to take the block
  };

  void Serve(TByteConsumer& consumer) {
    for (std::uint64_t next = 0;; ++next) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return published_ > next || stop_; });
      if (published_ <= next) return;
      TSlot& slot = slots_[next % SlotCount];
      const std::size_t count = slot.count;
      lock.unlock();
      consumer.Consume(slot.bytes.get(), count);
      lock.lock();
      if (--slot.busy == 0) {
        lock.unlock();
        changed_.notify_all();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<TSlot, SlotCount> slots_;
  std::uint64_t published_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// What an event pass must leave as it was for the walk's bytes to be of one state.
struct TWalkSubject {
  std::uint64_t openCount = 0;
  std::uint64_t pageChanges = 0;
  std::uint64_t writeBacks = 0;
  bool operator==(const TWalkSubject&) const = default;
};

TWalkSubject SubjectOf(const TViewerState& s) {
  return {s.OpenCount, s.PageChanges, s.WriteBacks};
}

}  // namespace

TWalkResult TSearchEngine::WalkBytes(TViewer& viewer, SearchWindow& window, TFileOffset from,
                                     TFileOffset length,
                                     std::span<TByteConsumer* const> consumers) {
  if (!CanStart()) return TWalkResult::Busy;
  const search_run::TDepthCount running(depth_);
  SearchAborted = false;
  search_run::TTitleRestorer title(window, window.GetAppTitle());
  const TViewerState& s = viewer.State();
  const TWalkSubject subject = SubjectOf(s);
  const TFileOffset start = std::clamp<TFileOffset>(from, 0, s.FileIsOpen ? s.FileLength : 0);
  const TFileOffset end = start + std::clamp<TFileOffset>(length, 0, s.FileLength - start);

  // A consumer's thread is worth it only beside a processor of its own for the reads, and only
  // for a consumer slower than they are.
  std::vector<TByteConsumer*> onTheirOwn;
  std::vector<TByteConsumer*> onThisThread;
  for (TByteConsumer* consumer : consumers) {
    (consumer->KeepsUpWithReads() ? onThisThread : onTheirOwn).push_back(consumer);
  }
  if (UsableProcessors() <= 1) {
    onThisThread.insert(onThisThread.end(), onTheirOwn.begin(), onTheirOwn.end());
    onTheirOwn.clear();
  }
  std::unique_ptr<TFanOut> fanOut;
  TReadBuffer here;
  if (!onTheirOwn.empty()) {
    fanOut = std::make_unique<TFanOut>(onTheirOwn);
  } else {
    here = MakeReadBuffer(static_cast<std::size_t>(ByteWalkBlockSize));
  }

  TWalkResult result = TWalkResult::Done;
  for (TFileOffset at = start; at < end;) {
    window.SetAppTitle(OffsetToHex(at));
    window.ShowSearchProgress(start, at, end);
    window.ProcessPendingEvents();
    if (SearchAborted) {
      result = TWalkResult::Aborted;
      break;
    }
    if (SubjectOf(s) != subject) {
      result = TWalkResult::Changed;
      break;
    }
    const TFileOffset count = std::min(ByteWalkBlockSize, end - at);
    std::uint8_t* const buffer = fanOut ? fanOut->NextBuffer() : here.get();
    // Out of the page cache, reads of 64 KiB copy faster than larger ones.
    // The consumers on this thread take each part while it is still in this processor's cache.
    bool whole = true;
    for (TFileOffset part = 0; part < count && whole; part += ReadPartSize) {
      const auto partCount =
          static_cast<std::int32_t>(std::min<TFileOffset>(ReadPartSize, count - part));
      whole = viewer.ReadBytes(at + part, partCount, buffer + part) == partCount;
      if (!whole) break;
      for (TByteConsumer* consumer : onThisThread) {
        consumer->Consume(buffer + part, static_cast<std::size_t>(partCount));
      }
    }
    if (!whole) {
      result = TWalkResult::Changed;
      break;
    }
    if (fanOut) fanOut->Publish(static_cast<std::size_t>(count));
    at += count;
  }
  if (fanOut) fanOut->Drain();
  window.EndSearchProgress();
  window.SetAppTitle(ProgramName);
  title.RestoreNow();
  return result;
}

}  // namespace quib
