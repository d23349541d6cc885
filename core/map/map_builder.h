// Builds the file's map (file_map.h) on a thread of its own at the system's lowest priority, for
// CPU and for the disk alike, so that the window and the search never wait for it. The window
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

class TMapBuilder {
 public:
  // `changed` is called on the builder's thread when rows have changed since the last Take;
  // once, until Take is called again. It must not call back into the builder.
  explicit TMapBuilder(std::function<void()> changed);
  TMapBuilder(const TMapBuilder&) = delete;
  TMapBuilder& operator=(const TMapBuilder&) = delete;
  // Cancels the map and waits for the thread, at most one block's read.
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
  // Counts `row` of `job`; false when the job was replaced meanwhile.
  bool CountRow(TJob& job, std::int32_t row, TFileOffset overlayOffset,
                const std::vector<std::uint8_t>* overlay, TMapRow& result);
  void MarkDirty(TFileOffset offset, TFileOffset length);

  std::function<void()> changed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_.
  std::shared_ptr<TJob> job_;
  std::vector<TMapRow> rows_;
  std::vector<bool> dirty_;
  std::int32_t dirtyCount_ = 0;
  std::int32_t busyRow_ = -1;  // the row the thread counts now, or -1
  std::int32_t nextRow_ = 0;   // where the thread looks for a dirty row first
  TFileOffset overlayOffset_ = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> overlay_;
  bool notified_ = false;
  bool stopping_ = false;
  // Changed under mutex_, read by the thread between blocks without it.
  std::atomic<std::uint64_t> generation_ = 0;
  std::thread thread_;  // started with the first map
};

}  // namespace quib
