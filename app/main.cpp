// QUIB: the application object, the title "QUIB", the main window and the message loop.
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>
#include <algorithm>
#include <string>

#include "app/MainUnit.h"
#include "app/app_title.h"
#include "app/qt_dialogs.h"
#include "core/dump_layout.h"

namespace {

// Room for the dump's full width and three quarters of the screen's height.
QSize StartSize(const quib::TMainForm& form) {
  const QFontMetrics metrics(form.WindowFont());
  const int dumpWidth = metrics.horizontalAdvance(QString(quib::PositionsPerLine, u'0'));
  const int width = dumpWidth + form.ScrollBar->width() + 2 * form.Memo->frameWidth();
  const QRect screen = form.screen()->availableGeometry();
  return QSize(std::min(width, screen.width()), screen.height() * 3 / 4);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  quib::SetApplicationTitle(nullptr, QStringLiteral("QUIB"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quib.png")));

  quib::TFormOptions options;
  options.LanguageFile = quib::LanguageFilePath(quib::RunningExecutablePath());
  // QApplication has taken its own options out of argv; the shell has already split the rest.
  if (argc > 1) options.FileArgument = std::string(argv[1]);

  quib::TQtDialogs dialogs;
  quib::TMainForm form(dialogs, std::move(options));
  form.resize(StartSize(form));
  form.show();
  return QApplication::exec();
}
