// The window's menu bar, built from one table of entries: each menu item's place, shortcuts and
// handler. The same table answers which action shows a caption of the menu's caption table,
// for the built-in captions and for those the language file sets.
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <span>
#include <string>

#include "core/text/messages.h"

class QAction;
class QMenu;
class QMenuBar;

namespace quib {

// How an entry shows; flags combine.
enum TMenuFlag : unsigned {
  mfMenu = 1,             // a menu of its own (a menu bar's menu when it stands in itself)
  mfSeparatorBefore = 2,  // a line above it
  mfStartsDisabled = 4,   // greyed out until the window enables it
  mfCheckable = 8,
};

struct TMenuEntry {
  TMenuItem Item;
  TMenuItem Parent;               // the menu it stands in; itself for a menu of the menu bar
  const char* Shortcuts;          // QKeySequence's portable text, "; " between two; "" for none
  unsigned Flags = 0;             // TMenuFlag
  std::function<void()> Handler;  // run when triggered; empty for a menu
};

// Runs a handler as a menu item's is run: an escaping error to the error report, what changed
// shown afterwards.
using THandlerGuard = std::function<void(const std::function<void()>&)>;

// The built-in captions as the menu shows them, each with an access key no other item of its
// menu uses; a caption from the language file is shown as it is, its own '&' included.
QString MenuText(TMenuItem item, const std::string& caption);

class TMainMenu : public QObject {
  Q_OBJECT
 public:
  // Builds `bar`'s menus from `entries` in their order, parents before the items in them, and
  // shows `captions`. Each handler runs through `guard`.
  TMainMenu(QMenuBar* bar, std::span<const TMenuEntry> entries, const TMenuCaptions& captions,
            const THandlerGuard& guard);

  // The action of `item`: a menu's own action for a menu; null for an item the table lacks.
  [[nodiscard]] QAction* Action(TMenuItem item) const;
  // The menu of `item`, or null when it is no menu.
  [[nodiscard]] QMenu* Menu(TMenuItem item) const;
  // Shows `captions`'s caption of `item`, the empty one included.
  void ShowCaption(TMenuItem item, const TMenuCaptions& captions);

 private:
  std::array<QAction*, MenuItemCount> actions_{};
  std::array<QMenu*, MenuItemCount> menus_{};
};

}  // namespace quib
