// The one-line input dialog: caption, prompt, an edit field that starts with the offered text
// wholly selected, OK (the default) and Cancel (Escape).
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace quib {

// A read-only field that shows `text` whole, wrapped and scrolling, for a text too long for a
// label (a language file's line can be of any length). Named "LongText".
QPlainTextEdit* NewLongTextField(const QString& text, QWidget* parent);
// The size of a dialog that shows a long text in a field: as wide as a readable line or half the
// screen, whichever is wider, within nine tenths of the screen; two thirds of its height.
QSize LongTextDialogSize(const QWidget& dialog);
// Whether `text` in `widget`'s font fits one line of half the width of the screen it is on.
bool FitsOneLine(const QString& text, const QWidget& widget);

class TTextDialog : public QDialog {
  Q_OBJECT
 public:
  // Characters the user can type; an offered text that is longer stays whole.
  static constexpr int TypingLimit = 255;

  // The dialog titled `caption`, asking `prompt`, with `text` in the field.
  TTextDialog(const QString& caption, const QString& prompt, const QString& text,
              QWidget* parent = nullptr);

  // What the field holds now.
  [[nodiscard]] QString Text() const;
  // Places the dialog at the centre of the screen it would appear on.
  void CentreOnScreen();

 private:
  QLineEdit* edit_;
};

}  // namespace quib
