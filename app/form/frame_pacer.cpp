#include "app/form/frame_pacer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <utility>

#include "app/platform/app_title.h"

namespace quib {

namespace {

std::chrono::nanoseconds SteadyNow() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

}  // namespace

TFramePacer::TFramePacer(QWidget* window, TFrameClock clock)
    : window_(window), clock_(clock ? std::move(clock) : TFrameClock(SteadyNow)) {
  titleTimer_.setSingleShot(true);
  titleTimer_.setInterval(0);
  connect(&titleTimer_, &QTimer::timeout, this, [this] { ShowTitle(); });
}

void TFramePacer::SetTitle(const QString& text, bool paced) {
  QGuiApplication::setApplicationDisplayName(text);
  if (!paced) {
    titleTimer_.stop();
    ShowTitle();
  } else if (!titleTimer_.isActive()) {
    // A timer of 0 ms needs no wake-up of the event loop: it waits for the next pass.
    titleTimer_.start();
  }
}

void TFramePacer::ProcessEventsEachFrame() {
  const std::chrono::nanoseconds now = clock_();
  if (passed_ && now - lastPass_ < FramePeriod) return;
  // A search started by a command inside this pass counts from here.
  passed_ = true;
  lastPass_ = now;
  QCoreApplication::processEvents();
  // A pass can last long (a dialog opened in it): the next frame begins when it ends.
  lastPass_ = clock_();
}

void TFramePacer::ShowTitle() {
  shownTitle_ = QGuiApplication::applicationDisplayName();
  RefreshShownTitle(window_);
}

}  // namespace quib
