// RunSearch and RunSearchBackward on their own, as the benchmarks measure the engine: the page
// window's and the search's operations on a window that is not there.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/conversions.h"
#include "core/text/messages.h"
#include "core/search/search_engine.h"
#include "core/page/viewer_host.h"
#include "core/page/viewer.h"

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
  bool AskText(const std::string&, const std::string&, std::string&) override { return false; }
  void ShowNotice(const std::string&) override {}
  void ShowNewFile(std::int16_t /*pageStep*/) override {}
  void RenderPage() override {}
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

// RunSearch for `pattern` from the top of the file, or with `backward` RunSearchBackward from its
// last line; false when it found the pattern.
inline bool RunSearchFindsNothing(const std::string& path, const std::vector<std::uint8_t>& pattern,
                                  bool backward = false) {
  TNullHost host;
  TMessages messages;
  InitMessages(messages);
  TViewer viewer(host, messages);
  viewer.InitViewerState();
  viewer.OpenDataFile(path);
  if (!viewer.State().FileIsOpen) throw std::runtime_error("cannot open " + path);
  viewer.SetPattern(TTextKind::Hex,
                    BytesToHex(pattern.data(), static_cast<std::int32_t>(pattern.size())));
  TSearchEngine engine;
  TNullWindow window;
  if (backward) {
    viewer.MoveViewTo(viewer.State().FileLength - 1);
    engine.RunSearchBackward(viewer, window);
  } else {
    engine.RunSearch(viewer, window);
  }
  viewer.ReleaseViewerState();
  return window.Notices == 1;
}

}  // namespace quib::bench
