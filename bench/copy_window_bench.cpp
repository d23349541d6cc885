// Ctrl+C and Copy as C array of a 16 MiB selection in the window, offscreen: how far the copy
// raises the process's peak memory, against the bytes of the forms it puts on the clipboard.
// Each copy runs in a child of its own, so that no copy finds heap another left behind.
//   copy_window_bench [DIRECTORY]
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "app/dialogs/qt_dialogs.h"
#include "app/dump/dump_view.h"
#include "app/form/MainUnit.h"
#include "bench/bench_support.h"
#include "core/edit/clipboard_forms.h"

namespace {

// A field of /proc/self/status in KiB.
long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// From here on VmHWM is the peak of what follows.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

enum class TCopyCase { HexField, CharField, CArray };

int RunCopy(const std::string& path, const std::string& directory, TCopyCase which,
            const char* name) {
  int argc = 1;
  char program[] = "copy_window_bench";
  char* argv[] = {program, nullptr};
  QApplication application(argc, argv);
  quib::TQtDialogs dialogs;
  quib::TFormOptions options;
  options.LanguageFile = directory + "/absent/QUIB.LNG";
  options.FileArgument = path;
  quib::TMainForm form(dialogs, options);
  form.resize(1000, 800);
  form.show();
  QApplication::processEvents();
  form.MenuAction(quib::TMenuItem::miSelectAll)->trigger();
  if (which == TCopyCase::CharField) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(form.Memo(), &tab);
  }
  QApplication::processEvents();
  ResetPeak();
  const long before = StatusKiB("VmRSS");
  if (which == TCopyCase::CArray) {
    form.MenuAction(quib::TMenuItem::miCopyAsCArray)->trigger();
  } else {
    emit form.Memo()->CopyRequested();
  }
  const long peak = StatusKiB("VmHWM");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return 1;
  qsizetype forms = 0;
  for (const QString& format : data->formats()) forms += data->data(format).size();
  const double raised = static_cast<double>(peak - before) / 1024;
  const double formsMiB = static_cast<double>(forms) / (1 << 20);
  std::printf("  %-22s forms %7.1f MiB (%s); peak raised by %6.1f MiB: %.2f x the forms\n", name,
              formsMiB, data->formats().join(u", ").toStdString().c_str(), raised,
              raised / formsMiB);
  std::fflush(stdout);
  return 0;
}

int Run(const char* directory) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  quib::bench::TScratchDir dir(directory, "quib-copy-window");
  // Settings, if the window wrote any, stay in the scratch folder.
  setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
  const std::string path = dir.File("copy.bin");
  std::int64_t next = 0;
  quib::bench::WriteInChunks(path, quib::MaxCopyBytes, [&](std::vector<std::uint8_t>& chunk) {
    for (std::uint8_t& b : chunk) b = static_cast<std::uint8_t>(next++ * 7 + 3);
  });
  std::printf("A copy of a 16 MiB selection in the window (offscreen), load average %s:\n",
              quib::bench::LoadAverage().c_str());
  const struct {
    TCopyCase which;
    const char* name;
  } cases[] = {{TCopyCase::HexField, "Ctrl+C, hex column"},
               {TCopyCase::CharField, "Ctrl+C, char column"},
               {TCopyCase::CArray, "Copy as C array"}};
  int failures = 0;
  for (const auto& c : cases) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) _exit(RunCopy(path, dir.File(""), c.which, c.name));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    return Run(argc > 1 ? argv[1] : "/tmp");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "copy_window_bench: %s\n", error.what());
    return 1;
  }
}
