// The start-up benchmark: the time from a process's start to the window's first rendered dump,
// and the process's peak memory, with no file, a 1 MiB file and a sparse file of 2^31 - 1 bytes,
// beside the floor of a bare Qt window with a text box in the same rounds. Each run is a whole
// child process of this same program on Qt's offscreen platform, so the memory figure is that
// process's own peak resident set (from wait4).
//
//   startup_bench [runs [directory]]       (defaults: 30 runs, the system's temporary directory)
//   startup_bench --child START_NS [FILE]  (one run, as the above starts it)
//   startup_bench --bare-child START_NS    (one run of the bare window)
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/dialogs/qt_dialogs.h"
#include "app/dump/dump_view.h"
#include "app/form/MainUnit.h"
#include "app/form/start_up.h"
#include "bench/bench_support.h"
#include "core/page/dump_layout.h"
#include "core/text/language_file.h"

namespace {
using quib::bench::CpuModel;
using quib::bench::LoadAverage;
using quib::bench::TScratchDir;

constexpr std::int64_t SmallLength = std::int64_t{1} << 20;
constexpr std::int64_t SparseLength = (std::int64_t{1} << 31) - 1;
constexpr std::int64_t SparseDataLength =
    std::int64_t{64} * 1024;  // written at each end of the sparse file
// The larger files of the growth table, sparse, with the same data at each end.
constexpr std::int64_t GrowthLengths[] = {std::int64_t{1} << 30, std::int64_t{1} << 32,
                                          std::int64_t{1} << 40, (std::int64_t{1} << 44) - 4096};
const char* const GrowthNames[] = {"1 GiB sparse", "4 GiB sparse", "1 TiB sparse",
                                   "16 TiB - 4 KiB sparse"};
constexpr int DefaultRuns = 30;
constexpr int ChildTimeoutMs = 30000;
constexpr double TimeTolerance = 0.10;  // the 2 GiB - 1 file against the 1 MiB file
constexpr double MemoryToleranceMiB = 5.0;
constexpr const char* ChildFlag = "--child";
constexpr const char* BareChildFlag = "--bare-child";
constexpr const char* ReportTag = "startup-child:";
// Set in a child's environment: it reads every icon size at start-up, as QIcon::addFile did
// before the icon read its files lazily, for the comparison in the same run.
constexpr const char* EagerIconsVariable = "QUIB_BENCH_EAGER_ICONS";

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// --- the child: one start of the window ---

// Stamps the first moment the dump holds lines and the first frame of the text area painted
// after that, then ends the message loop. Without a file the first frame at all ends it.
class TFirstDump : public QObject {
 public:
  TFirstDump(quib::TDumpView& memo, bool expectDump, std::int64_t startNs)
      : memo_(memo), expectDump_(expectDump), startNs_(startNs) {
    NoteDump();
    connect(&memo_, &quib::TDumpView::LinesChanged, this, [this] { NoteDump(); });
    memo_.viewport()->installEventFilter(this);
  }

  std::int64_t DumpNs = 0;   // since the start; 0 while the dump is empty
  std::int64_t FrameNs = 0;  // since the start; 0 until the frame is painted

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == memo_.viewport() && event->type() == QEvent::Paint && !framePending_ &&
        (!expectDump_ || DumpNs != 0)) {
      framePending_ = true;
      // Runs once this paint and the flush of the window's backing store have finished.
      QTimer::singleShot(0, this, [this] {
        FrameNs = MonotonicNs() - startNs_;
        QCoreApplication::exit(0);
      });
    }
    return false;
  }

 private:
  // The empty window's hint is no dump.
  void NoteDump() {
    if (DumpNs == 0 && expectDump_ && memo_.LineCount() > 0) DumpNs = MonotonicNs() - startNs_;
  }

  quib::TDumpView& memo_;
  bool expectDump_;
  std::int64_t startNs_;
  bool framePending_ = false;
};

int RunChild(int argc, char* argv[]) {
  const std::int64_t mainNs = MonotonicNs();
  const std::int64_t startNs = std::stoll(argv[2]);
  // The program's own command line: the executable, then the file when there is one.
  std::vector<char*> args{argv[0]};
  if (argc > 3) args.push_back(argv[3]);
  int appArgc = static_cast<int>(args.size());
  args.push_back(nullptr);

  const quib::TCommandLine command = quib::ReadCommandLine(appArgc, args.data());
  if (!command.OpenWindow) return command.ExitStatus;
  QApplication application(appArgc, args.data());
  quib::SetUpApplication();
  if (std::getenv(EagerIconsVariable) != nullptr) {
    QIcon icon;
    for (const QSize& size : QApplication::windowIcon().availableSizes()) {
      icon.addFile(QStringLiteral(":/icons/quib-%1.png").arg(size.width()), size);
    }
    QApplication::setWindowIcon(icon);
  }
  quib::TQtDialogs dialogs;
  quib::TMainForm form(dialogs, quib::StartOptions(command));
  const std::int64_t formNs = MonotonicNs() - startNs;
  TFirstDump probe(*form.Memo(), appArgc > 1, startNs);
  quib::ShowMainForm(form);
  // A notice or a question would wait for a click that never comes.
  QTimer::singleShot(ChildTimeoutMs, &application, [] { QCoreApplication::exit(2); });
  const int result = QApplication::exec();
  if (result != 0) return result;

  // The offset column of the first line, as wide as it is.
  const std::string topOffset =
      form.Memo()->LineText(0).section(QLatin1Char(' '), 0, 0).toStdString();
  std::printf("%s main=%lld form=%lld dump=%lld frame=%lld open=%d length=%lld lines=%d top=%s\n",
              ReportTag, static_cast<long long>(mainNs - startNs), static_cast<long long>(formNs),
              static_cast<long long>(probe.DumpNs), static_cast<long long>(probe.FrameNs),
              form.State().FileIsOpen ? 1 : 0, static_cast<long long>(form.State().FileLength),
              form.Memo()->LineCount(), topOffset.empty() ? "-" : topOffset.c_str());
  return 0;
}

// The floor: a bare Qt window with a text box, shown; its first frame as above.
int RunBareChild(char* argv[]) {
  const std::int64_t mainNs = MonotonicNs();
  const std::int64_t startNs = std::stoll(argv[2]);
  int appArgc = 1;
  QApplication application(appArgc, argv);
  QMainWindow window;
  auto* text = new QPlainTextEdit(&window);
  window.setCentralWidget(text);
  const std::int64_t formNs = MonotonicNs() - startNs;
  std::int64_t frameNs = 0;
  struct TFirstPaint : QObject {
    std::function<void()> Painted;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint && Painted) std::exchange(Painted, nullptr)();
      return false;
    }
  } probe;
  probe.Painted = [&] {
    QTimer::singleShot(0, &application, [&] {
      frameNs = MonotonicNs() - startNs;
      QCoreApplication::exit(0);
    });
  };
  text->viewport()->installEventFilter(&probe);
  window.resize(640, 480);
  window.show();
  QTimer::singleShot(ChildTimeoutMs, &application, [] { QCoreApplication::exit(2); });
  const int result = QApplication::exec();
  if (result != 0) return result;
  std::printf("%s main=%lld form=%lld dump=0 frame=%lld open=0 length=0 lines=0 top=-\n", ReportTag,
              static_cast<long long>(mainNs - startNs), static_cast<long long>(formNs),
              static_cast<long long>(frameNs));
  return 0;
}

// --- the parent: files, runs, figures ---

std::vector<std::uint8_t> Pattern(std::int64_t offset, std::int64_t count) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto at = static_cast<std::uint64_t>(offset) + i;
    bytes[i] = static_cast<std::uint8_t>(at ^ (at >> 8) ^ (at >> 16));
  }
  return bytes;
}

void WriteAt(int fd, std::int64_t offset, std::int64_t count, const std::string& path) {
  const std::vector<std::uint8_t> bytes = Pattern(offset, count);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = pwrite(fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) ThrowErrno("cannot write " + path);
    done += static_cast<std::size_t>(written);
  }
}

// A file of `length` bytes with data in its first and last `dataLength` bytes (all of it when
// they meet) and a hole between; returns the bytes the file system allocated for it.
std::int64_t WriteDataFile(const std::string& path, std::int64_t length, std::int64_t dataLength) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) ThrowErrno("cannot create " + path);
  struct stat info {};
  try {
    if (ftruncate(fd, static_cast<off_t>(length)) != 0) ThrowErrno("cannot size " + path);
    if (2 * dataLength >= length) {
      WriteAt(fd, 0, length, path);
    } else {
      WriteAt(fd, 0, dataLength, path);
      WriteAt(fd, length - dataLength, dataLength, path);
    }
    if (fstat(fd, &info) != 0) ThrowErrno("cannot stat " + path);
  } catch (...) {
    close(fd);
    throw;
  }
  if (close(fd) != 0) ThrowErrno("cannot close " + path);
  if (info.st_size != length) throw std::runtime_error(path + " has the wrong length");
  return std::int64_t{info.st_blocks} * 512;
}

struct TChildRun {
  double MainMs = 0;   // exec and the loading of the libraries, up to main()
  double FormMs = 0;   // the window built, the file opened and its page loaded
  double DumpMs = 0;   // the dump's lines first in the text area
  double FrameMs = 0;  // the first frame of the text area showing them painted
  double PeakMiB = 0;  // the process's peak resident set
  bool Open = false;
  long long Length = 0;
  int Lines = 0;
  std::string Top;
};

// One child over `file` (none: the empty window), on processor `cpu` alone. Its clock starts
// just before fork(); the child reads that time from its command line.
TChildRun RunOnce(const std::string& self, const std::optional<std::string>& file, int cpu,
                  bool eagerIcons, bool bare) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) ThrowErrno("pipe");
  char startText[32];
  std::vector<char*> args{const_cast<char*>(self.c_str()),
                          const_cast<char*>(bare ? BareChildFlag : ChildFlag), startText};
  if (file) args.push_back(const_cast<char*>(file->c_str()));
  args.push_back(nullptr);

  std::snprintf(startText, sizeof startText, "%lld", static_cast<long long>(MonotonicNs()));
  const pid_t pid = fork();
  if (pid < 0) ThrowErrno("fork");
  if (pid == 0) {
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(static_cast<std::size_t>(cpu), &only);
    sched_setaffinity(0, sizeof only, &only);
    if (eagerIcons) setenv(EagerIconsVariable, "1", 1);
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    execv(self.c_str(), args.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) ThrowErrno("wait4");
  }

  const std::string name = bare   ? std::string("(bare window)")
                           : file ? *file
                                  : std::string("(no file)");
  const std::size_t at = output.find(ReportTag);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) {
    throw std::runtime_error("the run over " + name + " failed (status " + std::to_string(status) +
                             "):\n" + output);
  }
  long long mainNs = 0, formNs = 0, dumpNs = 0, frameNs = 0;
  int open = 0;
  char top[16] = {};
  TChildRun run;
  if (std::sscanf(output.c_str() + at + std::strlen(ReportTag),
                  " main=%lld form=%lld dump=%lld frame=%lld open=%d length=%lld lines=%d top=%15s",
                  &mainNs, &formNs, &dumpNs, &frameNs, &open, &run.Length, &run.Lines, top) != 8) {
    throw std::runtime_error("unreadable report of the run over " + name + ":\n" + output);
  }
  run.MainMs = static_cast<double>(mainNs) / 1e6;
  run.FormMs = static_cast<double>(formNs) / 1e6;
  run.DumpMs = static_cast<double>(dumpNs) / 1e6;
  run.FrameMs = static_cast<double>(frameNs) / 1e6;
  run.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux counts it in KiB
  run.Open = open != 0;
  run.Top = top;
  return run;
}

struct TCase {
  const char* Name;
  std::optional<std::string> File;
  std::int64_t Length;  // 0 for no file
  std::vector<TChildRun> Runs;
  bool EagerIcons = false;
  bool Bare = false;  // the bare Qt window, not QUIB
};

// Every run must have shown what it was given: the file's length and its first line, or an
// empty window with at most its one line of hint.
void CheckShown(const TCase& tested, const TChildRun& run) {
  const bool shown =
      tested.File
          ? run.Open && run.Length == tested.Length && run.Lines > 0 &&
                run.Top ==
                    std::string(static_cast<std::size_t>(quib::OffsetDigitsFor(tested.Length)),
                                '0') &&
                run.DumpMs > 0
          : !run.Open && run.Lines <= 1 && run.DumpMs == 0;
  if (!shown) {
    throw std::runtime_error(std::string("the run over ") + tested.Name +
                             " did not show what it should: open=" + std::to_string(run.Open) +
                             " length=" + std::to_string(run.Length) +
                             " lines=" + std::to_string(run.Lines) + " top=" + run.Top);
  }
}

struct TSummary {
  double Median = 0, Min = 0, Max = 0;
};

using quib::bench::Median;

TSummary Summarise(const std::vector<TChildRun>& runs, double TChildRun::*figure) {
  std::vector<double> values;
  values.reserve(runs.size());
  for (const TChildRun& run : runs) values.push_back(run.*figure);
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  return {Median(values), *least, *most};
}

// The median over the rounds of each round's `figure` of `larger` over that of `smaller`. The
// machine's speed drifts by more than the tolerance between rounds, hardly within one.
double PairedRatio(const std::vector<TChildRun>& smaller, const std::vector<TChildRun>& larger,
                   double TChildRun::*figure) {
  std::vector<double> ratios;
  for (std::size_t round = 0; round < smaller.size(); ++round) {
    ratios.push_back(larger[round].*figure / smaller[round].*figure);
  }
  return Median(std::move(ratios));
}

std::string Format(const TSummary& s, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f [%.*f - %.*f]", decimals, s.Median, decimals, s.Min,
                decimals, s.Max);
  return text;
}

bool PrintCheck(const char* name, double measured, const char* unit, double limit) {
  const bool pass = measured <= limit;
  std::printf("  %-58s %7.3f %-4s (limit %.2f): %s\n", name, measured, unit, limit,
              pass ? "PASS" : "FAIL");
  return pass;
}

int RunParent(int runs, const std::filesystem::path& parent) {
  const std::string self = quib::RunningExecutablePath();
  if (self.empty()) throw std::runtime_error("cannot find this program's path");
  // Every child draws on the offscreen platform, whatever this shell has.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  // The processors of a virtual machine need not be equally fast (here twenty starts in a row
  // took 1.35 times as long on one as on another): every child runs on the one this run starts on.
  const int cpu = sched_getcpu();
  if (cpu < 0) ThrowErrno("sched_getcpu");

  TScratchDir dir(parent, "quib-startup");
  // The children remember their files in Open Recent: in a settings folder of this run's own.
  const std::string config = dir.File("config");
  std::filesystem::create_directory(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string small = dir.File("small.bin");
  const std::string sparse = dir.File("sparse.bin");
  const std::int64_t smallAllocated = WriteDataFile(small, SmallLength, SmallLength);
  const std::int64_t sparseAllocated = WriteDataFile(sparse, SparseLength, SparseDataLength);

  std::printf("Machine: %u processors, %s, load average %s at the start\n",
              std::thread::hardware_concurrency(), CpuModel().c_str(), LoadAverage().c_str());
  std::printf("Qt %s, QT_QPA_PLATFORM=offscreen, every child on processor %d; files in %s\n",
              qVersion(), cpu, parent.c_str());
  std::printf("  1 MiB file:       %lld bytes, %lld allocated\n",
              static_cast<long long>(SmallLength), static_cast<long long>(smallAllocated));
  std::printf("  2 GiB - 1 sparse: %lld bytes, %lld allocated (64 KiB of data at each end)\n",
              static_cast<long long>(SparseLength), static_cast<long long>(sparseAllocated));
  std::printf(
      "%d runs of each, interleaved, after one untimed run of each; times in ms from\n"
      "just before fork(), median [min - max]\n\n",
      runs);

  std::vector<TCase> cases;
  cases.push_back({"no file", std::nullopt, 0, {}});
  cases.push_back({"1 MiB", small, SmallLength, {}});
  cases.push_back({"2 GiB - 1 sparse", sparse, SparseLength, {}});
  cases.push_back({"1 MiB, eager icons", small, SmallLength, {}, true});
  cases.push_back({"bare Qt window", std::nullopt, 0, {}, false, true});
  // The growth table's files, where this file system takes them (ext4: up to 16 TiB - 4 KiB).
  for (std::size_t i = 0; i < std::size(GrowthLengths); ++i) {
    const std::string name = "growth" + std::to_string(i) + ".bin";
    const std::string path = dir.File(name.c_str());
    try {
      WriteDataFile(path, GrowthLengths[i], SparseDataLength);
    } catch (const std::exception& error) {
      std::printf("  %s: not made here (%s)\n", GrowthNames[i], error.what());
      continue;
    }
    cases.push_back({GrowthNames[i], path, GrowthLengths[i], {}});
  }
  for (TCase& tested : cases) {
    CheckShown(tested, RunOnce(self, tested.File, cpu, tested.EagerIcons, tested.Bare));
  }
  // Interleaved, each round starting with the next case, so that a change in the machine's load
  // and the place in a round fall on every case alike.
  for (int round = 0; round < runs; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      TCase& tested = cases[(static_cast<std::size_t>(round) + i) % cases.size()];
      tested.Runs.push_back(RunOnce(self, tested.File, cpu, tested.EagerIcons, tested.Bare));
      CheckShown(tested, tested.Runs.back());
    }
  }

  std::printf("%-18s %-24s %-24s %-24s\n", "", "first dump, ms", "first frame, ms",
              "peak RSS, MiB");
  for (const TCase& tested : cases) {
    const std::string dump =
        tested.File ? Format(Summarise(tested.Runs, &TChildRun::DumpMs), 1) : "-";
    std::printf("%-18s %-24s %-24s %-24s\n", tested.Name, dump.c_str(),
                Format(Summarise(tested.Runs, &TChildRun::FrameMs), 1).c_str(),
                Format(Summarise(tested.Runs, &TChildRun::PeakMiB), 1).c_str());
  }
  std::printf("\nWhere the time goes (medians, ms from just before fork())\n");
  std::printf("%-18s %12s %12s %12s %12s\n", "", "main()", "form built", "first dump",
              "first frame");
  for (const TCase& tested : cases) {
    const auto median = [&tested](double TChildRun::*figure) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", Summarise(tested.Runs, figure).Median);
      return std::string(text);
    };
    std::printf("%-18s %12s %12s %12s %12s\n", tested.Name, median(&TChildRun::MainMs).c_str(),
                median(&TChildRun::FormMs).c_str(),
                tested.File ? median(&TChildRun::DumpMs).c_str() : "-",
                median(&TChildRun::FrameMs).c_str());
  }

  rusage own{};
  getrusage(RUSAGE_SELF, &own);
  // The kernel counts the pages a child had before its exec in its peak: no more than these.
  std::printf("\nThis process's own peak RSS: %.1f MiB (the most a child carries over from fork)\n",
              static_cast<double>(own.ru_maxrss) / 1024.0);

  const TCase& smallCase = cases[1];
  const TCase& sparseCase = cases[2];
  const double memoryDifference = Summarise(sparseCase.Runs, &TChildRun::PeakMiB).Median -
                                  Summarise(smallCase.Runs, &TChildRun::PeakMiB).Median;
  std::printf("\nFlat as the file grows (2 GiB - 1 sparse against 1 MiB)\n");
  std::printf("  time ratios: first dump %.3f, first frame %.3f (of the medians)\n",
              Summarise(sparseCase.Runs, &TChildRun::DumpMs).Median /
                  Summarise(smallCase.Runs, &TChildRun::DumpMs).Median,
              Summarise(sparseCase.Runs, &TChildRun::FrameMs).Median /
                  Summarise(smallCase.Runs, &TChildRun::FrameMs).Median);
  const double dumpRatio = PairedRatio(smallCase.Runs, sparseCase.Runs, &TChildRun::DumpMs);
  const double frameRatio = PairedRatio(smallCase.Runs, sparseCase.Runs, &TChildRun::FrameMs);
  std::printf("  time ratios: first dump %.3f, first frame %.3f (median of the rounds' ratios)\n",
              dumpRatio, frameRatio);
  const TCase& eagerCase = cases[3];
  std::printf(
      "\nEvery icon size read at start-up (QIcon::addFile) against only those asked for (1 MiB)\n"
      "  time ratios: first dump %.3f, first frame %.3f (median of the rounds' ratios); "
      "first frame %+.2f ms (medians)\n",
      PairedRatio(smallCase.Runs, eagerCase.Runs, &TChildRun::DumpMs),
      PairedRatio(smallCase.Runs, eagerCase.Runs, &TChildRun::FrameMs),
      Summarise(eagerCase.Runs, &TChildRun::FrameMs).Median -
          Summarise(smallCase.Runs, &TChildRun::FrameMs).Median);

  bool pass =
      PrintCheck("|first dump time ratio - 1|, rounds", std::abs(dumpRatio - 1), "", TimeTolerance);
  pass = PrintCheck("|first frame time ratio - 1|, rounds", std::abs(frameRatio - 1), "",
                    TimeTolerance) &&
         pass;
  pass = PrintCheck("|peak RSS difference|, medians", std::abs(memoryDifference), "MiB",
                    MemoryToleranceMiB) &&
         pass;
  const TCase& bareCase = cases[4];
  std::printf(
      "\nAgainst the bare Qt window with a text box (first frame, median of the rounds' "
      "ratios)\n");
  std::printf("  no file %.3f, 1 MiB %.3f, 2 GiB - 1 sparse %.3f\n",
              PairedRatio(bareCase.Runs, cases[0].Runs, &TChildRun::FrameMs),
              PairedRatio(bareCase.Runs, smallCase.Runs, &TChildRun::FrameMs),
              PairedRatio(bareCase.Runs, sparseCase.Runs, &TChildRun::FrameMs));
  std::printf(
      "\nGrowth: each file against 1 MiB (median of the rounds' ratios; peak RSS difference of "
      "the medians)\n");
  std::printf("%-24s %12s %12s %16s\n", "", "first dump", "first frame", "peak RSS, MiB");
  for (std::size_t i = 2; i < cases.size(); ++i) {
    if (i == 3 || i == 4) continue;  // the icons' and the bare window's cases
    const TCase& grown = cases[i];
    std::printf("%-24s %12.3f %12.3f %+16.2f\n", grown.Name,
                PairedRatio(smallCase.Runs, grown.Runs, &TChildRun::DumpMs),
                PairedRatio(smallCase.Runs, grown.Runs, &TChildRun::FrameMs),
                Summarise(grown.Runs, &TChildRun::PeakMiB).Median -
                    Summarise(smallCase.Runs, &TChildRun::PeakMiB).Median);
  }
  std::printf("\n%s\n", pass ? "PASS" : "FAIL");
  return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    if (argc >= 3 && std::strcmp(argv[1], ChildFlag) == 0) return RunChild(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], BareChildFlag) == 0) return RunBareChild(argv);
    const int runs = argc > 1 ? std::stoi(argv[1]) : DefaultRuns;
    if (runs < 1) throw std::invalid_argument("runs must be at least 1");
    const std::filesystem::path parent =
        argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    return RunParent(runs, parent);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
}
