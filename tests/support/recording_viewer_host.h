// A ViewerHost and SearchWindow that records every call in order, answers the questions from a
// script, and lets a test look at the window state those calls would leave.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/search/search_engine.h"
#include "core/page/viewer_host.h"

namespace quib::test {

class RecordingViewerHost : public ViewerHost, public SearchWindow {
 public:
  // Every call as "Name(argument)", e.g. "SetAppTitle(data.bin)", "AskYesNo(Save Buffer?)",
  // "AskText(Jump|Input Address|00000000)" (caption, prompt and offered text), "RenderPage()".
  std::vector<std::string> Calls;

  // The window state the calls leave.
  std::string AppTitle;
  std::string WindowCaption;
  bool SaveBufferEnabled = false;
  std::int32_t ScrollMax = 100;
  std::int32_t ScrollPosition = 0;
  std::int16_t PageStep = 0;  // as the last ShowNewFile gave it
  std::vector<std::string> Notices;

  // Answers for AskYesNo, first to last; with none left the answer is Yes.
  std::deque<bool> YesNoAnswers;
  // Answers for AskText, first to last: a text is typed and accepted, nothing cancels. With
  // none left the question is cancelled.
  std::deque<std::optional<std::string>> TextAnswers;
  // Run by ProcessPendingEvents with the number of the call (1 for the first), e.g. to choose
  // commands while a search runs.
  std::function<void(int)> OnEvents;

  void SetAppTitle(const std::string& text) override;
  void SetWindowCaption(const std::string& text) override;
  void EnableSaveBuffer(bool enabled) override;
  void SetScrollMax(std::int32_t max) override;
  void SetScrollPosition(std::int32_t position) override;
  bool AskYesNo(const std::string& text) override;
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override;
  void ShowNotice(const std::string& text) override;
  void ShowNewFile(std::int16_t pageStep) override;

  std::string GetAppTitle() override;
  void ProcessPendingEvents() override;
  void RenderPage() override;

  // The calls whose name is `name`, with their arguments, in order.
  [[nodiscard]] std::vector<std::string> CallsNamed(const std::string& name) const;
  // The calls that ask the user something (AskYesNo, AskText), in order.
  [[nodiscard]] std::vector<std::string> Questions() const;

 private:
  int eventRounds_ = 0;
};

}  // namespace quib::test
