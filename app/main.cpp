// QUIB: the application object, the title "QUIB", the main window and the message loop.
#include <QApplication>

#include "app/MainUnit.h"
#include "app/qt_dialogs.h"
#include "app/start_up.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  quib::SetUpApplication();
  quib::TQtDialogs dialogs;
  quib::TMainForm form(dialogs, quib::StartOptions(argc, argv));
  quib::ShowMainForm(form);
  return QApplication::exec();
}
