// The tests' door into the document state: sets fields that no command sets on its own (a file
// length another program changed, a top offset near the end of the offset range, raw pattern
// bytes). The program itself changes the state only through TViewer's operations.
#pragma once

#include "core/viewer_state.h"

namespace quib {

class TViewerTestDoor {
 public:
  static TViewerState& State(TViewer& viewer) { return viewer.state_; }
};

}  // namespace quib
