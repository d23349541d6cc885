// QUIB: the command line, the application object, the title "QUIB", the main window and the
// message loop.
#include <QApplication>

#include "app/MainUnit.h"
#include "app/qt_dialogs.h"
#include "app/start_up.h"

int main(int argc, char* argv[]) {
  const quib::TCommandLine command = quib::ReadCommandLine(argc, argv);
  if (!command.OpenWindow) return command.ExitStatus;
  QApplication application(argc, argv);
  quib::SetUpApplication();
  quib::TQtDialogs dialogs;
  quib::TMainForm form(dialogs, quib::StartOptions(command));
  quib::ShowMainForm(form);
  return QApplication::exec();
}
