/*
 * Joins the dock, the store and the document's bookmark list. The dock's signals change the list
 * or move the view, inside the guard given to the constructor; these handlers neither save nor
 * redraw the list. Keep does that: it compares the list with kept_, the copy last saved and shown,
 * and passes on what differs. It is also where a newly opened or closed file is noticed.
 */
#include "app/form/bookmark_wiring.h"

#include <QAction>
#include <QMainWindow>
#include <utility>

#include "app/form/bookmark_dock.h"
#include "app/form/bookmark_store.h"
#include "app/form/document_view.h"
#include "core/command/document.h"
#include "core/text/messages.h"

namespace quib {

TBookmarkWiring::TBookmarkWiring(QMainWindow& form, const std::string& settingsFile,
                                 TDocument& document, TDocumentView& view, ViewerHost& host,
                                 TMainMenu& menu, THandlerGuard guarded,
                                 std::function<void()> widen)
    : dock_(new TBookmarkDock(&form)),
      store_(std::make_unique<TBookmarkStore>(settingsFile)),
      document_(document),
      view_(view),
      host_(host),
      menu_(menu),
      widen_(std::move(widen)) {
  // The form is the dock's parent and deletes it; the wiring holds a plain pointer.
  form.addDockWidget(Qt::RightDockWidgetArea, dock_);
  dock_->hide();
  TDocument& d = document_;
  connect(dock_, &TBookmarkDock::GoRequested, this, [this, &d, guarded](std::size_t index) {
    guarded([&] {
      if (d.Commands.GoToBookmarkAt(d.Editor, d.Bookmarks, index)) view_.RenderPage();
    });
  });
  connect(dock_, &TBookmarkDock::RenameRequested, this, [&d, guarded](std::size_t index) {
    guarded([&] { (void)d.Commands.RenameBookmark(d.Bookmarks, index); });
  });
  connect(dock_, &TBookmarkDock::RecolourRequested, this,
          [&d, guarded](std::size_t index) { guarded([&] { d.Bookmarks.NextColour(index); }); });
  connect(dock_, &TBookmarkDock::RemoveRequested, this,
          [&d, guarded](std::size_t index) { guarded([&] { d.Bookmarks.Remove(index); }); });
  // The signal's own argument is not used: it is also false when the dock is merely covered by
  // another tab. isHidden tells whether the dock itself was closed.
  connect(dock_, &QDockWidget::visibilityChanged, this,
          [this] { menu_.Action(TMenuItem::miBookmarks)->setChecked(!dock_->isHidden()); });
}

// The store's type is complete here.
TBookmarkWiring::~TBookmarkWiring() = default;

void TBookmarkWiring::ShowDock() {
  dock_->setVisible(menu_.Action(TMenuItem::miBookmarks)->isChecked());
  if (!dock_->isHidden()) widen_();
}

// Takes one of three ways: no file is open, a file was opened since the last call, or the same
// file may have changed bookmarks. Safe to call often, since it returns early when nothing has
// changed.
void TBookmarkWiring::Keep() {
  const TViewerState& s = document_.Viewer.State();
  TBookmarkList& bookmarks = document_.Bookmarks;
  const std::string& name = document_.Commands.OpenFileName();
  if (!s.FileIsOpen) {
    // Everything was cleared by an earlier call, so there is nothing to redraw.
    if (file_.empty() && kept_.empty() && bookmarks.Empty()) return;
    bookmarks = TBookmarkList();
    // Cleared along with the list, so that closing a file is not taken for removing its bookmarks:
    // Save with an empty list would delete the stored ones.
    file_.clear();
    // OpenCount is compared rather than the name, so opening the same file again loads its
    // bookmarks again.
    kept_.clear();
  } else if (s.OpenCount != openCount_ && !name.empty()) {
    openCount_ = s.OpenCount;
    file_ = name;
    bookmarks = store_->Load(name);
    // Copied before FitInto: if that drops some, the list differs from kept_ below and the
    // shortened list is saved.
    kept_ = bookmarks.Items();
    const std::size_t dropped = bookmarks.FitInto(s.FileLength);
    if (dropped > 0) {
      host_.ShowNotice(std::to_string(dropped) +
                       FixedText(dropped == 1 ? TFixedText::ftBookmarkDroppedOne
                                              : TFixedText::ftBookmarkDroppedMany));
    }
    // Offered again: the dock opens with a file that has bookmarks.
    if (!bookmarks.Empty()) {
      dock_->show();
      widen_();
    }
  } else if (bookmarks.Items() == kept_) {
    return;
  }
  if (!file_.empty() && bookmarks.Items() != kept_) store_->Save(file_, bookmarks);
  kept_ = bookmarks.Items();
  dock_->ShowBookmarks(bookmarks);
  view_.ShowBookmarks();
}

}  // namespace quib
