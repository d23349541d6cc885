// Edit > Replace in the window: the dialog, opened again after each Replace or Replace All until
// Close, each button one verb of the document's TReplaceCommands, run through the form's guard
// so that the view, the cursor and the status bar show what it changed before the dialog opens
// again. The texts are kept for the next time.
#pragma once

#include <functional>

#include "app/dialogs/dialogs.h"
#include "core/command/replace_texts.h"
#include "core/text/messages.h"

namespace quib {

class TDocument;
class TSignalClose;

class TReplaceFlow {
 public:
  using TGuard = std::function<void(const std::function<void()>&)>;
  // Every reference outlives the flow.
  TReplaceFlow(TDialogs& dialogs, TSignalClose& closing, const TMenuCaptions& captions);

  // The dialog over `document`'s open file, its buttons' verbs run through `guarded`; nothing
  // without a file. The first time it offers the search pattern.
  void Open(TDocument& document, const TGuard& guarded);

 private:
  TDialogs& dialogs_;
  TSignalClose& signals_;
  const TMenuCaptions& captions_;
  TReplaceTexts texts_;
  bool offered_ = false;  // the texts were shown once: they are the user's now
};

}  // namespace quib
