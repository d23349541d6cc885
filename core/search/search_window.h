// What the search asks of the window that runs it: the title it shows its progress in, a pass
// over the waiting events between blocks, the notice and the page it found.
#pragma once

#include <cstdint>
#include <string>

#include "core/file/file_offset.h"

namespace quib {

class SearchWindow {
 public:
  SearchWindow() = default;
  SearchWindow(const SearchWindow&) = delete;
  SearchWindow& operator=(const SearchWindow&) = delete;
  virtual ~SearchWindow() = default;
  // The current application title.
  virtual std::string GetAppTitle() = 0;
  // Makes the text the application title.
  virtual void SetAppTitle(const std::string& text) = 0;
  // Handles every waiting event once (any command may run here), then returns.
  virtual void ProcessPendingEvents() = 0;
  // The modal notice captioned "QUIB".
  virtual void ShowNotice(const std::string& text) = 0;
  // Redraws the dump from the page just loaded, with the match the viewer marks
  // (TViewer::MarkedRun).
  virtual void RenderPage() = 0;
  // Before each block, beside the title: the search runs from file offset `from` towards `to`
  // (below `from` for a backward search) and has come to `at`. Ignored unless overridden.
  virtual void ShowSearchProgress(TFileOffset /*from*/, TFileOffset /*at*/, TFileOffset /*to*/) {}
  // After the last block, before the match or the notice shows. Ignored unless overridden.
  virtual void EndSearchProgress() {}
};

}  // namespace quib
