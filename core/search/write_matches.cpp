/*
 * Rewrites matches already found, block by block, in the file the viewer has open. Each round
 * shows progress, lets waiting events run, gathers the next matches that fit one block and changes
 * them in a single RewriteBytes call. The outcome builds up in `done`, which also tells how far
 * the work came after a stop or an exception.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/search/search_engine.h"
#include "core/search/search_run.h"
#include "core/text/conversions.h"
#include "core/text/program.h"

namespace quib {

// `offsets` must ascend and the matches must not overlap: a later match is handed to `rewrite`
// after earlier ones have been changed in the same buffer.
void TSearchEngine::WriteMatches(TViewer& viewer, SearchWindow& window,
                                 std::span<const TFileOffset> offsets, std::int32_t length,
                                 const TMatchRewrite& rewrite, TMatchWrites& done) {
  if (!CanStart() || offsets.empty() || length < 1 || length > SearchBlockSize) return;
  const search_run::TDepthCount running(depth_);
  std::string savedTitle = window.GetAppTitle();
  SearchAborted = false;
  search_run::TTitleRestorer title(window, std::move(savedTitle));
  const TViewerState& s = viewer.State();
  const std::uint64_t openCount = s.OpenCount;
  const TFileOffset from = offsets.front();
  const TFileOffset to = offsets.back() + length;

  std::size_t next = 0;
  while (next < offsets.size()) {
    window.SetAppTitle(OffsetToHex(offsets[next]));
    window.ShowSearchProgress(from, offsets[next], to);
    window.ProcessPendingEvents();
    // Checked after the event pass, as a command run there may have aborted the work or changed
    // the open file, to which the offsets would no longer belong. Blocks already written stay
    // written.
    if (SearchAborted || !s.FileIsOpen || s.OpenCount != openCount) {
      done.Stopped = true;
      break;
    }
    // The matches that lie whole in one block from this one's start: one read, one write-back.
    const TFileOffset spanStart = offsets[next];
    // With length 4 and a block of 65536 bytes, a match at 1000 takes along one at 66532 (66536 -
    // 1000 = 65536) but not one at 66533.
    std::size_t end = next + 1;
    while (end < offsets.size() && offsets[end] + length - spanStart <= SearchBlockSize) ++end;
    const TFileOffset spanLength = offsets[end - 1] + length - spanStart;
    std::vector<TMatchWrite> here;
    std::vector<std::size_t> indexes;
    bool examined = false;
    try {
      viewer.RewriteBytes(
          spanStart, static_cast<std::int32_t>(spanLength), [&](std::uint8_t* bytes) {
            examined = true;
            for (std::size_t k = next; k < end; ++k) {
              std::uint8_t* now = bytes + (offsets[k] - spanStart);
              std::optional<std::vector<std::uint8_t>> after = rewrite(k, now);
              if (!after || after->size() != static_cast<std::size_t>(length)) {
                ++done.Skipped;
                continue;
              }
              here.push_back({offsets[k], std::vector<std::uint8_t>(now, now + length), *after});
              indexes.push_back(k);
              std::memcpy(now, after->data(), after->size());
            }
          });
    } catch (...) {
      // Whether a failed call changed the file is not known here, so its matches go to Unsure
      // instead of Written, and Reached still moves past them.
      done.Unsure = std::move(here);
      done.UnsureIndexes = std::move(indexes);
      done.Reached = end;
      throw;
    }
    // Bytes the file no longer reaches (another program cut it) are left alone, as changed ones.
    if (!examined) done.Skipped += static_cast<std::int64_t>(end - next);
    std::move(here.begin(), here.end(), std::back_inserter(done.Written));
    done.WrittenIndexes.insert(done.WrittenIndexes.end(), indexes.begin(), indexes.end());
    next = end;
    done.Reached = next;
  }
  window.EndSearchProgress();
  window.SetAppTitle(ProgramName);
  title.RestoreNow();
}

}  // namespace quib
