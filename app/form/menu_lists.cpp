/*
 * Refills the Open Recent and Window menus each time Qt announces that they are about to show, so
 * their entries match the files and windows of that moment. Each fill takes out the old actions
 * first, then adds new ones. A recent file is opened by its index through the guard, while a
 * window's entry calls its raise function directly.
 */
#include "app/form/menu_lists.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <string>

#include "core/command/document.h"
#include "core/command/recent_files.h"
#include "core/text/messages.h"

namespace quib {

TMenuLists::TMenuLists(TMainMenu& menu, const TRecentFiles& recent, TDocument& document,
                       TWindowList windows, std::function<QString()> title, THandlerGuard guarded)
    : menu_(menu),
      recent_(recent),
      document_(document),
      windows_(std::move(windows)),
      title_(std::move(title)),
      guarded_(std::move(guarded)) {
  // Both menus must already exist in the menu bar when the lists are made.
  connect(menu_.Menu(TMenuItem::miOpenRecent), &QMenu::aboutToShow, this,
          [this] { FillRecentMenu(); });
  connect(menu_.Menu(TMenuItem::miWindow), &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
}

void TMenuLists::FillWindowMenu() {
  QMenu* menu = menu_.Menu(TMenuItem::miWindow);
  for (QAction* action : menu->actions()) {
    menu->removeAction(action);
    // actions() returned a copy of the list, so removing while looping is fine; deletion waits for
    // the event loop.
    action->deleteLater();
  }
  if (!windows_) {
    menu->addAction(title_())->setEnabled(false);
    return;
  }
  for (auto& [title, raise] : windows_()) {
    QString text = title;
    // A single '&' would become an access key: "a&b" has to be "a&&b" to show as "a&b".
    text.replace(u'&', QStringLiteral("&&"));
    QAction* action = menu->addAction(text);
    connect(action, &QAction::triggered, this, raise);
  }
}

void TMenuLists::FillRecentMenu() {
  QMenu* menu = menu_.Menu(TMenuItem::miOpenRecent);
  for (QAction* action : menu->actions()) {
    // The separator above Clear ends the file entries, so it and Clear survive each refill.
    if (action->isSeparator()) break;
    menu->removeAction(action);
    action->deleteLater();
  }
  // What is left starts with that separator; inserting before it keeps the order of the names, the
  // first on top.
  QAction* before = menu->actions().isEmpty() ? nullptr : menu->actions().front();
  const std::vector<std::string>& names = recent_.Names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    QString text = QFile::decodeName(QByteArray::fromStdString(names[i]));
    text.replace(u'&', QStringLiteral("&&"));
    if (!document_.Viewer.Files().Exists(names[i])) {
      text += u' ' + QString::fromLatin1(FixedText(TFixedText::ftMissingFile));
    }
    auto* action = new QAction(text, menu);
    action->setObjectName(QStringLiteral("RecentFile%1").arg(i));
    connect(action, &QAction::triggered, this,
            [this, i] { guarded_([this, i] { document_.Commands.OpenRecent(i); }); });
    menu->insertAction(before, action);
  }
  menu_.Action(TMenuItem::miClearRecent)->setEnabled(!names.empty());
}

}  // namespace quib
