#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/search/masked_finder.h"
#include "core/search/search_engine.h"
#include "core/search/search_run.h"
#include "core/text/conversions.h"
#include "core/text/program.h"

namespace quib {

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
    const TMaskedFinder finder(subject.form.Empty() ? TBytePattern(subject.pattern) : subject.form);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(SearchBlockSize));
    const std::int64_t end = subject.highest;
    s.DataFile->AdviseSequential();
    for (std::int64_t start = subject.lowest; start + m <= end;) {
      if (SearchAborted) {
        found.Stopped = true;
        break;
      }
      const std::int64_t length = std::min<std::int64_t>(SearchBlockSize, end - start);
      // The file's length fits 32 bits, so a block's start does too.
      window.SetAppTitle(OffsetToHex(start));
      window.ShowSearchProgress(subject.lowest, start, end);
      window.ProcessPendingEvents();
      if (!search_run::StillTheSameFile(s, subject)) {
        found.Stopped = true;
        break;
      }
      s.DataFile->Seek(start);
      s.DataFile->ReadExact(block.data(), static_cast<std::size_t>(length));
      const std::int64_t before = found.Count;
      finder.ScanAll(block.data(), static_cast<TFileOffset>(length), [&](TFileOffset at) {
        if (found.Count < MaxListedMatches) {
          found.Listed.push_back(static_cast<TFileOffset>(start + at));
        }
        ++found.Count;
        return true;
      });
      if (found.Count > before && filled) filled(found);
      // As RunSearch: the next block starts at the first start not yet examined.
      start += length - m + 1;
    }
  }
  window.EndSearchProgress();
  window.SetAppTitle(ProgramName);
  title.RestoreNow();
  return found;
}

}  // namespace quib
