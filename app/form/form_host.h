// The window's side of the core's host operations: the titles, the scroll bar, Save Buffer's
// item, the dialogs, the search's pacing and progress. It asks nothing of the core itself; what
// it needs of the document comes through the window's calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/form/frame_pacer.h"
#include "core/page/viewer_host.h"
#include "core/search/search_window.h"

class QAction;
class QMainWindow;
class QScrollBar;

namespace quib {

class TDialogs;
class TSignalClose;
class TStatusFields;

// What the host asks of the window that holds it.
struct TFormHostCalls {
  std::function<void()> RenderPage;     // the dump from the page as it is now
  std::function<bool()> FileIsOpen;     // a notice over no file clears the dump first
  std::function<void()> ShowStatus;     // the status bar as the document is now
  std::function<bool()> SearchRunning;  // the title follows once a frame while one runs
};

class TFormHost final : public ViewerHost, public SearchWindow {
 public:
  // Every pointer and reference outlives the host.
  // Every dialog opens through `signalClose`.
  TFormHost(QMainWindow* window, QScrollBar* scrollBar, QAction* saveBuffer, TDialogs& dialogs,
            TSignalClose& signalClose, TStatusFields& status, const TFrameClock& clock,
            TFormHostCalls calls);

  // ViewerHost and SearchWindow
  void SetAppTitle(const std::string& text) override;
  void SetWindowCaption(const std::string& text) override;
  void EnableSaveBuffer(bool enabled) override;
  void SetScrollMax(std::int32_t max) override;
  void SetScrollPosition(std::int32_t position) override;
  bool AskYesNo(const std::string& text) override;
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool AskSearch(TSearchQuestion& question) override;
  void ShowNotice(const std::string& text) override;
  void ShowNewFile(std::int16_t pageStep) override;
  void RenderPage() override;
  std::string GetAppTitle() override;
  void ProcessPendingEvents() override;
  void ShowSearchProgress(std::int64_t from, std::int64_t at, std::int64_t to) override;
  void EndSearchProgress() override;

 private:
  QMainWindow* window_;
  QScrollBar* scrollBar_;
  QAction* saveBuffer_;
  TDialogs& dialogs_;
  TSignalClose& signals_;
  TStatusFields& status_;
  TFramePacer pacer_;  // the title and the event passes while a search runs
  TFormHostCalls calls_;
};

}  // namespace quib
