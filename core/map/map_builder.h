// Builds the file's map (file_map.h) on threads of its own at the system's lowest priority, for
// CPU and for the disk alike, so that the window and the search never wait for it: one a
// processor this process may run on besides the window's, at least one and at most
// MapMaxThreads, each counting rows of its own; reads the page cache holds run side by side, the
// others one row at a time. The window
// starts it for each file, gives it the page's pending edits, and takes the rows as they come.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/file/data_file.h"
#include "core/file/file_offset.h"
#include "core/map/file_map.h"

namespace quib {

// The most threads a map counts on: past that the memory, not the processors, sets the pace.
inline constexpr int MapMaxThreads = 4;

// How many threads a map counts on here: the processors this process may run on, less one for
// the window, in [1, MapMaxThreads].
int MapThreadCount();

class TMapBuilder {
 public:
  // `changed` is called on one of the builder's threads when rows have changed since the last Take;
  // once, until Take is called again. It must not call back into the builder.
  // `threads`: how many count the rows.
  explicit TMapBuilder(std::function<void()> changed, int threads = MapThreadCount());
  TMapBuilder(const TMapBuilder&) = delete;
  TMapBuilder& operator=(const TMapBuilder&) = delete;
  // Cancels the map and waits for the threads, at most one block's read each.
  ~TMapBuilder();

  // Drops the map there was (a read under way is abandoned after its block) and maps
  // `fileLength` bytes of `file` in MapRowCount(fileLength, pixels) rows, from the first on.
  // The builder owns `file` from now on and only reads it; never waits for the thread.
  void Start(std::unique_ptr<TDataFile> file, TFileOffset fileLength, std::int32_t pixels);
  // Drops the map and its file: no rows.
  void Stop();
  // The page's bytes as they stand, at file offset `offset` (its pending edits): counted instead
  // of the file's from now on. The rows the page covered before or covers now are counted again.
  // An empty `bytes` drops the overlay.
  void SetOverlay(TFileOffset offset, std::vector<std::uint8_t> bytes);
  // Counts again the rows of [offset, offset + length): the file changed there (a write-back).
  void Recount(TFileOffset offset, TFileOffset length);
  // The rows as they stand; `changed` may be called again from now on.
  TMapSnapshot Take();

 private:
  struct TJob;
  void Run();
  // Counts `row` of `job` through `block`; false when the job was replaced meanwhile.
  bool CountRow(TJob& job, std::int32_t row, TFileOffset overlayOffset,
                const std::vector<std::uint8_t>* overlay, std::vector<std::uint8_t>& block,
                TMapRow& result);
  // Reads `count` bytes at `offset` of the job's file into `dest`: from the page cache beside
  // the other threads, else through the file's position under `disk`, which it then keeps.
  static void ReadAt(TJob& job, std::unique_lock<std::mutex>& disk, TFileOffset offset,
                     std::uint8_t* dest, std::size_t count);
  void MarkDirty(TFileOffset offset, TFileOffset length);

  std::function<void()> changed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_.
  std::shared_ptr<TJob> job_;
  std::vector<TMapRow> rows_;
  std::vector<bool> dirty_;  // to be counted (again)
  std::vector<bool> busy_;   // a thread counts it now: no other takes it until it is done
  std::int32_t dirtyCount_ = 0;
  std::int32_t busyCount_ = 0;
  std::int32_t readyCount_ = 0;  // dirty and not busy: a thread may take it
  std::int32_t nextRow_ = 0;     // where a thread looks for a dirty row first
  TFileOffset overlayOffset_ = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> overlay_;
  bool notified_ = false;
  bool stopping_ = false;
  // Changed under mutex_, read by the thread between blocks without it.
  std::atomic<std::uint64_t> generation_ = 0;
  int threadCount_;
  std::vector<std::thread> threads_;  // started with the first map
};

}  // namespace quib
