#include "core/map/map_builder.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace quib {

namespace {

// The size of one read, and how often a replaced map is noticed.
constexpr TFileOffset BlockSize = TFileOffset{64} * 1024;

// The calling thread runs only when a processor would otherwise idle, and its reads wait for
// everyone else's. Where the system refuses, it runs as it is.
void LowerOwnPriority() {
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#ifdef SYS_ioprio_set
  constexpr long IoprioWhoProcess = 1;  // with id 0: the calling thread
  constexpr long IoprioClassIdle = 3;
  constexpr int IoprioClassShift = 13;
  syscall(SYS_ioprio_set, IoprioWhoProcess, 0L, IoprioClassIdle << IoprioClassShift);
#endif
}

}  // namespace

int MapThreadCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // More processors than a cpu_set_t holds: as many threads as a map takes.
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return MapMaxThreads;
  return std::clamp(CPU_COUNT(&set) - 1, 1, MapMaxThreads);
}

struct TMapBuilder::TJob {
  std::uint64_t Generation = 0;
  std::unique_ptr<TDataFile> File;
  TFileOffset FileLength = 0;
  std::int32_t Rows = 0;
  // Held by the thread whose row had to wait for the disk, through the file's position.
  std::mutex PositionMutex;
};

TMapBuilder::TMapBuilder(std::function<void()> changed, int threads)
    : changed_(std::move(changed)), threadCount_(std::max(threads, 1)) {}

TMapBuilder::~TMapBuilder() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    ++generation_;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TMapBuilder::Start(std::unique_ptr<TDataFile> file, TFileOffset fileLength,
                        std::int32_t pixels) {
  auto job = std::make_shared<TJob>();
  job->File = std::move(file);
  job->FileLength = fileLength;
  job->Rows = job->File ? MapRowCount(fileLength, pixels) : 0;
  {
    const std::lock_guard lock(mutex_);
    job->Generation = ++generation_;
    job_ = job->Rows > 0 ? std::move(job) : nullptr;
    const auto rows = static_cast<std::size_t>(job_ ? job_->Rows : 0);
    rows_.assign(rows, TMapRow{});
    dirty_.assign(rows, true);
    busy_.assign(rows, false);
    dirtyCount_ = readyCount_ = static_cast<std::int32_t>(rows);
    // Rows an old map's threads still count are theirs; they leave these counts alone.
    busyCount_ = 0;
    nextRow_ = 0;
    overlay_.reset();
    overlayOffset_ = 0;
    if (job_ && threads_.empty()) {
      for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Run(); });
    }
  }
  wake_.notify_all();
}

void TMapBuilder::Stop() {
  Start(nullptr, 0, 0);
}

void TMapBuilder::SetOverlay(TFileOffset offset, std::vector<std::uint8_t> bytes) {
  {
    const std::lock_guard lock(mutex_);
    if (overlay_) MarkDirty(overlayOffset_, static_cast<TFileOffset>(overlay_->size()));
    if (bytes.empty()) {
      overlay_.reset();
    } else {
      overlayOffset_ = offset;
      overlay_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
      MarkDirty(overlayOffset_, static_cast<TFileOffset>(overlay_->size()));
    }
  }
  wake_.notify_all();
}

void TMapBuilder::Recount(TFileOffset offset, TFileOffset length) {
  {
    const std::lock_guard lock(mutex_);
    MarkDirty(offset, length);
  }
  wake_.notify_all();
}

void TMapBuilder::MarkDirty(TFileOffset offset, TFileOffset length) {
  if (!job_) return;
  const TRowRange touched = MapRowsTouched(job_->FileLength, job_->Rows, offset, length);
  for (std::int32_t row = touched.First; row <= touched.Last; ++row) {
    const auto index = static_cast<std::size_t>(row);
    if (!dirty_[index]) {
      dirty_[index] = true;
      ++dirtyCount_;
      // A row being counted is counted again once that count is done.
      if (!busy_[index]) ++readyCount_;
    }
  }
  // The rows the user has just changed come before the rest of the map.
  if (touched.First <= touched.Last) nextRow_ = touched.First;
}

TMapSnapshot TMapBuilder::Take() {
  const std::lock_guard lock(mutex_);
  notified_ = false;
  return {rows_, job_ ? job_->FileLength : 0, dirtyCount_ == 0 && busyCount_ == 0};
}

void TMapBuilder::Run() {
  LowerOwnPriority();
  std::vector<std::uint8_t> block(static_cast<std::size_t>(BlockSize));
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || (job_ && readyCount_ > 0); });
    if (stopping_) return;
    const std::shared_ptr<TJob> job = job_;
    // The first row from nextRow_ on, round to the start, that is dirty and no one counts.
    const auto rows = static_cast<std::int32_t>(dirty_.size());
    std::int32_t row = nextRow_;
    while (!dirty_[static_cast<std::size_t>(row)] || busy_[static_cast<std::size_t>(row)]) {
      row = (row + 1) % rows;
    }
    dirty_[static_cast<std::size_t>(row)] = false;
    busy_[static_cast<std::size_t>(row)] = true;
    --dirtyCount_;
    --readyCount_;
    ++busyCount_;
    nextRow_ = (row + 1) % rows;
    const std::shared_ptr<const std::vector<std::uint8_t>> overlay = overlay_;
    const TFileOffset overlayOffset = overlayOffset_;

    lock.unlock();
    TMapRow result;
    const bool counted = CountRow(*job, row, overlayOffset, overlay.get(), block, result);
    lock.lock();

    const bool current = job == job_;
    if (current) {
      busy_[static_cast<std::size_t>(row)] = false;
      --busyCount_;
      if (dirty_[static_cast<std::size_t>(row)]) {
        ++readyCount_;
        wake_.notify_one();
      }
    }
    const bool stored = counted && current;
    if (stored) rows_[static_cast<std::size_t>(row)] = result;
    const bool complete = dirtyCount_ == 0 && busyCount_ == 0;
    // A row abandoned for another map changes nothing, unless the window waits for the end.
    if ((stored || complete) && !notified_ && changed_) {
      notified_ = true;
      // Outside the lock: the window's call may take a moment, and Take must not wait for it.
      lock.unlock();
      changed_();
      lock.lock();
    }
  }
}

void TMapBuilder::ReadAt(TJob& job, std::unique_lock<std::mutex>& disk, TFileOffset offset,
                         std::uint8_t* dest, std::size_t count) {
  if (!disk.owns_lock() && job.File->ReadCachedAt(offset, dest, count)) return;
  // Kept to the row's end: the disk serves one row at a time, in order, rather than the threads'
  // blocks in turns.
  if (!disk.owns_lock()) disk.lock();
  job.File->Seek(offset);
  job.File->ReadExact(dest, count);
}

bool TMapBuilder::CountRow(TJob& job, std::int32_t row, TFileOffset overlayOffset,
                           const std::vector<std::uint8_t>* overlay,
                           std::vector<std::uint8_t>& block, TMapRow& result) {
  const auto overlayLength = overlay ? static_cast<TFileOffset>(overlay->size()) : 0;
  const std::vector<TFileSpan> samples = MapRowSamples(job.FileLength, job.Rows, row);
  TFileOffset toRead = 0;
  for (const TFileSpan& sample : samples) toRead += sample.Length;
  const bool sampled = MapRowIsSampled(toRead);
  TRowCounts counts;
  std::unique_lock disk(job.PositionMutex, std::defer_lock);
  try {
    for (const TFileSpan& sample : samples) {
      TFileOffset done = 0;
      while (done < sample.Length) {
        if (generation_.load(std::memory_order_relaxed) != job.Generation) return false;
        const TFileOffset at = sample.Offset + done;
        const TFileOffset count = std::min(BlockSize, sample.Length - done);
        ReadAt(job, disk, at, block.data(), static_cast<std::size_t>(count));
        // The page's pending edits stand in for the file's bytes where they overlap.
        if (overlayLength > 0 && overlayOffset < at + count && at < overlayOffset + overlayLength) {
          const TFileOffset from = std::max(at, overlayOffset);
          const TFileOffset to = std::min(at + count, overlayOffset + overlayLength);
          std::memcpy(block.data() + (from - at), overlay->data() + (from - overlayOffset),
                      static_cast<std::size_t>(to - from));
        }
        counts.Add(at, block.data(), static_cast<std::size_t>(count), sampled);
        done += count;
      }
    }
  } catch (const IoError&) {
    result = {TMapClass::Unreadable, 0};
    return true;
  }
  result = ClassifyRow(counts);
  return true;
}

}  // namespace quib
