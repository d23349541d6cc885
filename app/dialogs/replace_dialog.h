// The Replace dialog: the pattern and the replacement, read as hex, as text or as a number of an
// inspector field, and the buttons Replace (the default), Replace All and Close (Escape).
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "app/dialogs/dialogs.h"

class QComboBox;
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
  QRadioButton* number_;
  QComboBox* field_;  // the number's field, of NumberFields()
  TReplaceChoice choice_ = TReplaceChoice::Close;
};

}  // namespace quib
