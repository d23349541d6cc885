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

}  // namespace quib
