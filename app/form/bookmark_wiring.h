// The bookmarks' side of the window: the dock that lists them, the store that keeps them, and
// what passes between them and the document. Those kept for a file just opened are taken (the
// ones past its end dropped, with a notice), a change is kept at once, and the dock and the
// dump's underlines show them.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form/main_menu.h"
#include "core/edit/bookmark_list.h"

class QMainWindow;

namespace quib {

class TBookmarkDock;
class TBookmarkStore;
class TDocument;
class TDocumentView;
class ViewerHost;

class TBookmarkWiring : public QObject {
 public:
  // Adds the closed dock to `form`; the bookmarks are kept beside `settingsFile` (empty:
  // nowhere). `widen` makes room for the dump beside a dock just shown. Every reference
  // outlives the wiring.
  TBookmarkWiring(QMainWindow& form, const std::string& settingsFile, TDocument& document,
                  TDocumentView& view, ViewerHost& host, TMainMenu& menu, THandlerGuard guarded,
                  std::function<void()> widen);
  ~TBookmarkWiring() override;

  // The bookmarks as the document has them now, in the store, the dock and the dump.
  void Keep();
  // View > Bookmarks: the dock shown or closed as its menu item is checked.
  void ShowDock();
  [[nodiscard]] TBookmarkDock* Dock() const { return dock_; }

 private:
  TBookmarkDock* dock_;
  std::unique_ptr<TBookmarkStore> store_;
  TDocument& document_;
  TDocumentView& view_;
  ViewerHost& host_;
  TMainMenu& menu_;
  std::function<void()> widen_;
  std::uint64_t openCount_ = 0;  // the file the bookmarks are of, by OpenCount
  std::string file_;             // its name, as the store keys it
  std::vector<TBookmark> kept_;  // as last kept and shown
};

}  // namespace quib
