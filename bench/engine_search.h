// RunSearch and RunSearchBackward on their own, as the benchmarks measure the engine: the page
// window's and the search's operations on a window that is not there.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/page/viewer.h"
#include "core/page/viewer_host.h"
#include "core/search/search_engine.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"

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

// The built-in messages.
inline TMessages BuiltInMessages() {
  TMessages messages;
  InitMessages(messages);
  return messages;
}

// A viewer over the file `path` on a host that does nothing, its state made with it and
// released with it. Throws when the file does not open.
class TBenchViewer {
 public:
  explicit TBenchViewer(const std::string& path) {
    viewer_.InitViewerState();
    viewer_.OpenDataFile(path);
    if (!viewer_.State().FileIsOpen) throw std::runtime_error("cannot open " + path);
  }
  ~TBenchViewer() { viewer_.ReleaseViewerState(); }
  TBenchViewer(const TBenchViewer&) = delete;
  TBenchViewer& operator=(const TBenchViewer&) = delete;
  [[nodiscard]] TViewer& Viewer() { return viewer_; }

 private:
  TNullHost host_;
  TMessages messages_ = BuiltInMessages();
  TViewer viewer_{host_, messages_};
};

// RunSearch for `pattern` from the top of the file, or with `backward` RunSearchBackward from its
// last line; false when it found the pattern.
inline bool RunSearchFindsNothing(const std::string& path, const std::vector<std::uint8_t>& pattern,
                                  bool backward = false) {
  TBenchViewer bench(path);
  TViewer& viewer = bench.Viewer();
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
  return window.Notices == 1;
}

// Opens `path` with the pattern typed as `hex` in Search(Hex), then times
// `measure(engine, viewer, window)`; the seconds it took and the window's notices.
template <class Measure>
std::pair<double, int> TimedOverFile(const std::string& path, const std::string& hex,
                                     Measure measure) {
  TBenchViewer bench(path);
  bench.Viewer().SetPattern(TTextKind::Hex, hex);
  TSearchEngine engine;
  TNullWindow window;
  const auto start = std::chrono::steady_clock::now();
  measure(engine, bench.Viewer(), window);
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
  return {taken.count(), window.Notices};
}

}  // namespace quib::bench
