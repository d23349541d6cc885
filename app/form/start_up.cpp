/*
 * Takes the program from its command line to a shown main window. The command line is read under a
 * short-lived QCoreApplication, before any QApplication exists. OpenApplication then makes the
 * real one while a message handler holds back Qt's output, and replays that output once
 * construction succeeds. The remaining functions set the identity, gather the form's options,
 * connect the session's end and show the form.
 */
#include "app/form/start_up.h"

#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QScreen>
#include <QScrollBar>
#include <QSessionManager>

#include <QMessageLogContext>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/dump/dump_view.h"
#include "app/dump/file_map_strip.h"
#include "app/form/settings.h"
#include "app/platform/app_icon.h"
#include "app/platform/app_title.h"
#include "app/platform/session_end.h"
#include "core/text/language_file.h"
#include "core/text/program.h"

namespace quib {

namespace {

// The map is tested with isHidden because isVisible would be false for it until the form itself is
// shown. The width is capped at the screen's, and the height is three quarters of it: 810 for 1080
// available pixels.
QSize StartSize(const TMainForm& form) {
  // As the dump lays its lines out, each character rounded to whole pixels: fractional advances
  // summed would leave the last characters out.
  const int width = form.Memo()->DumpLineWidth() + form.ScrollBar()->width() +
                    2 * form.Memo()->frameWidth() +
                    (form.Map()->isHidden() ? 0 : TFileMapStrip::StripWidth);
  const QRect screen = form.screen()->availableGeometry();
  return QSize(std::min(width, screen.width()), screen.height() * 3 / 4);
}

// What Qt says while the application object is made: held back until it is known whether Qt
// could open the window system at all.
struct THeldMessage {
  QtMsgType Type;
  // An owned copy: the log context holds only a pointer, which need not stay valid until the
  // replay.
  std::string Category;
  QString Text;
};

std::mutex heldMutex;
std::vector<THeldMessage> heldMessages;
std::string failureLine;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt aborts after this; the platform that failed is all the user needs to hear of.
    std::fputs(failureLine.c_str(), stderr);
    // _exit skips the flush of stdio buffers, so text still waiting in stdout is pushed out here.
    std::fflush(stdout);
    ::_exit(1);
  }
  // Qt calls the handler on whichever thread logs, so the list is guarded.
  const std::lock_guard<std::mutex> lock(heldMutex);
  heldMessages.push_back({type, context.category != nullptr ? context.category : "default", text});
}

}  // namespace

// QApplication keeps a reference to argc, so argc and argv must outlive the application returned.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv, const TCommandLine& command) {
  // Filled before the handler is installed, since HoldMessage prints it if the constructor below
  // fails fatally.
  failureLine = DisplayFailureLine(command, QProcessEnvironment::systemEnvironment());
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  std::vector<THeldMessage> held;
  {
    const std::lock_guard<std::mutex> lock(heldMutex);
    // Takes the messages out under the lock, so the replay runs without holding it.
    held.swap(heldMessages);
  }
  for (const THeldMessage& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.Category.c_str());
    previous(message.Type, context, message.Text);
  }
  return application;
}

TCommandLine ReadCommandLine(int argc, char* argv[]) {
  int coreArgc = argc;
  // Needs no display, and is destroyed on return, which leaves room for the QApplication made
  // later: only one application object may exist at a time.
  const QCoreApplication application(coreArgc, argv);
  SetApplicationIdentity();
  TCommandLine command = ParseCommandLine(
      std::vector<std::string>(argv, argv + argc), LanguageFilePath(RunningExecutablePath()),
      UserLanguageFilePath(qgetenv("XDG_CONFIG_HOME").toStdString(),
                           qgetenv("HOME").toStdString()));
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
  QApplication::setWindowIcon(ApplicationIcon());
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

// Needs the application object to exist already. With owner as the context, the connection ends
// when owner is destroyed. The session object lives only for the call, so commit must not keep a
// reference to it.
QMetaObject::Connection ConnectSessionEnd(QObject& owner,
                                          std::function<void(TSessionEnd&)> commit) {
  return QObject::connect(qApp, &QGuiApplication::commitDataRequest, &owner,
                          [commit = std::move(commit)](QSessionManager& manager) {
                            TQtSessionEnd session(manager);
                            commit(session);
                          });
}

void ShowMainForm(TMainForm& form) {
  // Sized before show, so the window does not first appear at another size; a restored geometry is
  // kept.
  if (!form.RestoredGeometry()) form.resize(StartSize(form));
  form.show();
}

}  // namespace quib
