/*
 * Takes the program from its arguments to a visible window. ReadCommandLine comes first, under a
 * QCoreApplication that ends with the call, and its result feeds StartOptions. SetUpApplication
 * works on the later QApplication, and ShowMainForm sizes and shows a form already built. Nothing
 * here ends the program: the caller has to act on the returned command.
 */
#include "app/start_up.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QProcessEnvironment>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_title.h"
#include "app/dump_memo.h"
#include "core/dump_layout.h"
#include "core/language_file.h"
#include "core/program.h"

namespace quib {

namespace {

// The width is one full line of zeros plus the scroll bar and both frame edges, cut to the
// screen's free area. A free height of 1000 gives 750.
QSize StartSize(const TMainForm& form) {
  const QFontMetrics metrics(form.WindowFont());
  const int dumpWidth = metrics.horizontalAdvance(QString(PositionsPerLine, u'0'));
  const int width = dumpWidth + form.ScrollBar()->width() + 2 * form.Memo()->frameWidth();
  const QRect screen = form.screen()->availableGeometry();
  return QSize(std::min(width, screen.width()), screen.height() * 3 / 4);
}

}  // namespace

TCommandLine ReadCommandLine(int argc, char* argv[]) {
  // QCoreApplication takes the count by reference and may change it, so it gets a copy.
  int coreArgc = argc;
  const QCoreApplication application(coreArgc, argv);
  SetApplicationIdentity();
  TCommandLine command = ParseCommandLine(
      std::vector<std::string>(argv, argv + argc), LanguageFilePath(RunningExecutablePath()),
      UserLanguageFilePath(qgetenv("XDG_CONFIG_HOME").toStdString(),
                           qgetenv("HOME").toStdString()));
  // Must run before the printing below, since it can add an error line and change the exit status.
  RequireDisplay(command, QProcessEnvironment::systemEnvironment());
  std::fputs(command.Output.c_str(), stdout);
  std::fputs(command.Errors.c_str(), stderr);
  return command;
}

void SetApplicationIdentity() {
  QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
}

void SetUpApplication() {
  SetApplicationTitle(nullptr, QString::fromLatin1(ProgramName));
  SetApplicationIdentity();
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/quib-%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);
}

TFormOptions StartOptions(const TCommandLine& command) {
  TFormOptions options;
  options.UserLanguageFile = command.UserLanguageFile;
  options.SettingsFile = SettingsFilePath(
      UserConfigDirectory(qgetenv("XDG_CONFIG_HOME").toStdString(), qgetenv("HOME").toStdString()));
  options.LanguageFile = command.LanguageFile;
  options.FileArgument = command.FileArgument;
  return options;
}

void ShowMainForm(TMainForm& form) {
  if (!form.RestoredGeometry()) form.resize(StartSize(form));
  form.show();
}

}  // namespace quib
