// Two files side by side in one window: each side a document's form of its own (its page,
// questions, history and menu), scrolled together, the bytes where they differ marked in both,
// and F7 and Shift+F7 bring the next or the previous run of differing bytes to the top line.
#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/form/MainUnit.h"
#include "core/search/difference_search.h"

class QLabel;

namespace quib {

class TSession;

class TCompareForm : public QMainWindow {
  Q_OBJECT
 public:
  // Opens `fileA` on the left and `fileB` on the right, each side with `sideOptions` (its
  // session, files, settings); `closed` is told once both sides have shut down.
  TCompareForm(TDialogs& dialogs, const TFormOptions& sideOptions, const std::string& fileA,
               const std::string& fileB, std::function<void(QWidget*)> closed = {},
               QWidget* parent = nullptr);

  // Side 0 (A, left) or 1 (B, right).
  [[nodiscard]] TMainForm& Side(int side) const { return *sides_[static_cast<std::size_t>(side)]; }
  // F7 (true) and Shift+F7: the next or previous run from the focused side's cursor (the first
  // run of the files before any step); both views bring its line to the top, each cursor on its
  // first byte. The pending edits of both sides are offered first.
  void Step(bool forward);
  // What the status bar says: the last step's run or what the first search found, and the
  // differing bytes in view.
  [[nodiscard]] QString StatusText() const;
  // The differing bytes the view shows (the larger count of the two sides).
  [[nodiscard]] TFileOffset DifferingInView() const { return inView_; }
  // Both dumps' whole lines side by side, three quarters of the screen high, within the screen.
  [[nodiscard]] QSize StartSize() const;
  // True when the settings gave the window its size and place, so start-up leaves them alone.
  [[nodiscard]] bool RestoredGeometry() const { return restoredGeometry_; }
  // True while the difference search runs.
  [[nodiscard]] bool Searching() const { return search_.IsRunning(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // A side showed a page: the other follows its top offset, the marks are found again.
  void SideRendered(int side);
  void ShowDifferences();
  // The first search, when the window has opened: identical or the first difference.
  void ShowFirstDifference();
  // Runs a search of the difference search in side A's guard; Refused when it did not run.
  TDifferenceResult RunSearch(bool forward, TFileOffset from);
  void ShowStatus();
  // What a window remembers between runs: this window's size and place, the recent files.
  void Remember();
  // A side shut down: once both have, outside this window's own close, the window closes too.
  void SideShutDown();

  std::array<TMainForm*, 2> sides_{};
  QLabel* status_ = nullptr;
  std::function<void(QWidget*)> closed_;
  TSession* session_ = nullptr;  // the run's, shared with the sides; null: nothing remembered
  bool restoredGeometry_ = false;
  bool closing_ = false;  // in closeEvent: the sides shut down one by one
  TDifferenceSearch search_;
  std::string found_;  // what the last search said
  TFileOffset inView_ = 0;
  bool fresh_ = true;     // no step yet: the first goes to the files' first run
  bool syncing_ = false;  // one side follows the other
  bool closeAfterSearch_ = false;
  std::optional<TDifferenceRun> lastRun_;               // where the last step went
  std::array<std::optional<TFileOffset>, 2> placed_{};  // each side's cursor after it
};

}  // namespace quib
