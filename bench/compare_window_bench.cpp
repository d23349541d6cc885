// The compare's window against one window, offscreen, same run:
//
//   compare_window_bench memory [directory [rounds]]
//     The peak resident memory of a whole child process of this program that shows one window
//     on a file, against one that shows the compare of two such files, for two files of 1 GiB
//     (differing in the last byte: the compare's first search reads both to the end) and two
//     sparse files of 16 TiB - 4 KiB (ftruncate, one byte apart at the end; the first search,
//     which would read terabytes of holes, is stopped after a second, as F4 would). Each child
//     runs its window's message loop for a second after the first frame, or until the search
//     has ended, whichever is later; the figure is its peak resident set (wait4).
//
//   compare_window_bench scroll [directory [steps [rounds]]]
//     PageDown in one window on a file of 256 MiB against PageDown in the compare of that file
//     with a copy that differs in every 97th byte, both dumps as many lines high as the single
//     one; a step is the key and the paint it causes, both handled before the next. The
//     figure is the main thread's CPU time over the steps (CLOCK_THREAD_CPUTIME_ID) divided by
//     their number; each round steps both windows, the first one in turn; the ratio is the
//     median of the rounds' ratios.
//
// The children and the windows remember nothing: no settings file, no language file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/dialogs/qt_dialogs.h"
#include "app/dump/dump_view.h"
#include "app/form/compare_form.h"
#include "app/form/start_up.h"
#include "app/form/window_set.h"
#include "bench/bench_support.h"
#include "core/page/viewer.h"

namespace {

using quib::bench::TScratchDir;

constexpr std::int64_t GiB = std::int64_t{1} << 30;
constexpr std::int64_t SparseLength = (std::int64_t{1} << 44) - 4096;
constexpr std::int64_t ScrollLength = std::int64_t{256} << 20;
constexpr const char* ChildFlag = "--memory-child";

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

using quib::bench::Median;

void PutByte(const std::string& path, std::int64_t offset, std::uint8_t byte) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 || pwrite(fd, &byte, 1, offset) != 1) ThrowErrno("pwrite " + path);
  close(fd);
}

void Sparse(const std::string& path, std::int64_t length) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ftruncate(fd, length) != 0) ThrowErrno("ftruncate " + path);
  close(fd);
}

void Varied(std::vector<std::uint8_t>& chunk) {
  std::uint32_t seed = 12345;
  for (auto& byte : chunk) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
}

quib::TFormOptions Options(const TScratchDir& dir) {
  quib::TFormOptions options;
  options.LanguageFile = dir.File("absent/QUIB.LNG");
  return options;
}

// --- memory: one child process a window ---

int RunMemoryChild(int argc, char** argv) {
  int appArgc = 1;
  QApplication application(appArgc, argv);
  const TScratchDir dir(std::filesystem::temp_directory_path(), "compare-window-child");
  quib::TQtDialogs dialogs;
  quib::TWindowSet windows(dialogs, Options(dir), [](QWidget& window) {
    if (auto* form = qobject_cast<quib::TMainForm*>(&window)) quib::ShowMainForm(*form);
  });
  const bool compare = std::string(argv[2]) == "compare" && argc > 4;
  quib::TCompareForm* compared = nullptr;
  if (compare) {
    compared = &windows.OpenCompare(argv[3], argv[4]);
  } else {
    windows.OpenWindow(std::string(argv[3]));
  }
  const auto started = std::chrono::steady_clock::now();
  bool stopped = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const bool second = std::chrono::steady_clock::now() - started >= std::chrono::seconds(1);
    if (!second) return;
    if (compared != nullptr && compared->Searching()) {
      // Terabytes of holes: stopped as F4 stops it.
      if (!stopped) compared->Side(0).MenuAction(quib::TMenuItem::miAbortSearch)->trigger();
      stopped = true;
      return;
    }
    QApplication::exit(0);
  });
  poll.start(20);
  return QApplication::exec();
}

// The peak resident set of a child run with `arguments`, in KiB.
long ChildPeak(const char* self, const std::vector<std::string>& arguments) {
  const pid_t pid = fork();
  if (pid < 0) ThrowErrno("fork");
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(self), const_cast<char*>(ChildFlag)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execv(self, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) ThrowErrno("wait4");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("a child failed");
  return usage.ru_maxrss;
}

int RunMemory(int argc, char** argv) {
  const std::filesystem::path parent =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
  TScratchDir dir(parent, "compare-window-bench");
  const std::string a = dir.File("a.bin");
  const std::string b = dir.File("b.bin");
  quib::bench::WriteInChunks(a, GiB, Varied);
  quib::bench::WriteInChunks(b, GiB, Varied);
  PutByte(b, GiB - 1, 0xEE);
  const std::string sa = dir.File("sparse-a.bin");
  const std::string sb = dir.File("sparse-b.bin");
  Sparse(sa, SparseLength);
  Sparse(sb, SparseLength);
  PutByte(sb, SparseLength - 1, 0xEE);
  std::printf("peak resident memory of a child process, median of %d rounds; load %s; %s\n", rounds,
              quib::bench::LoadAverage().c_str(), quib::bench::CpuModel().c_str());
  const struct {
    const char* name;
    std::string a, b;
  } pairs[] = {{"1 GiB", a, b}, {"16 TiB - 4 KiB sparse", sa, sb}};
  for (const auto& pair : pairs) {
    std::vector<double> single, compare, ratio;
    for (int round = 0; round < rounds; ++round) {
      single.push_back(static_cast<double>(ChildPeak(argv[0], {"single", pair.a})));
      compare.push_back(static_cast<double>(ChildPeak(argv[0], {"compare", pair.a, pair.b})));
      ratio.push_back(compare.back() / single.back());
    }
    std::printf("%-22s one window %.1f MiB, the compare %.1f MiB: %.2fx (target < 2)\n", pair.name,
                Median(single) / 1024, Median(compare) / 1024, Median(ratio));
  }
  std::printf("load afterwards %s\n", quib::bench::LoadAverage().c_str());
  return 0;
}

// --- scroll: both windows in this process ---

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// `steps` PageDowns into `memo`, each handled and painted before the next; the main thread's
// CPU seconds a step.
double Steps(quib::TDumpView& memo, int steps) {
  const double before = ThreadSeconds();
  for (int i = 0; i < steps; ++i) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&memo, &press);
    QApplication::sendEvent(&memo, &release);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  return (ThreadSeconds() - before) / steps;
}

void Settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

int RunScroll(int argc, char** argv) {
  const std::filesystem::path parent =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
  const int steps = argc > 3 ? std::stoi(argv[3]) : 200;
  const int rounds = argc > 4 ? std::stoi(argv[4]) : 5;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int appArgc = 1;
  QApplication application(appArgc, argv);
  TScratchDir dir(parent, "compare-window-bench");
  const std::string a = dir.File("a.bin");
  const std::string b = dir.File("b.bin");
  quib::bench::WriteInChunks(a, ScrollLength, Varied);
  quib::bench::WriteInChunks(b, ScrollLength, [](std::vector<std::uint8_t>& chunk) {
    Varied(chunk);
    for (std::size_t i = 0; i < chunk.size(); i += 97) chunk[i] ^= 0xFF;
  });
  quib::TQtDialogs dialogs;
  quib::TWindowSet windows(dialogs, Options(dir));
  quib::TMainForm& single = windows.OpenWindow(a);
  quib::TCompareForm& compare = windows.OpenCompare(a, b);
  single.resize(1000, 800);
  compare.resize(2000, 800);
  Settle();
  while (compare.Searching()) QCoreApplication::processEvents();
  Settle();
  const int lines = single.State().ViewSize / 16;
  if (compare.Side(0).State().ViewSize != single.State().ViewSize) {
    // The same lines in both: the compare's height set to the single one's dump.
    const int chrome = compare.height() - compare.Side(0).Memo()->viewport()->height();
    compare.resize(2000, chrome + single.Memo()->viewport()->height());
    Settle();
  }
  std::printf("PageDown, %d steps a round, %d rounds; %d lines (compare %d); load %s; %s\n", steps,
              rounds, lines, compare.Side(0).State().ViewSize / 16,
              quib::bench::LoadAverage().c_str(), quib::bench::CpuModel().c_str());
  std::vector<double> one, two, ratio;
  for (int round = 0; round < rounds; ++round) {
    double s = 0;
    double c = 0;
    if (round % 2 == 0) {
      s = Steps(*single.Memo(), steps);
      c = Steps(*compare.Side(0).Memo(), steps);
    } else {
      c = Steps(*compare.Side(0).Memo(), steps);
      s = Steps(*single.Memo(), steps);
    }
    one.push_back(s);
    two.push_back(c);
    ratio.push_back(c / s);
  }
  if (compare.Side(1).State().TopOffset != compare.Side(0).State().TopOffset) {
    throw std::runtime_error("the compare's sides did not scroll together");
  }
  std::printf("a step: one window %.0f us, the compare %.0f us: %.2fx (target <= 2.2)\n",
              Median(one) * 1e6, Median(two) * 1e6, Median(ratio));
  std::printf("load afterwards %s\n", quib::bench::LoadAverage().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == ChildFlag && argc > 3) return RunMemoryChild(argc, argv);
    if (mode == "memory") return RunMemory(argc, argv);
    if (mode == "scroll") return RunScroll(argc, argv);
    std::fprintf(stderr,
                 "usage: compare_window_bench memory [directory [rounds]]\n"
                 "       compare_window_bench scroll [directory [steps [rounds]]]\n");
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "compare_window_bench: %s\n", error.what());
    return 1;
  }
}
