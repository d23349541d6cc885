/*
 * Runs the program's questions, notices and pickers as modal Qt dialogs over one owner window,
 * converting the program's strings to QString on the way in and back on the way out. Each dialog
 * lives on the stack for one exec() call, and a caller's reference is written only when the user
 * accepts. The file and font pickers also keep the last accepted choice in members, which the next
 * call starts from.
 */
#include "app/qt_dialogs.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

#include "app/code_page.h"
#include "app/text_dialog.h"
#include "core/messages.h"
#include "core/program.h"

namespace quib {

namespace {

// The warning question. Escape and the No key answer No; closing the window any other way
// answers like Yes, so only an explicit No drops the edits.
class TWarningQuestion : public QMessageBox {
 public:
  TWarningQuestion(const QString& text, QWidget* owner)
      : QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Yes | QMessageBox::No,
                    owner) {
    setWindowTitle(QString::fromLatin1(FixedText(TFixedText::ftQuestionTitle)));
    setTextFormat(Qt::PlainText);
    setDefaultButton(QMessageBox::Yes);
    setEscapeButton(QMessageBox::No);
  }

  // After a plain close clickedButton() is null, which differs from the No button, so the result
  // is true. Comparing with Yes instead would turn that close into a No.
  bool Answer() const { return clickedButton() != button(QMessageBox::No); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // QMessageBox would click its escape button here; a plain close is no answer.
    QDialog::closeEvent(event);
  }
};

// Turns "*.txt; *.*" into "*.txt *": Qt separates patterns by spaces, and its "*.*" asks for a dot
// in the name, so "*" stands in for it. Blank pieces are skipped.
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

// The filter alternates descriptions and patterns: "Text|*.txt|All|*.*" gives "Text (*.txt)" and
// "All (*)". A last part without a partner is dropped, a pair without patterns is skipped, and an
// empty description is replaced by its patterns.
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

QFont InitialDialogFont() {
  QFont font(QStringLiteral(u"ＭＳ Ｐゴシック"));
  font.setPointSize(9);
  return font;
}

bool TQtDialogs::AskText(const std::string& caption, const std::string& prompt, std::string& text) {
  TTextDialog dialog(ToQString(caption), ToQString(prompt), ToQString(text), owner_);
  dialog.CentreOnScreen();
  if (dialog.exec() != QDialog::Accepted) return false;
  text = FromQString(dialog.Text());
  return true;
}

bool TQtDialogs::AskYesNo(const std::string& text) {
  TWarningQuestion question(ToQString(text), owner_);
  question.exec();
  return question.Answer();
}

void TQtDialogs::ShowNotice(const std::string& text) {
  QMessageBox notice(QMessageBox::NoIcon, QString::fromLatin1(ProgramName), ToQString(text),
                     QMessageBox::Ok, owner_);
  // Messages and file names are text: one that looks like HTML must not become markup.
  notice.setTextFormat(Qt::PlainText);
  notice.exec();
}

bool TQtDialogs::AskOpenFileName(const std::string& title, const std::string& filter,
                                 std::string& fileName) {
  QFileDialog dialog(owner_, ToQString(title));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // AnyFile also accepts a typed name that does not exist, so the caller must be ready for one.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The list shows the descriptions as given; the patterns Qt needs stay out of sight.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filters = ToQtNameFilters(filter);
  dialog.setNameFilters(filters);
  // The filters may differ from the last call's, so the remembered one is selected only if this
  // list holds it.
  if (filters.contains(lastFilter_)) dialog.selectNameFilter(lastFilter_);
  if (!lastFileName_.isEmpty()) dialog.selectFile(lastFileName_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  lastFileName_ = dialog.selectedFiles().constFirst();
  lastFilter_ = dialog.selectedNameFilter();
  // The caller gets the name as file-system bytes, while lastFileName_ keeps the QString that
  // selectFile takes.
  fileName = QFile::encodeName(lastFileName_).toStdString();
  return true;
}

bool TQtDialogs::AskFont(QFont& font) {
  QFontDialog dialog(lastFont_, owner_);
  if (dialog.exec() != QDialog::Accepted) return false;
  lastFont_ = dialog.selectedFont();
  font = lastFont_;
  return true;
}

void TQtDialogs::ShowError(const std::string& caption, const std::string& text) {
  QMessageBox report(QMessageBox::Critical, ToQString(caption), ToQString(text), QMessageBox::Ok,
                     owner_);
  report.setTextFormat(Qt::PlainText);
  report.exec();
}

}  // namespace quib
