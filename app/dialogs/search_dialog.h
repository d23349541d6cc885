// The search dialogs: the pattern in an editable list of the form's last patterns, the options
// of its form (Search(String): Match case and the text's encoding; Search(Number): the value's
// type), the box that keeps the search inside the selection, OK (the default) and Cancel.
#pragma once

#include <QDialog>

#include "core/page/viewer_host.h"

class QCheckBox;
class QComboBox;

namespace quib {

class TSearchDialog : public QDialog {
  Q_OBJECT
 public:
  // The dialog asking `question`, its answers offered as the question holds them.
  explicit TSearchDialog(const TSearchQuestion& question, QWidget* parent = nullptr);

  // Puts what the dialog holds now into `question`: the text and the options of its form.
  void Answer(TSearchQuestion& question) const;

  [[nodiscard]] QComboBox* Pattern() const { return pattern_; }
  [[nodiscard]] QCheckBox* MatchCase() const { return matchCase_; }
  [[nodiscard]] QComboBox* Encoding() const { return encoding_; }
  [[nodiscard]] QComboBox* NumberType() const { return numberType_; }
  [[nodiscard]] QCheckBox* InSelection() const { return inSelection_; }

 private:
  TSearchForm form_;
  QComboBox* pattern_;
  QCheckBox* matchCase_ = nullptr;   // Search(String) only
  QComboBox* encoding_ = nullptr;    // Search(String) only
  QComboBox* numberType_ = nullptr;  // Search(Number) only
  QCheckBox* inSelection_;
};

}  // namespace quib
