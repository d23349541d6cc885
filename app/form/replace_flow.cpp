/*
 * Loops over the replace dialog: each pass asks through InDialog, then runs the chosen verb
 * through the caller's guard, until Close, a stopped runner or a closed file ends it.
 */
#include "app/form/replace_flow.h"

#include <string>

#include "app/form/signal_close.h"
#include "core/command/document.h"

namespace quib {

TReplaceFlow::TReplaceFlow(TDialogs& dialogs, TSignalClose& closing, const TMenuCaptions& captions)
    : dialogs_(dialogs), signals_(closing), captions_(captions) {}

void TReplaceFlow::Open(TDocument& document, const TGuard& guarded) {
  if (!document.Viewer.State().FileIsOpen) return;
  if (!offered_) texts_.Pattern = document.Viewer.PatternText(TTextKind::Hex);
  offered_ = true;
  for (;;) {
    const std::string caption = captions_.Caption(TMenuItem::miReplace);
    TReplaceChoice choice = TReplaceChoice::Close;
    // When a signal has ended the program, InDialog opens nothing and choice keeps its initial
    // Close, which ends the loop.
    signals_.InDialog(false, [&] { choice = dialogs_.AskReplace(caption, caption, texts_); });
    if (choice == TReplaceChoice::Close || document.Runner.Stopped() ||
        !document.Viewer.State().FileIsOpen) {
      return;
    }
    // Captured by value, so the verb does not depend on the member that the next dialog is handed.
    const TReplaceTexts texts = texts_;
    guarded([&document, choice, texts] {
      if (choice == TReplaceChoice::Replace) {
        document.Replace.Replace(document.Editor, texts);
      } else {
        document.Replace.ReplaceAll(document.Editor, texts);
      }
    });
  }
}

}  // namespace quib
