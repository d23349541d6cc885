// QUIB's window: the command line, the application object, the title "QUIB", the main window
// and the message loop. The quib executable loads this module and calls its entry point when
// the command line names no subcommand.
#include <QApplication>
#include <vector>

#include "app/dialogs/qt_dialogs.h"
#include "app/form/MainUnit.h"
#include "app/form/start_up.h"
#include "app/form/window_set.h"
#include "app/platform/session_end.h"
#include "app/platform/signal_bridge.h"

// The window's main function, with the program's own argc and argv.
extern "C" __attribute__((visibility("default"))) int QuibWindowMain(int argc, char* argv[]) {
  const quib::TCommandLine command = quib::ReadCommandLine(argc, argv);
  if (!command.OpenWindow) return command.ExitStatus;
  // Qt reads only the options before "--": what follows are file names. Its share of argv
  // lives as long as the application does.
  int qtArgc = command.QtArgumentCount;
  std::vector<char*> qtArgv(argv, argv + qtArgc);
  qtArgv.push_back(nullptr);
  const auto application = quib::OpenApplication(qtArgc, qtArgv.data(), command);
  quib::SetUpApplication();
  // Caught from before the file is opened, so that no signal finds it open and unguarded.
  quib::TSignalBridge signalBridge;
  quib::TQtDialogs dialogs;
  quib::TFormOptions options = quib::StartOptions(command);
  options.FileArgument.reset();
  quib::TWindowSet windows(dialogs, options, [](QWidget& window) {
    if (auto* form = qobject_cast<quib::TMainForm*>(&window)) quib::ShowMainForm(*form);
  });
  quib::ConnectSessionEnd(
      windows, [&windows](quib::TSessionEnd& session) { windows.CommitSessionData(session); });
  signalBridge.SetClose(
      [&windows, &signalBridge] { windows.CloseForSignal(signalBridge.ClosingFor()); });
  if (command.CompareFiles.size() == 2) {
    windows.OpenCompare(command.CompareFiles[0], command.CompareFiles[1]);
  } else {
    windows.OpenWindow(command.FileArgument);
  }
  return QApplication::exec();
}
