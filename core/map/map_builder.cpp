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

struct TMapBuilder::TJob {
  std::uint64_t Generation = 0;
  std::unique_ptr<TDataFile> File;
  TFileOffset FileLength = 0;
  std::int32_t Rows = 0;
  std::vector<std::uint8_t> Block;  // only the thread touches it
};

TMapBuilder::TMapBuilder(std::function<void()> changed) : changed_(std::move(changed)) {}

TMapBuilder::~TMapBuilder() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    ++generation_;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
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
    dirtyCount_ = static_cast<std::int32_t>(rows);
    nextRow_ = 0;
    overlay_.reset();
    overlayOffset_ = 0;
    if (job_ && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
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
    }
  }
  // The rows the user has just changed come before the rest of the map.
  if (touched.First <= touched.Last) nextRow_ = touched.First;
}

TMapSnapshot TMapBuilder::Take() {
  const std::lock_guard lock(mutex_);
  notified_ = false;
  return {rows_, job_ ? job_->FileLength : 0, dirtyCount_ == 0 && busyRow_ < 0};
}

void TMapBuilder::Run() {
  LowerOwnPriority();
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || (job_ && dirtyCount_ > 0); });
    if (stopping_) return;
    const std::shared_ptr<TJob> job = job_;
    // The first dirty row from nextRow_ on, round to the start.
    const auto rows = static_cast<std::int32_t>(dirty_.size());
    std::int32_t row = nextRow_;
    while (!dirty_[static_cast<std::size_t>(row)]) row = (row + 1) % rows;
    dirty_[static_cast<std::size_t>(row)] = false;
    --dirtyCount_;
    busyRow_ = row;
    nextRow_ = (row + 1) % rows;
    const std::shared_ptr<const std::vector<std::uint8_t>> overlay = overlay_;
    const TFileOffset overlayOffset = overlayOffset_;

    lock.unlock();
    TMapRow result;
    const bool counted = CountRow(*job, row, overlayOffset, overlay.get(), result);
    lock.lock();

    busyRow_ = -1;
    const bool stored = counted && job == job_;
    if (stored) rows_[static_cast<std::size_t>(row)] = result;
    // A row abandoned for another map changes nothing, unless the window waits for the end.
    if ((stored || dirtyCount_ == 0) && !notified_ && changed_) {
      notified_ = true;
      // Outside the lock: the window's call may take a moment, and Take must not wait for it.
      lock.unlock();
      changed_();
      lock.lock();
    }
  }
}

bool TMapBuilder::CountRow(TJob& job, std::int32_t row, TFileOffset overlayOffset,
                           const std::vector<std::uint8_t>* overlay, TMapRow& result) {
  if (job.Block.empty()) job.Block.resize(static_cast<std::size_t>(BlockSize));
  const auto overlayLength = overlay ? static_cast<TFileOffset>(overlay->size()) : 0;
  TByteCounts counts;
  try {
    for (const TFileSpan& sample : MapRowSamples(job.FileLength, job.Rows, row)) {
      TFileOffset done = 0;
      while (done < sample.Length) {
        if (generation_.load(std::memory_order_relaxed) != job.Generation) return false;
        const TFileOffset at = sample.Offset + done;
        const TFileOffset count = std::min(BlockSize, sample.Length - done);
        job.File->Seek(at);
        job.File->ReadExact(job.Block.data(), static_cast<std::size_t>(count));
        // The page's pending edits stand in for the file's bytes where they overlap.
        if (overlayLength > 0 && overlayOffset < at + count && at < overlayOffset + overlayLength) {
          const TFileOffset from = std::max(at, overlayOffset);
          const TFileOffset to = std::min(at + count, overlayOffset + overlayLength);
          std::memcpy(job.Block.data() + (from - at), overlay->data() + (from - overlayOffset),
                      static_cast<std::size_t>(to - from));
        }
        counts.Add(job.Block.data(), static_cast<std::size_t>(count));
        done += count;
      }
    }
  } catch (const IoError&) {
    result = {TMapClass::Unreadable, 0};
    return true;
  }
  result = ClassifyCounts(counts);
  return true;
}

}  // namespace quib
