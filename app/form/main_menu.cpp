#include "app/form/main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/platform/code_page.h"

namespace quib {

TMainMenu::TMainMenu(QMenuBar* bar, std::span<const TMenuEntry> entries,
                     const TMenuCaptions& captions,
                     const std::function<void(const std::function<void()>&)>& guard)
    : QObject(bar) {
  for (const TMenuEntry& entry : entries) {
    const auto index = static_cast<std::size_t>(entry.Item);
    const bool top = entry.Parent == entry.Item;
    QMenu* parent = top ? nullptr : menus_.at(static_cast<std::size_t>(entry.Parent));
    if (parent != nullptr && (entry.Flags & mfSeparatorBefore) != 0) parent->addSeparator();
    QAction* action = nullptr;
    if ((entry.Flags & mfMenu) != 0) {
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
    action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(entry.Shortcuts)));
    action->setEnabled((entry.Flags & mfStartsDisabled) == 0);
    action->setCheckable((entry.Flags & mfCheckable) != 0);
    if (entry.Handler) {
      connect(action, &QAction::triggered, this,
              [guard, handler = entry.Handler] { guard(handler); });
    }
    actions_.at(index) = action;
    ShowCaption(entry.Item, captions);
  }
}

QAction* TMainMenu::Action(TMenuItem item) const {
  const auto index = static_cast<std::size_t>(item);
  return index < actions_.size() ? actions_.at(index) : nullptr;
}

QMenu* TMainMenu::Menu(TMenuItem item) const {
  const auto index = static_cast<std::size_t>(item);
  return index < menus_.size() ? menus_.at(index) : nullptr;
}

void TMainMenu::ShowCaption(TMenuItem item, const TMenuCaptions& captions) {
  if (QAction* action = Action(item)) action->setText(ToQString(captions.Caption(item)));
}

}  // namespace quib
