#include "app/dialogs/qt_dialogs.h"

#include "app/dialogs/table_dialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>

#include "app/dialogs/replace_dialog.h"
#include "app/dialogs/search_dialog.h"
#include "app/dialogs/text_dialog.h"
#include "app/platform/code_page.h"
#include "core/text/messages.h"
#include "core/text/program.h"

namespace quib {

namespace {

// A message box that stays within the screen, its buttons in reach, whatever the length of its
// text (a language file may hold lines of any length): a text that would not fit wrapped at
// half the screen's width is shown whole in a read-only field that scrolls.
class TFittedMessageBox : public QMessageBox {
 public:
  TFittedMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                    QWidget* owner)
      : QMessageBox(icon, title, text, buttons, owner) {
    // Messages and file names are text: one that looks like HTML must not become markup.
    setTextFormat(Qt::PlainText);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    if (longText_ == nullptr && !TextFits()) ShowTextInAField();
    QMessageBox::showEvent(event);
    if (longText_ != nullptr) FitToScreen();
  }

 private:
  [[nodiscard]] QRect Screen() const {
    const QScreen* shown = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    return shown != nullptr ? shown->availableGeometry() : QRect(0, 0, 640, 480);
  }

  // Whether the text, wrapped at half the screen's width, takes at most half its height.
  [[nodiscard]] bool TextFits() const {
    const QRect screen = Screen();
    const QFontMetrics metrics(font());
    const qsizetype breaks = text().count(u'\n') + 1;
    const qint64 lines =
        breaks + metrics.horizontalAdvance(text()) / std::max(1, screen.width() / 2);
    return lines * metrics.lineSpacing() <= screen.height() / 2;
  }

  void ShowTextInAField() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (label == nullptr || grid == nullptr) return;  // laid out otherwise: left as Qt makes it
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    longText_ = NewLongTextField(text(), this);
    label->hide();
    grid->addWidget(longText_, row, column, rowSpan, columnSpan);
  }

  void FitToScreen() {
    const QRect screen = Screen();
    setFixedSize(std::max(minimumSizeHint().width(), screen.width() / 2), screen.height() * 2 / 3);
    move(screen.center() - rect().center());
  }

  QPlainTextEdit* longText_ = nullptr;
};

// The warning question. Only Yes and No answer it: Escape and the window's close button do
// nothing, so no reflex of getting out of a dialog decides about the edits.
class TWarningQuestion : public TFittedMessageBox {
 public:
  TWarningQuestion(const QString& text, QWidget* owner)
      : TFittedMessageBox(QMessageBox::Warning,
                          QString::fromLatin1(FixedText(TFixedText::ftQuestionTitle)), text,
                          QMessageBox::Yes | QMessageBox::No, owner) {
    setDefaultButton(QMessageBox::Yes);
  }

  [[nodiscard]] bool Answer() const { return clickedButton() != button(QMessageBox::No); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // QMessageBox would click the No button, which it takes for the escape button.
    if (event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    TFittedMessageBox::keyPressEvent(event);
  }

  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

QString PatternsForQt(const QString& patterns) {
  QStringList result;
  for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
    const QString trimmed = pattern.trimmed();
    if (trimmed.isEmpty()) continue;
    result << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
  }
  return result.join(u' ');
}

}  // namespace

QStringList ToQtNameFilters(const std::string& filter) {
  const QStringList parts = ToQString(filter).split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = PatternsForQt(parts[i + 1]);
    if (patterns.isEmpty()) continue;
    const QString description = parts[i].isEmpty() ? patterns : parts[i];
    filters << description + QStringLiteral(" (") + patterns + u')';
  }
  return filters;
}

bool TQtDialogs::AskText(const std::string& caption, const std::string& prompt, std::string& text) {
  TTextDialog dialog(ToQString(caption), ToQString(prompt), ToQString(text), owner_);
  dialog.CentreOnScreen();
  if (dialog.exec() != QDialog::Accepted) return false;
  text = FromQString(dialog.Text());
  return true;
}

bool TQtDialogs::AskSearch(TSearchQuestion& question) {
  TSearchDialog dialog(question, owner_);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Answer(question);
  return true;
}

bool TQtDialogs::AskYesNo(const std::string& text) {
  TWarningQuestion question(ToQString(text), owner_);
  question.exec();
  return question.Answer();
}

void TQtDialogs::ShowNotice(const std::string& text) {
  TFittedMessageBox notice(QMessageBox::NoIcon, QString::fromLatin1(ProgramName), ToQString(text),
                           QMessageBox::Ok, owner_);
  notice.exec();
}

bool TQtDialogs::AskOpenFileName(const std::string& title, const std::string& filter,
                                 std::string& fileName) {
  return AskFileName(title, filter, false, fileName);
}

bool TQtDialogs::AskSaveFileName(const std::string& title, const std::string& filter,
                                 std::string& fileName) {
  return AskFileName(title, filter, true, fileName);
}

void TQtDialogs::ShowTable(const TTableContent& table) {
  TTableDialog dialog(table, owner_);
  dialog.exec();
}

bool TQtDialogs::AskFileName(const std::string& title, const std::string& filter, bool save,
                             std::string& fileName) {
  QFileDialog dialog(owner_, ToQString(title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The list shows the descriptions as given; the patterns Qt needs stay out of sight.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filters = ToQtNameFilters(filter);
  dialog.setNameFilters(filters);
  if (filters.contains(lastFilter_)) dialog.selectNameFilter(lastFilter_);
  if (!lastFileName_.isEmpty()) dialog.selectFile(lastFileName_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  lastFileName_ = dialog.selectedFiles().constFirst();
  lastFilter_ = dialog.selectedNameFilter();
  fileName = QFile::encodeName(lastFileName_).toStdString();
  return true;
}

bool TQtDialogs::AskFont(QFont& font) {
  // Opens on the font the window shows, so that a change starts from what the user sees: an
  // alias such as Courier is not among the dialog's families, which would open on its first
  // one instead, and OK without a change would then change the font.
  QFont shown = font;
  shown.setFamily(QFontInfo(font).family());
  QFontDialog dialog(shown, owner_);
  if (dialog.exec() != QDialog::Accepted) return false;
  font = dialog.selectedFont();
  return true;
}

TReplaceChoice TQtDialogs::AskReplace(const std::string& caption, const std::string& replaceCaption,
                                      TReplaceTexts& texts) {
  TReplaceDialog dialog(ToQString(caption),
                        replaceCaption.empty() ? ToQString(caption) : ToQString(replaceCaption),
                        texts, owner_);
  dialog.exec();
  texts = dialog.Texts();
  return dialog.Choice();
}

void TQtDialogs::ShowError(const std::string& caption, const std::string& text) {
  TFittedMessageBox report(QMessageBox::Critical, ToQString(caption), ToQString(text),
                           QMessageBox::Ok, owner_);
  report.exec();
}

}  // namespace quib
