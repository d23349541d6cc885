/*
 * Asks for a search pattern and the options that go with the form of the search. The constructor
 * copies the question into widgets, creating only those its form uses; the pointers to the others
 * stay null. Answer() goes the other way and tests these pointers, so options of another form keep
 * their values in the question. Combo box indexes stand for positions in Encodings and
 * NumberFields(), so items must be added in the order of those lists.
 */
#include "app/dialogs/search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "app/dialogs/text_dialog.h"
#include "app/platform/code_page.h"
#include "core/text/messages.h"

namespace quib {

namespace {

constexpr int FieldWidthInChars = 40;

struct TEncodingChoice {
  TTextEncoding encoding;
  TFixedText name;
};
// Answer() looks the encoding up here by its index in the combo box, so reordering the rows
// reorders the list shown and nothing else.
constexpr std::array<TEncodingChoice, 4> Encodings = {{
    {TTextEncoding::Windows1252, TFixedText::ftEncodingWindows1252},
    {TTextEncoding::Utf8, TFixedText::ftEncodingUtf8},
    {TTextEncoding::Utf16Le, TFixedText::ftEncodingUtf16Le},
    {TTextEncoding::Utf16Be, TFixedText::ftEncodingUtf16Be},
}};

QString Fixed(TFixedText text) {
  return ToQString(FixedText(text));
}

}  // namespace

TSearchDialog::TSearchDialog(const TSearchQuestion& question, QWidget* parent)
    : QDialog(parent),
      form_(question.Form),
      pattern_(new QComboBox(this)),
      inSelection_(new QCheckBox(Fixed(TFixedText::ftInSelection), this)) {
  setWindowTitle(ToQString(question.Caption));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  pattern_->setObjectName(QStringLiteral("Pattern"));
  pattern_->setEditable(true);
  // The list is the remembered patterns; the one typed joins it only when accepted.
  pattern_->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& text : question.Remembered) pattern_->addItem(ToQString(text));
  // Adding the first item to an empty combo box makes it current; -1 undoes this, so that no
  // remembered pattern counts as chosen.
  pattern_->setCurrentIndex(-1);
  // The limit must be raised before the text is set, or the line edit would cut it: an offered
  // text of 300 bytes gives a limit of 300, one of 10 leaves it at TypingLimit.
  pattern_->lineEdit()->setMaxLength(
      std::max<int>(TTextDialog::TypingLimit, static_cast<int>(question.Text.size())));
  pattern_->setEditText(ToQString(question.Text));
  pattern_->lineEdit()->selectAll();
  pattern_->setMinimumWidth(pattern_->fontMetrics().averageCharWidth() * FieldWidthInChars);

  auto* prompt = new QLabel(ToQString(question.Prompt), this);
  // Keeps a prompt with something like a tag in it from being shown as rich text.
  prompt->setTextFormat(Qt::PlainText);
  prompt->setBuddy(pattern_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(pattern_);
  auto* options = new QFormLayout;
  if (form_ == TSearchForm::String) {
    matchCase_ = new QCheckBox(Fixed(TFixedText::ftMatchCase), this);
    matchCase_->setObjectName(QStringLiteral("MatchCase"));
    matchCase_->setChecked(question.MatchCase);
    options->addRow(matchCase_);
    encoding_ = new QComboBox(this);
    encoding_->setObjectName(QStringLiteral("Encoding"));
    for (const TEncodingChoice& choice : Encodings) {
      encoding_->addItem(Fixed(choice.name));
      // The item just added is the last one, at count() - 1. Without a match the first item stays
      // current.
      if (choice.encoding == question.Encoding) encoding_->setCurrentIndex(encoding_->count() - 1);
    }
    options->addRow(Fixed(TFixedText::ftTextEncoding), encoding_);
  } else if (form_ == TSearchForm::Number) {
    numberType_ = new QComboBox(this);
    numberType_->setObjectName(QStringLiteral("NumberType"));
    for (const TInspectorField& field : NumberFields()) {
      numberType_->addItem(ToQString(FieldName(field)));
      if (field == question.NumberType) numberType_->setCurrentIndex(numberType_->count() - 1);
    }
    options->addRow(Fixed(TFixedText::ftNumberType), numberType_);
  }
  inSelection_->setObjectName(QStringLiteral("InSelection"));
  inSelection_->setEnabled(question.SelectionActive);
  // A wish to search in the selection is shown only while there is a selection.
  inSelection_->setChecked(question.SelectionActive && question.InSelection);
  options->addRow(inSelection_);
  layout->addLayout(options);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  pattern_->setFocus();
}

void TSearchDialog::Answer(TSearchQuestion& question) const {
  question.Text = FromQString(pattern_->currentText());
  if (matchCase_ != nullptr) question.MatchCase = matchCase_->isChecked();
  // An index of -1, nothing current, leaves the question's encoding as it was.
  if (encoding_ != nullptr && encoding_->currentIndex() >= 0) {
    question.Encoding = Encodings.at(static_cast<std::size_t>(encoding_->currentIndex())).encoding;
  }
  if (numberType_ != nullptr && numberType_->currentIndex() >= 0) {
    question.NumberType = NumberFields().at(static_cast<std::size_t>(numberType_->currentIndex()));
  }
  question.InSelection = question.SelectionActive && inSelection_->isChecked();
}

}  // namespace quib
