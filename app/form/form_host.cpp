/*
 * Carries out what the core asks of the window by passing each request to the widget or helper
 * that does it. Dialogs run inside signals_.InDialog, titles and event passes during a search go
 * through the pacer, and whatever depends on the document is reached through calls_, whose four
 * functions must all be set, as they are called without a check.
 */
#include "app/form/form_host.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <utility>

#include "app/dialogs/dialogs.h"
#include "app/form/signal_close.h"
#include "app/form/status_fields.h"
#include "app/platform/code_page.h"

namespace quib {

TFormHost::TFormHost(QMainWindow* window, QScrollBar* scrollBar, QAction* saveBuffer,
                     TDialogs& dialogs, TSignalClose& signalClose, TStatusFields& status,
                     const TFrameClock& clock, TFormHostCalls calls)
    : window_(window),
      scrollBar_(scrollBar),
      saveBuffer_(saveBuffer),
      dialogs_(dialogs),
      signals_(signalClose),
      status_(status),
      pacer_(window, clock),
      calls_(std::move(calls)) {}

void TFormHost::SetAppTitle(const std::string& text) {
  // Before every block of a search: the title on screen follows once a frame.
  pacer_.SetTitle(ToQString(text), calls_.SearchRunning());
}

std::string TFormHost::GetAppTitle() {
  // The application's display name, not the window's title, so a caption set by SetWindowCaption
  // does not come back here.
  return FromQString(QGuiApplication::applicationDisplayName());
}

void TFormHost::SetWindowCaption(const std::string& text) {
  window_->setWindowTitle(ToQString(text));
}

void TFormHost::EnableSaveBuffer(bool enabled) {
  saveBuffer_->setEnabled(enabled);
}

void TFormHost::SetScrollMax(std::int32_t max) {
  scrollBar_->setMaximum(max);
}

void TFormHost::SetScrollPosition(std::int32_t position) {
  // Qt limits the value to the bar's range, so a new maximum has to be set first: position 50 set
  // while the maximum is still 10 ends up as 10.
  scrollBar_->setValue(position);
}

bool TFormHost::AskYesNo(const std::string& text) {
  bool yes = false;
  // Ended without an answer: No, so that nothing is written.
  signals_.InDialog(true, [&] { yes = dialogs_.AskYesNo(text); });
  return yes;
}

bool TFormHost::AskText(const std::string& caption, const std::string& prompt, std::string& text) {
  // Stays false unless the dialog itself reports acceptance, so a question that ends without an
  // answer counts as cancelled.
  bool accepted = false;
  signals_.InDialog(false, [&] { accepted = dialogs_.AskText(caption, prompt, text); });
  return accepted;
}

bool TFormHost::AskSearch(TSearchQuestion& question) {
  bool accepted = false;
  signals_.InDialog(false, [&] { accepted = dialogs_.AskSearch(question); });
  return accepted;
}

void TFormHost::ShowNotice(const std::string& text) {
  // "File Not Found" comes after the previous file was closed: not over its bytes.
  if (!calls_.FileIsOpen()) {
    calls_.RenderPage();
    calls_.ShowStatus();
  }
  signals_.InDialog(false, [&] { dialogs_.ShowNotice(text); });
}

void TFormHost::ShowNewFile(std::int16_t pageStep) {
  scrollBar_->setPageStep(pageStep);
  calls_.RenderPage();
}

void TFormHost::RenderPage() {
  calls_.RenderPage();
}

void TFormHost::ProcessPendingEvents() {
  pacer_.ProcessEventsEachFrame();
}

void TFormHost::ShowSearchProgress(std::int64_t from, std::int64_t at, std::int64_t to) {
  status_.ShowSearchProgress(from, at, to);
}

void TFormHost::EndSearchProgress() {
  status_.EndSearchProgress();
}

}  // namespace quib
