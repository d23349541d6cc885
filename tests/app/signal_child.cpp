// A child for the signal tests: the window over the file argv[1] as main() makes it, with the
// signal bridge and the real Save Buffer question, and one byte edited (EE at offset 0) by a
// scripted Edit(Hex). Prints "ready" once the edit is pending and "asking" when the question
// opens; whatever ends it, the test looks at how and at the file.
#include <QAction>
#include <QApplication>
#include <cstdio>

#include "app/form/MainUnit.h"
#include "app/dialogs/qt_dialogs.h"
#include "app/platform/signal_bridge.h"
#include "tests/app/scripted_dialogs.h"

namespace {

void Say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  quib::TQtDialogs question;
  quib::test::TScriptedDialogs dialogs;
  dialogs.Question = &question;
  dialogs.WhileYesNo = [] { Say("asking"); };
  dialogs.TextAnswers = {quib::test::Accept("0"), quib::test::Accept("EE")};
  quib::TFormOptions options;
  options.LanguageFile = argv[2];
  options.FileArgument = argv[1];
  quib::TMainForm form(dialogs, options);
  const quib::TSignalBridge bridge([&form] { form.close(); });
  form.show();
  form.MenuAction(quib::TMenuItem::miEditHex)->trigger();
  if (!form.State().Modified) return 3;
  Say("ready");
  return QApplication::exec();
}
