#include "app/dialogs/text_dialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace quib {

namespace {

constexpr int FieldWidthInChars = 40;
// Characters of a line a long text is still read comfortably at.
constexpr int ReadableLineChars = 100;

// Qt lays a paragraph out in time that grows faster than its length: a long text is shown in
// paragraphs of a few hundred characters, each ended after a blank where there is one.
QString InParagraphs(const QString& text) {
  constexpr qsizetype Longest = 512;
  QString shown;
  shown.reserve(text.size() + text.size() / (Longest / 2) + 1);
  qsizetype start = 0;
  while (text.size() - start > Longest) {
    qsizetype end = text.lastIndexOf(u' ', start + Longest - 1) + 1;
    if (end <= start + Longest / 2) end = start + Longest;
    shown += QStringView(text).mid(start, end - start);
    shown += u'\n';
    start = end;
  }
  shown += QStringView(text).mid(start);
  return shown;
}

QRect ScreenOf(const QWidget& widget) {
  const QWidget* owner = widget.parentWidget() != nullptr ? widget.parentWidget() : &widget;
  const QScreen* screen = owner->screen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

int LengthLimitFor(const QString& text) {
  return static_cast<int>(std::max<qsizetype>(TTextDialog::TypingLimit, text.size()));
}

}  // namespace

QPlainTextEdit* NewLongTextField(const QString& text, QWidget* parent) {
  auto* field = new QPlainTextEdit(parent);
  field->setObjectName(QStringLiteral("LongText"));
  field->setReadOnly(true);
  field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  field->setPlainText(InParagraphs(text));
  return field;
}

QSize LongTextDialogSize(const QWidget& dialog) {
  // Set before the dialog is shown: a window system may otherwise open it at whatever size its
  // contents ask for, which for a wrapped text is next to nothing.
  const QRect screen = ScreenOf(dialog);
  const int readable = dialog.fontMetrics().averageCharWidth() * ReadableLineChars;
  const int width = std::min(std::max(readable, screen.width() / 2), screen.width() * 9 / 10);
  return {width, screen.height() * 2 / 3};
}

bool FitsOneLine(const QString& text, const QWidget& widget) {
  // Long texts are measured no further than they could fit.
  const int room = ScreenOf(widget).width() / 2;
  const QFontMetrics metrics(widget.font());
  return text.size() * metrics.averageCharWidth() <= 4 * static_cast<qsizetype>(room) &&
         metrics.horizontalAdvance(text) <= room;
}

TTextDialog::TTextDialog(const QString& caption, const QString& prompt, const QString& text,
                         QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)) {
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  QWidget* shownPrompt = nullptr;
  if (FitsOneLine(prompt, *this)) {
    auto* label = new QLabel(prompt, this);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(edit_);
    shownPrompt = label;
  } else {
    shownPrompt = NewLongTextField(prompt, this);
  }

  // A text longer than the limit stays whole; typing can only shorten it then.
  edit_->setMaxLength(LengthLimitFor(text));
  edit_->setText(text);
  edit_->selectAll();
  edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * FieldWidthInChars);
  connect(edit_, &QLineEdit::textChanged, this,
          [this](const QString& now) { edit_->setMaxLength(LengthLimitFor(now)); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(shownPrompt);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  if (qobject_cast<QLabel*>(shownPrompt) != nullptr) {
    // A fixed frame: the dialog keeps the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
  } else {
    setFixedSize(LongTextDialogSize(*this));
  }
  edit_->setFocus();
}

QString TTextDialog::Text() const {
  return edit_->text();
}

void TTextDialog::CentreOnScreen() {
  adjustSize();
  QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
  if (screen == nullptr) return;
  move(screen->availableGeometry().center() - rect().center());
}

}  // namespace quib
