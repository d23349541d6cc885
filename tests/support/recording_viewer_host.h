// A ViewerHost that records every call in order, answers AskYesNo from a script, and lets a
// test look at the window state those calls would leave.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/viewer_host.h"

namespace quib::test {

class RecordingViewerHost : public ViewerHost {
 public:
  // Every call as "Name(argument)", e.g. "SetAppTitle(data.bin)", "AskYesNo(Save Buffer?)".
  std::vector<std::string> Calls;

  // The window state the calls leave.
  std::string AppTitle;
  std::string WindowCaption;
  bool SaveBufferEnabled = false;
  std::int32_t ScrollMax = 100;
  std::int32_t ScrollPosition = 0;
  std::vector<std::string> Notices;

  // Answers for AskYesNo, first to last; with none left the answer is Yes.
  std::deque<bool> YesNoAnswers;
  // Run by Relayout, e.g. to set ViewSize and render.
  std::function<void()> OnRelayout;

  void SetAppTitle(const std::string& text) override;
  void SetWindowCaption(const std::string& text) override;
  void EnableSaveBuffer(bool enabled) override;
  void SetScrollMax(std::int32_t max) override;
  void SetScrollPosition(std::int32_t position) override;
  bool AskYesNo(const std::string& text) override;
  void ShowNotice(const std::string& text) override;
  void Relayout() override;

  // The calls whose name is `name`, with their arguments, in order.
  [[nodiscard]] std::vector<std::string> CallsNamed(const std::string& name) const;
};

}  // namespace quib::test
