/*
 * Asks for one line of text in a small fixed-size dialog. The constructor builds the field and
 * wires OK and Cancel to accept and reject; the caller may centre the dialog, runs it, and reads
 * Text() afterwards.
 */
#include "app/text_dialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace quib {

namespace {

constexpr int FieldWidthInChars = 40;

int LengthLimitFor(const QString& text) {
  return static_cast<int>(std::max<qsizetype>(TTextDialog::TypingLimit, text.size()));
}

}  // namespace

TTextDialog::TTextDialog(const QString& caption, const QString& prompt, const QString& text,
                         QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)) {
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* label = new QLabel(prompt, this);
  label->setTextFormat(Qt::PlainText);
  label->setBuddy(edit_);

  // A text longer than the limit stays whole; typing can only shorten it then.
  edit_->setMaxLength(LengthLimitFor(text));
  // The limit has to be set before the text, because setText cuts whatever exceeds it.
  edit_->setText(text);
  edit_->selectAll();
  edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * FieldWidthInChars);
  // The limit follows the text down: one that starts 5 over TypingLimit and loses 2 characters may
  // then hold only 3 over, and it stops shrinking at TypingLimit.
  connect(edit_, &QLineEdit::textChanged, this,
          [this](const QString& now) { edit_->setMaxLength(LengthLimitFor(now)); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  // A fixed frame: the dialog keeps the size its contents ask for.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  edit_->setFocus();
}

QString TTextDialog::Text() const {
  return edit_->text();
}

void TTextDialog::CentreOnScreen() {
  // The size must be settled first, as rect() is used below. On a free area of 1920 by 1080 at the
  // origin, a 400 by 200 dialog moves to (959 - 199, 539 - 99) = (760, 440).
  adjustSize();
  QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
  if (screen == nullptr) return;
  move(screen->availableGeometry().center() - rect().center());
}

}  // namespace quib
