// The window's side of a running search, paced to the screen's frames. The search asks before
// every block of 64 KiB for a new title and a pass over the waiting events; doing both every
// time costs the window more than reading the block. So events are handled at least once a
// frame, and the title on screen follows the application title once a frame and at the end.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

namespace quib {

// A monotonic clock: the time since a fixed moment.
using TFrameClock = std::function<std::chrono::nanoseconds()>;

// One frame of a 60 Hz screen, rounded down.
inline constexpr std::chrono::nanoseconds FramePeriod = std::chrono::milliseconds(16);

class TFramePacer : public QObject {
 public:
  // Paces for `window`, whose shown title follows the application title; an empty `clock` is
  // the system's monotonic clock.
  TFramePacer(QWidget* window, TFrameClock clock);

  // The application title becomes `text` at once. The window shows it at once, or, when
  // `paced`, the next time events are handled, which is at most once a frame.
  void SetTitle(const QString& text, bool paced);
  // Handles every waiting event once, if no pass has run yet or a frame has passed since the
  // last one; otherwise returns at once.
  void ProcessEventsEachFrame();
  // The application title as the window last showed it.
  [[nodiscard]] const QString& ShownTitle() const { return shownTitle_; }

 private:
  void ShowTitle();

  QWidget* window_;
  TFrameClock clock_;
  QTimer titleTimer_;  // single shot, 0 ms: fires when events are handled next
  QString shownTitle_;
  bool passed_ = false;  // a pass has run
  std::chrono::nanoseconds lastPass_{};
};

}  // namespace quib
