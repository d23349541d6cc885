/*
 * Passes session-end calls on to Qt's manager, directly or through a shared object that keeps the
 * first answer.
 */
#include "app/platform/session_end.h"

#include <QSessionManager>

namespace quib {

bool TQtSessionEnd::AllowsInteraction() {
  return manager_.allowsInteraction();
}

void TQtSessionEnd::Release() {
  manager_.release();
}

void TQtSessionEnd::Cancel() {
  manager_.cancel();
}

bool TSharedSessionEnd::AllowsInteraction() {
  if (cancelled_) return false;
  if (!asked_) {
    asked_ = true;
    allowed_ = session_.AllowsInteraction();
  }
  return allowed_;
}

void TSharedSessionEnd::Finish() {
  // allowed_ stays false when nobody asked, so nothing is released then.
  if (allowed_) session_.Release();
  if (cancelled_) session_.Cancel();
}

}  // namespace quib
