// A signal (SIGTERM, SIGHUP, SIGINT) that asks the window to close while dialogs may be open:
// every dialog opens through InDialog, so the close knows what it would interrupt.
#pragma once

#include <functional>

namespace quib {

// What the close asks of the window.
struct TSignalCloseCalls {
  std::function<void()> Close;         // as the window's close button
  std::function<void(int)> End;        // ends the program by the signal, writing nothing
  std::function<bool()> EditsPending;  // a file is open with edits not yet written
  std::function<bool()> OfferEdits;    // the pending-edits question; true: still pending
  std::function<bool()> Stopped;       // the window has shut down
};

class TSignalClose {
 public:
  explicit TSignalClose(TSignalCloseCalls calls);

  // SIGTERM, SIGHUP or SIGINT `signalNumber`. With no dialog open the window closes as its
  // close button does, question included. Under a pending-edits question the question stays to
  // be answered and the close follows the answer; the same signal again ends the program,
  // writing nothing. Under any other dialog the program ends at once when no edit is pending,
  // and else after the question, asked once.
  void CloseForSignal(int signalNumber);
  // Opens a dialog with `open` (`question`: the pending-edits question). False, with nothing
  // opened, once a signal has ended the program.
  bool InDialog(bool question, const std::function<void()>& open);
  // After a handler: a signal that waited for a question's answer closes now.
  void AfterHandler();

 private:
  void End(int signalNumber);

  TSignalCloseCalls calls_;
  int dialogsOpen_ = 0;         // modal dialogs open now, one inside another
  bool questionOpen_ = false;   // one of them is the pending-edits question
  int signalWaiting_ = 0;       // a signal whose close waits for that question's answer
  bool endedBySignal_ = false;  // End has run (it returns only in tests)
};

}  // namespace quib
