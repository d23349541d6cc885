// The menus whose entries are made each time they are about to show: File > Open Recent (the
// recent files, a missing one marked as such) and Window (every window of the run).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "app/form/main_menu.h"

namespace quib {

class TDocument;
class TRecentFiles;

// The windows' titles, in the order they opened, each with a call that brings it forward;
// empty: the window is alone.
using TWindowList = std::function<std::vector<std::pair<QString, std::function<void()>>>()>;

class TMenuLists : public QObject {
 public:
  // Every reference outlives the lists; `title` is this window's title for a Window menu of
  // its own; a recent file's entry opens it through `guarded`.
  TMenuLists(TMainMenu& menu, const TRecentFiles& recent, TDocument& document, TWindowList windows,
             std::function<QString()> title, THandlerGuard guarded);

 private:
  void FillRecentMenu();
  void FillWindowMenu();

  TMainMenu& menu_;
  const TRecentFiles& recent_;
  TDocument& document_;
  TWindowList windows_;
  std::function<QString()> title_;
  THandlerGuard guarded_;
};

}  // namespace quib
