/*
 * Offers a pattern and a replacement for editing, and hands back the edited texts with the button
 * pressed. The constructor builds the widgets, fills them from the given texts and connects the
 * buttons. Replace and Replace All store their choice and accept; Close only rejects, so choice_
 * keeps its initial value. Texts() reads the widgets at the moment of the call, so it also works
 * after the dialog has closed, while the object lives. An index in the combo box is a position in
 * NumberFields(), both when filling and when reading.
 */
#include "app/dialogs/replace_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "app/platform/code_page.h"
#include "core/text/byte_pattern.h"
#include "core/text/messages.h"

namespace quib {

namespace {

QString Fixed(TFixedText text) {
  return ToQString(FixedText(text));
}

}  // namespace

TReplaceDialog::TReplaceDialog(const QString& caption, const QString& replaceCaption,
                               const TReplaceTexts& texts, QWidget* parent)
    : QDialog(parent),
      pattern_(new QLineEdit(ToQString(texts.Pattern), this)),
      replacement_(new QLineEdit(ToQString(texts.Replacement), this)),
      hex_(new QRadioButton(Fixed(TFixedText::ftReplaceHex), this)),
      number_(new QRadioButton(Fixed(TFixedText::ftReplaceNumber), this)),
      field_(new QComboBox(this)) {
  setWindowTitle(caption);
  pattern_->setObjectName(QStringLiteral("Pattern"));
  replacement_->setObjectName(QStringLiteral("Replacement"));
  pattern_->selectAll();
  // The three radio buttons exclude each other without a button group because they share one
  // parent.
  auto* text = new QRadioButton(Fixed(TFixedText::ftReplaceText), this);
  hex_->setObjectName(QStringLiteral("Hex"));
  text->setObjectName(QStringLiteral("Text"));
  number_->setObjectName(QStringLiteral("Number"));
  field_->setObjectName(QStringLiteral("Field"));
  for (const TInspectorField& field : NumberFields()) field_->addItem(ToQString(FieldName(field)));
  // Number takes precedence over Kind, since Texts() gives Kind as String for a number too.
  if (texts.Number) {
    number_->setChecked(true);
    const auto& fields = NumberFields();
    const auto at = std::find(fields.begin(), fields.end(), *texts.Number);
    // A field that isn't in the list leaves the first item current, with the number kind still
    // checked.
    if (at != fields.end()) field_->setCurrentIndex(static_cast<int>(at - fields.begin()));
  } else {
    (texts.Kind == TTextKind::Hex ? hex_ : text)->setChecked(true);
  }
  // Set by hand, because the connection below reports only later changes.
  field_->setEnabled(number_->isChecked());
  connect(number_, &QRadioButton::toggled, field_, &QComboBox::setEnabled);

  auto* form = new QFormLayout;
  form->addRow(Fixed(TFixedText::ftReplacePattern), pattern_);
  form->addRow(Fixed(TFixedText::ftReplaceWith), replacement_);
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(hex_);
  kinds->addWidget(text);
  kinds->addWidget(number_);
  kinds->addWidget(field_);
  kinds->addStretch();
  form->addRow(QString(), kinds);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* replace = buttons->addButton(replaceCaption, QDialogButtonBox::AcceptRole);
  QPushButton* all =
      buttons->addButton(Fixed(TFixedText::ftReplaceAllButton), QDialogButtonBox::AcceptRole);
  QPushButton* close =
      buttons->addButton(Fixed(TFixedText::ftReplaceClose), QDialogButtonBox::RejectRole);
  replace->setObjectName(QStringLiteral("Replace"));
  all->setObjectName(QStringLiteral("ReplaceAll"));
  close->setObjectName(QStringLiteral("Close"));
  replace->setDefault(true);
  // Both buttons have the accept role, so their own clicks tell them apart. The choice is stored
  // first because accept() emits its signals before it returns.
  connect(replace, &QPushButton::clicked, this, [this] {
    choice_ = TReplaceChoice::Replace;
    accept();
  });
  connect(all, &QPushButton::clicked, this, [this] {
    choice_ = TReplaceChoice::ReplaceAll;
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

TReplaceTexts TReplaceDialog::Texts() const {
  TReplaceTexts texts{hex_->isChecked() ? TTextKind::Hex : TTextKind::String,
                      FromQString(pattern_->text()), FromQString(replacement_->text()),
                      std::nullopt};
  // The index is -1 when the combo box has no items; Number then stays empty.
  const int field = field_->currentIndex();
  if (number_->isChecked() && field >= 0) {
    texts.Number = NumberFields()[static_cast<std::size_t>(field)];
  }
  return texts;
}

}  // namespace quib
