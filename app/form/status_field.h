// A field of the status bar: a label whose text a screen reader can read (its value and a text
// interface beside the name it is given) and hears of when it changes.
#pragma once

#include <QLabel>
#include <QString>

namespace quib {

class TStatusField : public QLabel {
  Q_OBJECT
 public:
  // Plain text only: a message from the language file must not turn into markup.
  TStatusField(const QString& objectName, const QString& accessibleName, QWidget* parent);

  // Shows `text`; a change is told to assistive technology as a text update.
  void SetText(const QString& text);
};

}  // namespace quib
