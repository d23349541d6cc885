// The windows of one run: each a document's form or a compare of two, sharing one session
// (the language file's texts, the settings, the recent files). New Window and Compare With open
// more; Quit asks each window in turn, as closing it would, and ends the program after the last.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form/MainUnit.h"

namespace quib {

class TCompareForm;
class TSessionEnd;

class TWindowSet : public QObject {
  Q_OBJECT
 public:
  // `base` is what every window starts with (its FileArgument only the first window's);
  // `show` shows a window once made (start-up sizes it first).
  TWindowSet(TDialogs& dialogs, TFormOptions base, std::function<void(QWidget&)> show = {});
  ~TWindowSet() override;
  TWindowSet(const TWindowSet&) = delete;
  TWindowSet& operator=(const TWindowSet&) = delete;

  // Another document's window, with `file` open when given.
  TMainForm& OpenWindow(const std::optional<std::string>& file);
  // A compare of `fileA` and `fileB` in a window of its own.
  TCompareForm& OpenCompare(const std::string& fileA, const std::string& fileB);
  // Closes every window in the order they opened, each asking about its pending edits as its
  // own close does; stops at a window that stays open (a failed write-back, a running search).
  void QuitAll();
  // SIGTERM, SIGHUP or SIGINT: every window, each side of a compare, closes as its own signal's
  // close says. When one of them would end the program (a dialog no one will answer is open in
  // it), every window it has yet to reach that holds pending edits is asked first, as its close
  // asks; the program ends unless one of them is left holding edits (a failed write-back).
  void CloseForSignal(int signalNumber);
  // The desktop session ends: every document's form offers its edits as one window does, under
  // one leave to ask; edits still pending cancel the session's end.
  void CommitSessionData(TSessionEnd& session);
  // The windows still open, in the order they opened.
  [[nodiscard]] std::vector<QWidget*> Windows() const;
  // Every document's form, the sides of the compares included.
  [[nodiscard]] std::vector<TMainForm*> Forms() const;
  [[nodiscard]] TSession& Session() const { return *session_; }

 private:
  TFormOptions OptionsFor(const std::optional<std::string>& file, QPointer<QWidget>* self);
  void Closed(QWidget* window);
  // A form's signal close ends the program by `signalNumber`.
  void EndForSignal(int signalNumber);

  TDialogs& dialogs_;
  TFormOptions base_;
  std::function<void(QWidget&)> show_;
  std::unique_ptr<TSession> session_;
  std::vector<QPointer<QWidget>> windows_;
  // Each window's own pointer, for its calls to name it by.
  std::vector<std::unique_ptr<QPointer<QWidget>>> selves_;
  std::vector<QPointer<TMainForm>> unreached_;  // forms a signal's close has yet to reach
  bool endedBySignal_ = false;                  // the end has run (it returns only in tests)
};

}  // namespace quib
