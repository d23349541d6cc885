#include "core/search/difference_search.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/file/data_file.h"
#include "core/file/file_comparer.h"
#include "core/search/search_engine.h"
#include "core/search/search_run.h"
#include "core/text/conversions.h"

namespace quib {

namespace {

constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
// Bytes compared at once by memcmp, from the end, before the byte that decides is looked for.
constexpr std::size_t BackStride = 256;

// The index of the last byte in [0, count) where `a` and `b` differ, or None.
std::size_t LastDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  std::size_t end = count;
  while (end >= BackStride &&
         std::memcmp(a + end - BackStride, b + end - BackStride, BackStride) == 0) {
    end -= BackStride;
  }
  while (end > 0) {
    --end;
    if (a[end] != b[end]) return end;
  }
  return None;
}

// The index of the last byte in [0, count) where `a` and `b` are equal, or None.
std::size_t LastEquality(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  for (std::size_t end = count; end > 0; --end) {
    if (a[end - 1] == b[end - 1]) return end - 1;
  }
  return None;
}

}  // namespace

// One run of a difference search: the two files' blocks and the walk over them. Offsets at or
// past the shorter length and below the longer one differ without being read.
class TDifferenceScan {
 public:
  TDifferenceScan(TDifferenceSearch& search, const TViewerState& a, const TViewerState& b,
                  SearchWindow& window, const bool* aborted, TFileOffset progressFrom,
                  TFileOffset progressTo)
      : search_(search),
        a_(a),
        b_(b),
        window_(window),
        aborted_(aborted),
        openA_(a.OpenCount),
        openB_(b.OpenCount),
        common_(std::min(a.FileLength, b.FileLength)),
        total_(std::max(a.FileLength, b.FileLength)),
        progressFrom_(progressFrom),
        progressTo_(progressTo),
        blockA_(SearchBlockSize),
        blockB_(SearchBlockSize) {
    a.DataFile->AdviseSequential();
    b.DataFile->AdviseSequential();
  }

  [[nodiscard]] TFileOffset Total() const { return total_; }
  [[nodiscard]] bool Stopped() const { return stopped_; }

  // The first differing offset at or after `at`, Total() for none.
  TFileOffset FirstDifferent(TFileOffset at) { return Forward(at, true); }
  // The first equal offset at or after `at`, Total() for none.
  TFileOffset FirstEqual(TFileOffset at) { return Forward(at, false); }
  // The last differing offset before `end`, -1 for none.
  TFileOffset LastDifferent(TFileOffset end) { return Backward(end, true); }
  // The last equal offset before `end`, -1 for none.
  TFileOffset LastEqual(TFileOffset end) { return Backward(end, false); }

 private:
  TFileOffset Forward(TFileOffset at, bool differing) {
    while (at < common_) {
      if (!Holds(at) && !Load(at, std::min<TFileOffset>(SearchBlockSize, common_ - at))) {
        return total_;
      }
      const auto index = static_cast<std::size_t>(at - blockStart_);
      const auto count = static_cast<std::size_t>(blockStart_ + blockLength_ - at);
      const std::size_t found =
          differing ? FirstDifference(blockA_.data() + index, blockB_.data() + index, count)
                    : FirstEquality(blockA_.data() + index, blockB_.data() + index, count);
      at += static_cast<TFileOffset>(found);
      if (found < count) return at;
    }
    // Past the shorter file every byte differs.
    return differing ? std::min(std::max(at, common_), total_) : total_;
  }

  TFileOffset Backward(TFileOffset end, bool differing) {
    if (end > common_) {
      if (differing) return end - 1;
      end = common_;
    }
    while (end > 0) {
      // The block read last may hold the bytes below `end` already: none is read twice.
      if (!Holds(end - 1)) {
        const TFileOffset start = std::max<TFileOffset>(0, end - SearchBlockSize);
        if (!Load(start, end - start)) return -1;
      }
      const auto count = static_cast<std::size_t>(end - blockStart_);
      const std::size_t found = differing ? LastDifference(blockA_.data(), blockB_.data(), count)
                                          : LastEquality(blockA_.data(), blockB_.data(), count);
      if (found != None) return blockStart_ + static_cast<TFileOffset>(found);
      end = blockStart_;
    }
    return -1;
  }

  [[nodiscard]] bool Holds(TFileOffset at) const {
    return blockLength_ > 0 && at >= blockStart_ && at < blockStart_ + blockLength_;
  }

  // Reads `length` bytes of both files from `start`, after the title, the progress and the event
  // pass; false, and nothing read, once the search is aborted or a side's file went.
  bool Load(TFileOffset start, TFileOffset length) {
    if (stopped_ || search_.SearchAborted || (aborted_ != nullptr && *aborted_)) {
      stopped_ = true;
      return false;
    }
    window_.SetAppTitle(OffsetToHex(start));
    window_.ShowSearchProgress(progressFrom_, start, progressTo_);
    window_.ProcessPendingEvents();
    // A command run meanwhile may have closed a side or opened another file in it.
    if (!Same(a_, openA_) || !Same(b_, openB_)) {
      stopped_ = true;
      return false;
    }
    blockLength_ = 0;
    ReadBlock(*a_.DataFile, start, length, blockA_.data(), cachedA_);
    ReadBlock(*b_.DataFile, start, length, blockB_.data(), cachedB_);
    blockStart_ = start;
    blockLength_ = length;
    ++search_.blocksRead_;
    return true;
  }

  // From the page cache in one call while the bytes are there, which spares the seek; from
  // the storage once they were not (`cached` false from then on): a file read from the disk
  // would only ask twice for each block.
  static void ReadBlock(TDataFile& file, TFileOffset start, TFileOffset length, std::uint8_t* to,
                        bool& cached) {
    const auto count = static_cast<std::size_t>(length);
    if (cached && file.ReadCachedAt(start, to, count)) return;
    cached = false;
    file.Seek(start);
    file.ReadExact(to, count);
  }

  static bool Same(const TViewerState& s, std::uint64_t openCount) {
    return s.FileIsOpen && s.DataFile && s.OpenCount == openCount;
  }

  TDifferenceSearch& search_;
  const TViewerState& a_;
  const TViewerState& b_;
  SearchWindow& window_;
  const bool* aborted_;
  std::uint64_t openA_;
  std::uint64_t openB_;
  TFileOffset common_;
  TFileOffset total_;
  TFileOffset progressFrom_;
  TFileOffset progressTo_;
  std::vector<std::uint8_t> blockA_;
  std::vector<std::uint8_t> blockB_;
  TFileOffset blockStart_ = 0;
  TFileOffset blockLength_ = 0;  // 0: none loaded
  bool stopped_ = false;
  bool cachedA_ = true;
  bool cachedB_ = true;
};

namespace {

bool CanRun(const TViewerState& a, const TViewerState& b, int depth) {
  return a.FileIsOpen && b.FileIsOpen && a.DataFile && b.DataFile && depth < MaxRunningSearches;
}

TDifferenceResult Ended(const TDifferenceScan& scan, TFileOffset start, TFileOffset end) {
  if (scan.Stopped()) return {TDifferenceEnd::Aborted, {}};
  if (start < 0 || start >= scan.Total()) return {TDifferenceEnd::NotFound, {}};
  return {TDifferenceEnd::Found, {start, end - start}};
}

}  // namespace

TDifferenceResult TDifferenceSearch::Next(const TViewerState& a, const TViewerState& b,
                                          TFileOffset from, SearchWindow& window,
                                          const bool* aborted) {
  if (!CanRun(a, b, depth_)) return {TDifferenceEnd::Refused, {}};
  const search_run::TDepthCount count(depth_);
  SearchAborted = false;
  blocksRead_ = 0;
  search_run::TTitleRestorer title(window, window.GetAppTitle());
  TDifferenceScan scan(*this, a, b, window, aborted, std::max<TFileOffset>(from, 0),
                       std::max(a.FileLength, b.FileLength));
  // A run that holds `from` is the present one: the next starts after its end.
  TFileOffset at = 0;
  if (from >= 0) at = scan.FirstEqual(from);
  const TFileOffset start = scan.FirstDifferent(at);
  const TFileOffset end = start < scan.Total() ? scan.FirstEqual(start) : start;
  const TDifferenceResult result = Ended(scan, start, end);
  window.EndSearchProgress();
  title.RestoreNow();
  return result;
}

TDifferenceResult TDifferenceSearch::Previous(const TViewerState& a, const TViewerState& b,
                                              TFileOffset from, SearchWindow& window,
                                              const bool* aborted) {
  if (!CanRun(a, b, depth_)) return {TDifferenceEnd::Refused, {}};
  const search_run::TDepthCount count(depth_);
  SearchAborted = false;
  blocksRead_ = 0;
  search_run::TTitleRestorer title(window, window.GetAppTitle());
  const TFileOffset total = std::max(a.FileLength, b.FileLength);
  from = std::clamp<TFileOffset>(from, 0, total);
  TDifferenceScan scan(*this, a, b, window, aborted, from, 0);
  const TFileOffset last = scan.LastDifferent(from);
  TFileOffset start = -1;
  TFileOffset end = -1;
  if (last >= 0) {
    start = scan.LastEqual(last) + 1;
    // The bytes between the run's last one and `from` are equal, unless it reaches `from`.
    end = last + 1 < from ? last + 1 : scan.FirstEqual(from);
  }
  const TDifferenceResult result = Ended(scan, start, end);
  window.EndSearchProgress();
  title.RestoreNow();
  return result;
}

}  // namespace quib
