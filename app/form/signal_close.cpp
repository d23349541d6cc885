#include "app/form/signal_close.h"

#include <utility>

namespace quib {

TSignalClose::TSignalClose(TSignalCloseCalls calls) : calls_(std::move(calls)) {}

void TSignalClose::CloseForSignal(int signalNumber) {
  if (calls_.Stopped() || endedBySignal_) return;
  if (dialogsOpen_ == 0) {
    calls_.Close();
    return;
  }
  // Asked twice: whoever sent it will not wait for the answer, and nothing unanswered is written.
  if (signalWaiting_ == signalNumber) {
    End(signalNumber);
    return;
  }
  // The question is the user's to answer; what the answer does, the close follows.
  if (questionOpen_) {
    signalWaiting_ = signalNumber;
    return;
  }
  // No one will answer the dialog that is open: without edits to lose, the program ends now.
  if (!calls_.EditsPending()) {
    End(signalNumber);
    return;
  }
  signalWaiting_ = signalNumber;
  // A failed write-back was reported and keeps the edits: the close waits for the dialogs.
  if (!calls_.OfferEdits()) End(signalNumber);
}

bool TSignalClose::InDialog(bool question, const std::function<void()>& open) {
  // The signal's close waited for a question that is answered now: with nothing left to lose,
  // no further dialog holds the program up.
  if (signalWaiting_ != 0 && !question && !calls_.EditsPending()) End(signalWaiting_);
  if (endedBySignal_) return false;
  const bool outerQuestion = questionOpen_;
  ++dialogsOpen_;
  questionOpen_ = questionOpen_ || question;
  try {
    open();
  } catch (...) {
    --dialogsOpen_;
    questionOpen_ = outerQuestion;
    throw;
  }
  --dialogsOpen_;
  questionOpen_ = outerQuestion;
  return !endedBySignal_;
}

void TSignalClose::AfterHandler() {
  if (signalWaiting_ != 0 && dialogsOpen_ == 0 && !endedBySignal_ && !calls_.Stopped()) {
    signalWaiting_ = 0;
    calls_.Close();
  }
}

void TSignalClose::End(int signalNumber) {
  endedBySignal_ = true;
  signalWaiting_ = 0;
  calls_.End(signalNumber);
}

}  // namespace quib
