#include "app/form/window_set.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "app/form/compare_form.h"
#include "app/form/session.h"
#include "app/platform/session_end.h"
#include "app/platform/signal_bridge.h"

namespace quib {

TWindowSet::TWindowSet(TDialogs& dialogs, TFormOptions base, std::function<void(QWidget&)> show)
    : dialogs_(dialogs),
      base_(std::move(base)),
      show_(std::move(show)),
      session_(std::make_unique<TSession>(base_.SettingsFile)) {}

TWindowSet::~TWindowSet() {
  for (const QPointer<QWidget>& window : windows_) delete window.data();
}

TFormOptions TWindowSet::OptionsFor(const std::optional<std::string>& file,
                                    QPointer<QWidget>* self) {
  TFormOptions options = base_;
  options.FileArgument = file;
  options.Session = session_.get();
  options.RequestQuit = [this, self] { Closed(self->data()); };
  options.Windows.NewWindow = [this] { OpenWindow(std::nullopt); };
  options.Windows.CompareWith = [this](const std::string& first, const std::string& second) {
    OpenCompare(first, second);
  };
  options.Windows.QuitAll = [this] { QuitAll(); };
  options.EndBySignal = [this](int signalNumber) { EndForSignal(signalNumber); };
  options.Windows.List = [this] {
    std::vector<std::pair<QString, std::function<void()>>> list;
    for (QWidget* window : Windows()) {
      auto* form = qobject_cast<TMainForm*>(window);
      const QString title = form != nullptr ? form->ListTitle() : window->windowTitle();
      list.emplace_back(title, [window = QPointer<QWidget>(window)] {
        if (!window) return;
        window->raise();
        window->activateWindow();
      });
    }
    return list;
  };
  return options;
}

TMainForm& TWindowSet::OpenWindow(const std::optional<std::string>& file) {
  selves_.push_back(std::make_unique<QPointer<QWidget>>());
  QPointer<QWidget>* self = selves_.back().get();
  auto* form = new TMainForm(dialogs_, OptionsFor(file, self));
  *self = form;
  windows_.emplace_back(form);
  if (show_) {
    show_(*form);
  } else {
    form->show();
  }
  return *form;
}

TCompareForm& TWindowSet::OpenCompare(const std::string& fileA, const std::string& fileB) {
  selves_.push_back(std::make_unique<QPointer<QWidget>>());
  QPointer<QWidget>* self = selves_.back().get();
  TFormOptions sides = OptionsFor(std::nullopt, self);
  sides.Windows.CompareWith = {};
  auto* compare =
      new TCompareForm(dialogs_, sides, fileA, fileB, [this](QWidget* window) { Closed(window); });
  *self = compare;
  windows_.emplace_back(compare);
  if (!compare->RestoredGeometry()) compare->resize(compare->StartSize());
  compare->show();
  return *compare;
}

std::vector<QWidget*> TWindowSet::Windows() const {
  std::vector<QWidget*> open;
  for (const QPointer<QWidget>& window : windows_) {
    if (window) open.push_back(window.data());
  }
  return open;
}

std::vector<TMainForm*> TWindowSet::Forms() const {
  std::vector<TMainForm*> forms;
  for (QWidget* window : Windows()) {
    if (auto* form = qobject_cast<TMainForm*>(window)) {
      forms.push_back(form);
    } else if (auto* compare = qobject_cast<TCompareForm*>(window)) {
      forms.push_back(&compare->Side(0));
      forms.push_back(&compare->Side(1));
    }
  }
  return forms;
}

void TWindowSet::QuitAll() {
  for (QWidget* window : Windows()) {
    auto* form = qobject_cast<TMainForm*>(window);
    if (form != nullptr && form->IsShutDown()) continue;
    window->raise();
    window->activateWindow();
    if (!window->close()) return;
  }
}

void TWindowSet::CloseForSignal(int signalNumber) {
  endedBySignal_ = false;
  unreached_.clear();
  for (TMainForm* form : Forms()) unreached_.emplace_back(form);
  // A compare's window closes itself once both its sides have.
  while (!unreached_.empty() && !endedBySignal_) {
    const QPointer<TMainForm> form = unreached_.front();
    unreached_.erase(unreached_.begin());
    if (form) form->CloseForSignal(signalNumber);
  }
  unreached_.clear();
}

void TWindowSet::EndForSignal(int signalNumber) {
  // The windows this signal has not reached yet would go without a word: each with pending
  // edits asks first, as its close does, over whatever dialog the ending window shows. Those it
  // reached had theirs already; a second signal ends the program without asking again.
  std::vector<QPointer<TMainForm>> asked;
  asked.swap(unreached_);
  for (const QPointer<TMainForm>& form : asked) {
    if (form && !form->IsShutDown() && form->State().FileIsOpen && form->State().Modified) {
      form->close();
    }
  }
  for (const QPointer<TMainForm>& form : asked) {
    // A failed write-back keeps its window open, as it does for one window alone.
    if (form && !form->IsShutDown() && form->State().FileIsOpen && form->State().Modified) return;
  }
  endedBySignal_ = true;
  if (base_.EndBySignal) {
    base_.EndBySignal(signalNumber);
  } else {
    EndBySignal(signalNumber);
  }
}

void TWindowSet::CommitSessionData(TSessionEnd& session) {
  TSharedSessionEnd shared(session);
  for (TMainForm* form : Forms()) form->CommitSessionData(shared);
  shared.Finish();
}

void TWindowSet::Closed(QWidget* window) {
  const auto at = std::find(windows_.begin(), windows_.end(), window);
  if (window == nullptr || at == windows_.end()) return;
  windows_.erase(at);
  window->hide();
  window->deleteLater();
  if (!Windows().empty()) return;
  if (base_.RequestQuit) {
    base_.RequestQuit();
  } else {
    QCoreApplication::quit();
  }
}

}  // namespace quib
