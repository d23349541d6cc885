/*
 * Stands in for the viewer's window in tests. Each call is first added to Calls as text and then
 * changes the public state fields or takes the next scripted answer, so a test can check both the
 * order of calls and what they leave behind. Questions and CallsNamed filter that text by its
 * prefix, so they depend on the "Name(argument)" form being kept.
 */
#include "tests/support/recording_viewer_host.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quib::test {

void RecordingViewerHost::SetAppTitle(const std::string& text) {
  Calls.push_back("SetAppTitle(" + text + ")");
  AppTitle = text;
}

void RecordingViewerHost::SetWindowCaption(const std::string& text) {
  Calls.push_back("SetWindowCaption(" + text + ")");
  WindowCaption = text;
}

void RecordingViewerHost::EnableSaveBuffer(bool enabled) {
  Calls.push_back(std::string("EnableSaveBuffer(") + (enabled ? "true" : "false") + ")");
  SaveBufferEnabled = enabled;
}

void RecordingViewerHost::SetScrollMax(std::int32_t max) {
  Calls.push_back("SetScrollMax(" + std::to_string(max) + ")");
  ScrollMax = max;
  // Lowering the maximum pulls the position along: at 80, a new maximum of 50 leaves 50.
  ScrollPosition = std::min(ScrollPosition, ScrollMax);
}

void RecordingViewerHost::SetScrollPosition(std::int32_t position) {
  Calls.push_back("SetScrollPosition(" + std::to_string(position) + ")");
  // The log keeps the requested position, the field the clamped one: with a maximum of 100, 130 is
  // stored as 100. The maximum must not be negative, since std::clamp needs ordered bounds.
  ScrollPosition = std::clamp(position, 0, ScrollMax);
}

bool RecordingViewerHost::AskYesNo(const std::string& text) {
  Calls.push_back("AskYesNo(" + text + ")");
  if (YesNoAnswers.empty()) return true;
  bool answer = YesNoAnswers.front();
  YesNoAnswers.pop_front();
  return answer;
}

bool RecordingViewerHost::AskText(const std::string& caption, const std::string& prompt,
                                  std::string& text) {
  // Logged before the answer overwrites `text`, so the entry shows the text that was offered.
  Calls.push_back("AskText(" + caption + "|" + prompt + "|" + text + ")");
  if (TextAnswers.empty()) return false;
  std::optional<std::string> answer = std::move(TextAnswers.front());
  TextAnswers.pop_front();
  // A scripted cancel is used up like any answer and leaves `text` as it was.
  if (!answer) return false;
  text = std::move(*answer);
  return true;
}

void RecordingViewerHost::ShowNotice(const std::string& text) {
  Calls.push_back("ShowNotice(" + text + ")");
  Notices.push_back(text);
}

void RecordingViewerHost::ShowNewFile(std::int16_t pageStep) {
  Calls.push_back("ShowNewFile(" + std::to_string(pageStep) + ")");
  PageStep = pageStep;
}

std::string RecordingViewerHost::GetAppTitle() {
  Calls.push_back("GetAppTitle()");
  return AppTitle;
}

void RecordingViewerHost::ProcessPendingEvents() {
  Calls.push_back("ProcessPendingEvents()");
  // Counted even without a callback, so one set later sees the true number of the call.
  ++eventRounds_;
  if (OnEvents) OnEvents(eventRounds_);
}

void RecordingViewerHost::RenderPage() {
  Calls.push_back("RenderPage()");
}

std::vector<std::string> RecordingViewerHost::Questions() const {
  std::vector<std::string> result;
  for (const auto& call : Calls) {
    if (call.rfind("AskYesNo(", 0) == 0 || call.rfind("AskText(", 0) == 0) result.push_back(call);
  }
  return result;
}

std::vector<std::string> RecordingViewerHost::CallsNamed(const std::string& name) const {
  std::vector<std::string> result;
  // The parenthesis makes the whole name match: "SetApp" doesn't find SetAppTitle.
  const std::string prefix = name + "(";
  for (const auto& call : Calls) {
    // Cuts off the prefix and the closing parenthesis: "ShowNewFile(16)" gives "16".
    if (call.rfind(prefix, 0) == 0)
      result.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
  }
  return result;
}

}  // namespace quib::test
