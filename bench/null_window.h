// The page window's and the search's operations on a window that is not there: RunSearch on its
// own, as the benchmarks measure the engine.
#pragma once

#include <cstdint>
#include <string>

#include "core/search_engine.h"
#include "core/viewer_host.h"

namespace quib::bench {

// Host operations that do nothing; every question is answered Yes.
class TNullHost : public ViewerHost {
 public:
  void SetAppTitle(const std::string&) override {}
  void SetWindowCaption(const std::string&) override {}
  void EnableSaveBuffer(bool) override {}
  void SetScrollMax(std::int32_t) override {}
  void SetScrollPosition(std::int32_t) override {}
  bool AskYesNo(const std::string&) override { return true; }
  void ShowNotice(const std::string&) override {}
  void Relayout() override {}
};

// Window operations that do nothing but count the notices.
class TNullWindow : public SearchWindow {
 public:
  int Notices = 0;
  std::string GetAppTitle() override { return "bench"; }
  void SetAppTitle(const std::string&) override {}
  void ProcessPendingEvents() override {}
  void ShowNotice(const std::string&) override { ++Notices; }
  void RenderPage() override {}
};

}  // namespace quib::bench
