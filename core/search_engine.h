// The forward search: from the second line of the view to the end of the file, in blocks of
// SearchBlockSize bytes, with progress, event processing and abort between blocks.
#pragma once

#include <cstdint>
#include <string>

#include "core/viewer_state.h"

namespace quib {

inline constexpr std::int32_t SearchBlockSize = 65536;

// What the search asks of the window.
class SearchWindow {
 public:
  virtual ~SearchWindow() = default;
  // The current application title.
  virtual std::string GetAppTitle() = 0;
  // Makes the text the application title.
  virtual void SetAppTitle(const std::string& text) = 0;
  // Handles every waiting event once (any command may run here), then returns.
  virtual void ProcessPendingEvents() = 0;
  // The modal notice captioned "QUIB".
  virtual void ShowNotice(const std::string& text) = 0;
  // Redraws the dump from the page just loaded.
  virtual void RenderPage() = 0;
};

class TSearchEngine {
 public:
  // Set by Abort Search; cleared when a search starts and read before each block.
  bool SearchAborted = false;

  // Searches the open file for the pattern from TopOffset + 16; a match's line becomes the top
  // line, otherwise the notice msgNotFound. The pattern and FileLength are taken once, at the
  // start. Without an open file, or with PatternLength outside 1 to PatternCapacity, nothing is
  // read and the notice follows. A failed seek or read restores the title, leaves the view and
  // passes the IoError on.
  void RunSearch(TViewer& viewer, SearchWindow& window);

  // True while a search runs (also while it waits in ProcessPendingEvents).
  bool IsRunning() const { return depth_ > 0; }

 private:
  int depth_ = 0;
};

}  // namespace quib
