// The tests' door into the document state and the page window's private steps: sets fields
// that no command sets on its own (a file length another program changed, a top offset near
// the end of the offset range, raw pattern bytes) and runs the page load and the write-back
// question on their own. The program itself changes the state only through TViewer's verbs.
#pragma once

#include "core/page/viewer.h"

namespace quib {

class TViewerTestDoor {
 public:
  static TViewerState& State(TViewer& viewer) { return viewer.state_; }
  // The page load that every view move ends in.
  static void LoadPage(TViewer& viewer) { viewer.LoadPage(); }
  // The write-back question that OfferPendingEdits asks, without its guard.
  static void ConfirmWriteBack(TViewer& viewer) { viewer.ConfirmWriteBack(); }
};

}  // namespace quib
