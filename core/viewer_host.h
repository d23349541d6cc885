// What the page window asks of the window that shows it.
#pragma once

#include <cstdint>
#include <string>

namespace quib {

class ViewerHost {
 public:
  ViewerHost() = default;
  ViewerHost(const ViewerHost&) = delete;  // not copied through the interface
  ViewerHost& operator=(const ViewerHost&) = delete;
  virtual ~ViewerHost() = default;
  // The application's title (task list, caption of the error report).
  virtual void SetAppTitle(const std::string& text) = 0;
  // The main window's caption.
  virtual void SetWindowCaption(const std::string& text) = 0;
  // Enables or disables the Save Buffer menu item.
  virtual void EnableSaveBuffer(bool enabled) = 0;
  // The scroll range becomes 0 to max (max >= 1); a larger thumb position is pulled back.
  virtual void SetScrollMax(std::int32_t max) = 0;
  // Moves the thumb, pulled into the range; raises no scroll event.
  virtual void SetScrollPosition(std::int32_t position) = 0;
  // The modal Yes/No warning question; true unless the answer is No.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The modal notice captioned "QUIB"; returns when it is closed.
  virtual void ShowNotice(const std::string& text) = 0;
  // Lays the window out again, sets ViewSize and the page step, and renders the page.
  virtual void Relayout() = 0;
};

}  // namespace quib
