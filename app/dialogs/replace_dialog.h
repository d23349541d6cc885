// The Replace dialog: the pattern and the replacement, read as hex or as text, and the buttons
// Replace (the default), Replace All and Close (Escape).
#pragma once

#include <QDialog>
#include <QString>

#include "app/dialogs/dialogs.h"

class QLineEdit;
class QRadioButton;

namespace quib {

class TReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  TReplaceDialog(const QString& caption, const QString& replaceCaption, const TReplaceTexts& texts,
                 QWidget* parent = nullptr);

  // The button that closed it: Close until one of the other two did.
  [[nodiscard]] TReplaceChoice Choice() const { return choice_; }
  // What the fields and the kind hold now.
  [[nodiscard]] TReplaceTexts Texts() const;

 private:
  QLineEdit* pattern_;
  QLineEdit* replacement_;
  QRadioButton* hex_;
  TReplaceChoice choice_ = TReplaceChoice::Close;
};

}  // namespace quib
