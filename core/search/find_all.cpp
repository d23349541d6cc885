#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/search/block_reader.h"
#include "core/search/masked_finder.h"
#include "core/search/search_engine.h"
#include "core/search/search_run.h"
#include "core/text/conversions.h"
#include "core/text/program.h"

namespace quib {

namespace {

// The matches found in the blocks examined, a list a block, until the search's thread takes
// them: a block's examination, on whichever thread, gives the index of its list here, or -1
// when it holds none.
class TBlockMatchLists {
 public:
  std::int32_t Put(std::vector<std::int32_t> positions) {
    const std::scoped_lock hold(lock_);
    lists_.push_back(std::move(positions));
    // One list a block with matches: a file below 2^47 bytes has fewer blocks than 2^31.
    return static_cast<std::int32_t>(lists_.size() - 1);
  }
  std::vector<std::int32_t> Take(std::int32_t index) {
    const std::scoped_lock hold(lock_);
    return std::move(lists_.at(static_cast<std::size_t>(index)));
  }

 private:
  std::mutex lock_;
  std::deque<std::vector<std::int32_t>> lists_;
};

}  // namespace

TFoundMatches TSearchEngine::FindAll(TViewer& viewer, SearchWindow& window,
                                     const std::function<void(const TFoundMatches&)>& filled) {
  TFoundMatches found;
  if (!CanStart()) return found;
  const search_run::TDepthCount running(depth_);
  std::string savedTitle = window.GetAppTitle();
  SearchAborted = false;
  search_run::TTitleRestorer title(window, std::move(savedTitle));

  const TViewerState& s = viewer.State();
  const search_run::TSearchSubject subject = search_run::TakeSubject(s, Within);
  const std::int64_t m = subject.patternLength;
  if (subject.searchable) {
    TBlockMatchLists lists;
    // Each helper examines with a copy of the finder; the lists are shared.
    const TExamine examine =
        [finder =
             TMaskedFinder(subject.form.Empty() ? TBytePattern(subject.pattern) : subject.form),
         &lists](const std::uint8_t* bytes, std::int32_t count) {
          std::vector<std::int32_t> positions;
          finder.ScanAll(bytes, count, [&](TFileOffset at) {
            positions.push_back(static_cast<std::int32_t>(at));  // inside a block
            return true;
          });
          return positions.empty() ? -1 : lists.Put(std::move(positions));
        };
    TBlockReader reader(SearchBlockSize, search_run::ReadAheadHelpers, readAheadPatience_, examine,
                        &lastReadAhead_);
    const TFileOffset end = subject.highest;
    const auto lengthFrom = [end](TFileOffset start) {
      return std::min<TFileOffset>(SearchBlockSize, end - start);
    };
    // As RunSearch: the next block starts at the first start not yet examined.
    const auto nextStart = [m, &lengthFrom](TFileOffset start) {
      return start + lengthFrom(start) - m + 1;
    };
    int blocksExamined = 0;
    std::uint64_t writeBacksAhead = 0;  // the write-backs when the blocks ahead were read
    s.DataFile->AdviseSequential();
    for (TFileOffset start = subject.lowest; start + m <= end; start = nextStart(start)) {
      if (SearchAborted) {
        found.Stopped = true;
        break;
      }
      window.SetAppTitle(OffsetToHex(start));
      window.ShowSearchProgress(subject.lowest, start, end);
      window.ProcessPendingEvents();
      if (!search_run::StillTheSameFile(s, subject)) {
        found.Stopped = true;
        break;
      }
      const auto count = static_cast<std::size_t>(lengthFrom(start));
      // Read again when the window wrote to the file during the event pass.
      std::optional<std::int32_t> list =
          reader.TakeAhead(*s.DataFile, start, count, s.WriteBacks == writeBacksAhead);
      if (!list) {
        if (++blocksExamined >= search_run::BlocksBeforeReadAhead && !SearchAborted) {
          writeBacksAhead = s.WriteBacks;
          for (TFileOffset ahead = nextStart(start); ahead + m <= end; ahead = nextStart(ahead)) {
            if (!reader.ReadAhead(*s.DataFile, ahead,
                                  static_cast<std::size_t>(lengthFrom(ahead)))) {
              break;
            }
          }
        }
        list = reader.ExamineHere(*s.DataFile, start, count);
      }
      if (*list < 0) continue;
      for (const std::int32_t at : lists.Take(*list)) {
        if (found.Count < MaxListedMatches) found.Listed.push_back(start + at);
        ++found.Count;
      }
      if (filled) filled(found);
    }
  }
  window.EndSearchProgress();
  window.SetAppTitle(ProgramName);
  title.RestoreNow();
  return found;
}

}  // namespace quib
