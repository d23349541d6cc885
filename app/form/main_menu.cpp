/*
 * Turns a table of entries into the window's menu bar and keeps the action and submenu made for
 * each item. The constructor walks the table once, creates a menu or plain action per row,
 * connects its handler through the guard and sets its text. Later lookups and caption changes
 * index two arrays by the item's enum value. A row's parent is sought among the menus made so far,
 * so a menu's row has to precede its items' rows.
 */
#include "app/form/main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/platform/code_page.h"

namespace quib {

// The text itself decides: a caption equal to the built-in one is swapped for the version with an
// access key, so the default of miOpen gives "&Open", while a differing caption is only converted.
QString MenuText(TMenuItem item, const std::string& caption) {
  if (caption != DefaultMenuCaption(item)) return ToQString(caption);
  switch (item) {
    case TMenuItem::miFile:
      return QStringLiteral("&File");
    case TMenuItem::miOpen:
      return QStringLiteral("&Open");
    case TMenuItem::miOpenRecent:
      return QStringLiteral("Open &Recent");
    case TMenuItem::miClearRecent:
      return QStringLiteral("&Clear");
    case TMenuItem::miSaveBuffer:
      return QStringLiteral("&Save Buffer");
    case TMenuItem::miQuit:
      return QStringLiteral("&Quit");
    case TMenuItem::miEdit:
      return QStringLiteral("&Edit");
    case TMenuItem::miUndo:
      return QStringLiteral("&Undo");
    case TMenuItem::miRedo:
      return QStringLiteral("&Redo");
    case TMenuItem::miCopyAsCArray:
      return QStringLiteral("Copy as &C Array");
    case TMenuItem::miSelectAll:
      return QStringLiteral("Select &All");
    case TMenuItem::miJump:
      return QStringLiteral("&Jump");
    case TMenuItem::miGoToOffset:
      return QStringLiteral("&Go to Offset");
    case TMenuItem::miSearchHex:
      return QStringLiteral("Search(&Hex)");
    case TMenuItem::miSearchString:
      return QStringLiteral("Search(&String)");
    case TMenuItem::miSearchNext:
      return QStringLiteral("Search &Next");
    case TMenuItem::miSearchPrevious:
      return QStringLiteral("Search &Previous");
    case TMenuItem::miAbortSearch:
      return QStringLiteral("A&bort Search");
    case TMenuItem::miEditHex:
      return QStringLiteral("Edit(He&x)");
    case TMenuItem::miEditString:
      return QStringLiteral("Edit(S&tring)");
    case TMenuItem::miView:
      return QStringLiteral("&View");
    case TMenuItem::miFont:
      return QStringLiteral("&Font");
    case TMenuItem::miInspector:
      return QStringLiteral("&Inspector");
    case TMenuItem::miMap:
      return QStringLiteral("&Map");
    case TMenuItem::miBookmarks:
      return QStringLiteral("&Bookmarks");
    case TMenuItem::miSetBookmark:
      return QStringLiteral("Set Boo&kmark");
    case TMenuItem::miNextBookmark:
      return QStringLiteral("Next B&ookmark");
    case TMenuItem::miPreviousBookmark:
      return QStringLiteral("Pre&vious Bookmark");
    case TMenuItem::miChecksum:
      return QStringLiteral("Checksu&m");
    case TMenuItem::miPendingEdits:
      return QStringLiteral("Pending E&dits");
    case TMenuItem::miExportEdits:
      return QStringLiteral("&Export Edits");
    case TMenuItem::miApplyPatch:
      return QStringLiteral("Apply &Patch");
    case TMenuItem::miStatistics:
      return QStringLiteral("&Statistics");
    case TMenuItem::miNewWindow:
      return QStringLiteral("&New Window");
    case TMenuItem::miCompareWith:
      return QStringLiteral("Co&mpare With...");
    case TMenuItem::miWindow:
      return QStringLiteral("&Window");
    case TMenuItem::miNextDifference:
      return QStringLiteral("&Next Difference");
    case TMenuItem::miPreviousDifference:
      return QStringLiteral("&Previous Difference");
    case TMenuItem::miFindAll:
      return QStringLiteral("&Find All");
    case TMenuItem::miSearchNumber:
      return QStringLiteral("S&earch(Number)");
    case TMenuItem::miReplace:
      // R, e and p already serve Redo, Search(Number) and Search Previous in the Edit menu, which
      // leaves l.
      return QStringLiteral("Rep&lace");
    case TMenuItem::miHelp:  // the menu and its first item
    case TMenuItem::miHelpMe:
      return QStringLiteral("&Help");
    case TMenuItem::miAbout:
      return QStringLiteral("&About");
  }
  // Reached by an item that has no case above: its caption shows without an access key.
  return ToQString(caption);
}

// The table and captions are needed only during this call, since each connection holds its own
// copy of the handler and the guard.
TMainMenu::TMainMenu(QMenuBar* bar, std::span<const TMenuEntry> entries,
                     const TMenuCaptions& captions, const THandlerGuard& guard)
    : QObject(bar) {
  for (const TMenuEntry& entry : entries) {
    const auto index = static_cast<std::size_t>(entry.Item);
    const bool top = entry.Parent == entry.Item;
    // Null here means the parent's row has not been read or is no menu; the code below needs a
    // real parent for every row that is not a top one.
    QMenu* parent = top ? nullptr : menus_.at(static_cast<std::size_t>(entry.Parent));
    if (parent != nullptr && (entry.Flags & mfSeparatorBefore) != 0) parent->addSeparator();
    QAction* action = nullptr;
    if ((entry.Flags & mfMenu) != 0) {
      // The bar owns submenus too, because addMenu does not take ownership.
      auto* menu = new QMenu(bar);
      menus_.at(index) = menu;
      action = menu->menuAction();
      if (top) {
        bar->addMenu(menu);
      } else {
        parent->addMenu(menu);
      }
    } else {
      action = new QAction(parent);
      parent->addAction(action);
    }
    // "Ctrl+Shift+Z; Ctrl+Y" gives two shortcuts, of which the menu displays the first; an empty
    // string gives none.
    action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(entry.Shortcuts)));
    action->setEnabled((entry.Flags & mfStartsDisabled) == 0);
    // Qt flips a checkable action before it emits triggered, so a handler that reads isChecked()
    // gets the new state.
    action->setCheckable((entry.Flags & mfCheckable) != 0);
    if (entry.Handler) {
      connect(action, &QAction::triggered, this,
              [guard, handler = entry.Handler] { guard(handler); });
    }
    // Stored before ShowCaption, which finds the action through this array and skips a null one.
    actions_.at(index) = action;
    ShowCaption(entry.Item, captions);
  }
}

// Null both for a value beyond the array and for an item that had no row, since the arrays start
// out null.
QAction* TMainMenu::Action(TMenuItem item) const {
  const auto index = static_cast<std::size_t>(item);
  return index < actions_.size() ? actions_.at(index) : nullptr;
}

QMenu* TMainMenu::Menu(TMenuItem item) const {
  const auto index = static_cast<std::size_t>(item);
  return index < menus_.size() ? menus_.at(index) : nullptr;
}

void TMainMenu::ShowCaption(TMenuItem item, const TMenuCaptions& captions) {
  if (QAction* action = Action(item)) action->setText(MenuText(item, captions.Caption(item)));
}

}  // namespace quib
