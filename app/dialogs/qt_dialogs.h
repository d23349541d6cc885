// The dialogs on Qt's own widgets, owned by the main window.
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/dialogs/dialogs.h"

namespace quib {

// "description|pattern|..." as Qt's name filters; "*.*" means every file, names without a dot
// included, so it becomes "*". A description without a pattern is left out.
QStringList ToQtNameFilters(const std::string& filter);

class TQtDialogs : public TDialogs {
 public:
  void SetOwner(QWidget* owner) override { owner_ = owner; }
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool AskSearch(TSearchQuestion& question) override;
  bool AskYesNo(const std::string& text) override;
  void ShowNotice(const std::string& text) override;
  bool AskOpenFileName(const std::string& title, const std::string& filter,
                       std::string& fileName) override;
  bool AskSaveFileName(const std::string& title, const std::string& filter,
                       std::string& fileName) override;
  void ShowTable(const TTableContent& table) override;
  bool AskFont(QFont& font) override;
  TReplaceChoice AskReplace(const std::string& caption, const std::string& replaceCaption,
                            TReplaceTexts& texts) override;
  void ShowError(const std::string& caption, const std::string& text) override;

 private:
  QPointer<QWidget> owner_;
  QString lastFileName_;  // the open dialog starts with the name and filter confirmed last
  QString lastFilter_;
  // Asks for a file name to open or, with `save`, to write.
  bool AskFileName(const std::string& title, const std::string& filter, bool save,
                   std::string& fileName);
};

}  // namespace quib
