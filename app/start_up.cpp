#include "app/start_up.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <string>

#include "app/app_title.h"
#include "app/dump_memo.h"
#include "core/dump_layout.h"
#include "core/language_file.h"
#include "core/program.h"

namespace quib {

namespace {

QSize StartSize(const TMainForm& form) {
  const QFontMetrics metrics(form.WindowFont());
  const int dumpWidth = metrics.horizontalAdvance(QString(PositionsPerLine, u'0'));
  const int width = dumpWidth + form.ScrollBar()->width() + 2 * form.Memo()->frameWidth();
  const QRect screen = form.screen()->availableGeometry();
  return QSize(std::min(width, screen.width()), screen.height() * 3 / 4);
}

}  // namespace

void SetUpApplication() {
  SetApplicationTitle(nullptr, QString::fromLatin1(ProgramName));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quib.png")));
}

TFormOptions StartOptions(int argc, char* argv[]) {
  TFormOptions options;
  options.LanguageFile = LanguageFilePath(RunningExecutablePath());
  // QApplication has taken its own options out of argv; the shell has already split the rest.
  if (argc > 1) options.FileArgument = std::string(argv[1]);
  return options;
}

void ShowMainForm(TMainForm& form) {
  form.resize(StartSize(form));
  form.show();
}

}  // namespace quib
