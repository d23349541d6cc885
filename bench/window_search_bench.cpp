// The window's search against its engine: on one page-cached file of 1 GiB, Search(Hex) for an
// absent pattern from the real window, timed from the accepted pattern to the "Not Found"
// notice, and in the same process RunSearch with window operations that do nothing. The window
// runs on Qt's offscreen platform, then under Xvfb when it is installed, each in a child
// process of this same program.
//
//   window_search_bench [rounds [directory [MiB]]]   (defaults: 7, the temporary directory, 1024)
//   window_search_bench growth [rounds [directory]]  (offscreen: the search at 16 MiB, 1 GiB and
//                                                     2 GiB - 1; Open at 1 MiB, 1 GiB, and 4 GiB,
//                                                     1 TiB, 16 TiB - 4 KiB sparse)
//   window_search_bench map [rounds [directory]]     (offscreen, 1 GiB: the window's search with
//                                                     the map hidden, and with it mapping the
//                                                     file anew from the search's start)
//   window_search_bench map-scroll [rounds [directory]]
//                                                    (offscreen, 1 GiB: a PageDown step beside
//                                                     a complete map and beside the map
//                                                     computing, in turns: the window thread's
//                                                     processor time and the wall time of each)
//   window_search_bench --child ROUNDS FILE          (one platform, as the above starts it)
//   window_search_bench --map-child ROUNDS FILE      (the map's rounds, as map starts them)
//   window_search_bench --map-scroll-child ROUNDS FILE (the scroll steps' rounds)
//   window_search_bench --open-child ROUNDS FILE...  (Open of each file, as growth starts it)
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/dump/dump_view.h"
#include "app/dump/file_map_strip.h"
#include "app/form/MainUnit.h"
#include "app/form/start_up.h"
#include "bench/bench_support.h"
#include "bench/engine_search.h"
#include "core/file/data_file.h"
#include "core/map/map_builder.h"
#include "core/search/block_reader.h"

namespace {
using quib::bench::CpuModel;
using quib::bench::LoadAverage;
using quib::bench::TScratchDir;
using Clock = std::chrono::steady_clock;

constexpr const char* ChildFlag = "--child";
constexpr const char* OpenChildFlag = "--open-child";
constexpr const char* MapChildFlag = "--map-child";
constexpr const char* MapScrollChildFlag = "--map-scroll-child";
constexpr const char* MapTag = "window-map:";
constexpr const char* ScrollTag = "window-scroll:";
// Steps a half round, and the pause after each: about a held key's repeat, in which the map's
// threads take the processors the window leaves.
constexpr int ScrollSteps = 25;
constexpr auto KeyRepeat = std::chrono::milliseconds(20);
constexpr const char* ReportTag = "window-search:";
constexpr const char* OpenTag = "window-open:";
// The file holds only bytes 00 to 7F, so this pattern is nowhere in it; its first and last
// bytes agree with no position, as with an absent pattern in random data.
constexpr const char* PatternHex = "FF FF FF FF";
const std::vector<std::uint8_t> PatternBytes(4, 0xFF);
constexpr int WindowWidth = 1000;
constexpr int WindowHeight = 800;

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void WriteSevenBitFile(const std::string& path, std::int64_t length) {
  std::uint64_t state = 20260611;
  quib::bench::WriteInChunks(path, length, [&state](std::vector<std::uint8_t>& chunk) {
    for (std::uint8_t& byte : chunk) {
      state = state * 6364136223846793005u + 1442695040888963407u;  // a plain LCG is enough
      byte = static_cast<std::uint8_t>((state >> 56) & 0x7F);
    }
  });
}

void ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(std::size_t{1} << 20);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
  }
}

// --- the child: the window and the engine on one platform ---

// Accepts the pattern for Search(Hex) and stamps the moment; stamps the notice.
class TTimedDialogs : public quib::TDialogs {
 public:
  Clock::time_point Accepted;
  Clock::time_point Noticed;
  std::vector<std::string> Notices;

  bool AskText(const std::string&, const std::string&, std::string& text) override {
    text = PatternHex;
    Accepted = Clock::now();
    return true;
  }
  bool AskYesNo(const std::string&) override { return true; }
  void ShowNotice(const std::string& text) override {
    Noticed = Clock::now();
    Notices.push_back(text);
  }
  // The name Open takes, once; then Open is cancelled.
  std::string OpenName;
  bool AskOpenFileName(const std::string&, const std::string&, std::string& name) override {
    name = std::exchange(OpenName, std::string());
    return !name.empty();
  }
  bool AskSaveFileName(const std::string&, const std::string&, std::string&) override {
    return false;
  }
  void ShowTable(const quib::TTableContent&) override {}
  bool AskFont(QFont&) override { return false; }
  quib::TReplaceChoice AskReplace(const std::string&, const std::string&,
                                  quib::TReplaceTexts&) override {
    return quib::TReplaceChoice::Close;
  }
  void ShowError(const std::string& caption, const std::string& text) override {
    Errors.push_back(caption + ": " + text);
  }
  std::vector<std::string> Errors;
};

double SecondsOf(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

using quib::bench::Median;

// RunSearch from the top of the file with window operations that do nothing, in seconds.
double EngineSearch(const std::string& path) {
  const auto start = Clock::now();
  const bool nothing = quib::bench::RunSearchFindsNothing(path, PatternBytes);
  const double seconds = SecondsOf(Clock::now() - start);
  if (!nothing) throw std::runtime_error("RunSearch found the absent pattern");
  return seconds;
}

// Search(Hex) through F1 from the window's top line, in seconds from the accepted pattern to
// the notice.
double WindowSearch(quib::TMainForm& form, TTimedDialogs& dialogs) {
  dialogs.Notices.clear();
  // A key event that was not sent by the window system runs its shortcut first, as a real one.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &release);
  if (!dialogs.Errors.empty()) throw std::runtime_error("error report " + dialogs.Errors[0]);
  if (dialogs.Notices != std::vector<std::string>{"Not Found"}) {
    throw std::runtime_error("the window's search did not end with its notice");
  }
  if (form.State().TopOffset != 0) throw std::runtime_error("the window's search moved the view");
  return SecondsOf(dialogs.Noticed - dialogs.Accepted);
}

// Waits until the window is on screen and active: the menu's shortcuts need the active window.
void WaitForActiveWindow(QWidget& form) {
  form.activateWindow();
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (form.windowHandle() == nullptr || !form.windowHandle()->isExposed() ||
         !form.isActiveWindow()) {
    if (Clock::now() > deadline) throw std::runtime_error("the window was never active");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Whatever the first frame brings in.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Opens the file of argv[3] in the program's window, as the program starts, and runs
// `measure(form, dialogs, rounds, path)` with argv[2] rounds.
template <class Measure>
int WithWindow(char* argv[], Measure&& measure) {
  const int rounds = std::stoi(argv[2]);
  const std::string path = argv[3];
  // The program's own command line: the executable and the file.
  std::vector<char*> args{argv[0], argv[3], nullptr};
  int appArgc = 2;
  const quib::TCommandLine command = quib::ReadCommandLine(appArgc, args.data());
  if (!command.OpenWindow) return command.ExitStatus;
  QApplication application(appArgc, args.data());
  quib::SetUpApplication();
  TTimedDialogs dialogs;
  quib::TMainForm form(dialogs, quib::StartOptions(command));
  quib::ShowMainForm(form);
  form.resize(WindowWidth, WindowHeight);
  WaitForActiveWindow(form);
  if (!form.State().FileIsOpen) throw std::runtime_error("the window did not open " + path);
  measure(form, dialogs, rounds, path);
  return 0;
}

int RunChild(char* argv[]) {
  return WithWindow(
      argv, [](quib::TMainForm& form, TTimedDialogs& dialogs, int rounds, const std::string& path) {
        for (int round = 0; round < rounds; ++round) {
          // Each round both, in turns, so that a drift of the machine's speed hits both alike.
          double window = 0;
          double engine = 0;
          if (round % 2 == 0) {
            window = WindowSearch(form, dialogs);
            engine = EngineSearch(path);
          } else {
            engine = EngineSearch(path);
            window = WindowSearch(form, dialogs);
          }
          std::printf("%s %.6f %.6f\n", ReportTag, window, engine);
          std::fflush(stdout);
        }
      });
}

// The window's search with the map hidden and with the map started again just before it (View >
// Map off and on), in turns, in seconds.
int RunMapChild(char* argv[]) {
  return WithWindow(argv, [](quib::TMainForm& form, TTimedDialogs& dialogs, int rounds,
                             const std::string& /*path*/) {
    QAction* map = form.MenuAction(quib::TMenuItem::miMap);
    const auto mapShown = [&](bool shown) {
      if (map->isChecked() != shown) map->trigger();
    };
    for (int round = 0; round < rounds; ++round) {
      double hidden = 0;
      double mapping = 0;
      const auto withMap = [&] {
        mapShown(false);
        mapShown(true);  // maps the file anew, from its first row
        mapping = WindowSearch(form, dialogs);
      };
      const auto withoutMap = [&] {
        mapShown(false);
        hidden = WindowSearch(form, dialogs);
      };
      if (round % 2 == 0) {
        withoutMap();
        withMap();
      } else {
        withMap();
        withoutMap();
      }
      std::printf("%s %.6f %.6f\n", MapTag, hidden, mapping);
      std::fflush(stdout);
    }
  });
}

// The processor time of the calling thread, in seconds.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct TStep {
  double Cpu = 0;   // the window thread's processor time, seconds
  double Wall = 0;  // seconds
};

// One PageDown in the dump and the events it leaves (the paint; with the map computing, its
// rows as they come).
TStep ScrollStep(quib::TMainForm& form) {
  const double cpu = ThreadSeconds();
  const auto wall = Clock::now();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QCoreApplication::sendEvent(form.Memo(), &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
  QCoreApplication::sendEvent(form.Memo(), &release);
  QCoreApplication::processEvents();
  return {ThreadSeconds() - cpu, SecondsOf(Clock::now() - wall)};
}

// PageDown steps beside a complete map and beside the map computing (mapped again through the
// strip, with no change of the layout, whenever it has completed, between two steps), in turns:
// each half round's median step.
int RunMapScrollChild(char* argv[]) {
  return WithWindow(argv, [](quib::TMainForm& form, TTimedDialogs& /*dialogs*/, int rounds,
                             const std::string& path) {
    quib::TFileMapStrip& strip = *form.Map();
    const quib::TFileOffset length = form.State().FileLength;
    const auto mapAgain = [&] {
      strip.ShowFile(&quib::PosixFileSystem(), path, length);
      QCoreApplication::processEvents();
    };
    const auto steps = [&](bool mapping, int& restarts) {
      std::vector<double> cpu;
      std::vector<double> wall;
      if (mapping) {
        mapAgain();
      } else {
        while (!strip.Map().Complete) {
          QCoreApplication::processEvents();
          std::this_thread::sleep_for(KeyRepeat);
        }
      }
      for (int i = 0; i < ScrollSteps; ++i) {
        if (mapping && strip.Map().Complete) {
          mapAgain();
          ++restarts;
        }
        const TStep step = ScrollStep(form);
        cpu.push_back(step.Cpu);
        wall.push_back(step.Wall);
        std::this_thread::sleep_for(KeyRepeat);
      }
      return std::pair{Median(cpu), Median(wall)};
    };
    for (int round = 0; round < rounds; ++round) {
      int restarts = 0;
      std::pair<double, double> complete;
      std::pair<double, double> mapping;
      if (round % 2 == 0) {
        complete = steps(false, restarts);
        mapping = steps(true, restarts);
      } else {
        mapping = steps(true, restarts);
        complete = steps(false, restarts);
      }
      std::printf("%s %.9f %.9f %.9f %.9f %d\n", ScrollTag, complete.first, mapping.first,
                  complete.second, mapping.second, restarts);
      std::fflush(stdout);
    }
  });
}

// The resident set now, in KiB.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// The floor of an open: the system calls that any viewer makes to show a file's first page
// (open, fstat, one read of 4096 bytes, close), in seconds.
double OpenFloor(const std::string& path) {
  const auto start = Clock::now();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("open " + path);
  struct stat info {};
  char page[4096];
  if (fstat(fd, &info) != 0 || pread(fd, page, sizeof page, 0) != static_cast<ssize_t>(sizeof page))
    ThrowErrno("read " + path);
  close(fd);
  return SecondsOf(Clock::now() - start);
}

// Open from the menu, each file in turn: the time until the handler has shown the first page,
// the resident set after it, and the floor beside it.
int RunOpenChild(int argc, char* argv[]) {
  const int rounds = std::stoi(argv[2]);
  const std::vector<std::string> files(argv + 3, argv + argc);
  std::vector<char*> args{argv[0], nullptr};
  int appArgc = 1;
  const quib::TCommandLine command = quib::ReadCommandLine(appArgc, args.data());
  if (!command.OpenWindow) return command.ExitStatus;
  QApplication application(appArgc, args.data());
  quib::SetUpApplication();
  TTimedDialogs dialogs;
  quib::TMainForm form(dialogs, quib::StartOptions(command));
  quib::ShowMainForm(form);
  form.resize(WindowWidth, WindowHeight);
  WaitForActiveWindow(form);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < files.size(); ++k) {
      const std::size_t which = (k + static_cast<std::size_t>(round)) % files.size();
      const double floor = OpenFloor(files[which]);
      dialogs.OpenName = files[which];
      const auto start = Clock::now();
      form.MenuAction(quib::TMenuItem::miOpen)->trigger();
      const double seconds = SecondsOf(Clock::now() - start);
      if (!dialogs.Errors.empty()) throw std::runtime_error("error report " + dialogs.Errors[0]);
      if (!form.State().FileIsOpen || static_cast<std::uintmax_t>(form.State().FileLength) !=
                                          std::filesystem::file_size(files[which])) {
        throw std::runtime_error("Open did not open " + files[which]);
      }
      // Whatever the open left to the event loop (the repaint) belongs to it too.
      QCoreApplication::processEvents();
      std::printf("%s %zu %.6f %.6f %ld\n", OpenTag, which, seconds, floor, ResidentKiB());
      std::fflush(stdout);
    }
  }
  return 0;
}

// --- the parent ---

struct TRound {
  double Window = 0;  // seconds
  double Engine = 0;
};

// Runs this program as a child with `childArgs` and `env` added; its output, or nothing when
// it failed.
std::optional<std::string> RunChildProcess(
    const std::vector<std::string>& childArgs,
    const std::vector<std::pair<std::string, std::string>>& env) {
  int output[2];
  if (pipe(output) != 0) ThrowErrno("pipe");
  const pid_t child = fork();
  if (child < 0) ThrowErrno("fork");
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>("window_search_bench")};
    for (const std::string& arg : childArgs) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  close(output[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "child failed (status %d):\n%s\n", status, text.c_str());
    return std::nullopt;
  }
  return text;
}

// The lines of `text` that start with `tag`, without it.
std::vector<std::string> Tagged(const std::string& text, const char* tag) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while ((at = text.find(tag, at)) != std::string::npos) {
    at += std::strlen(tag);
    lines.push_back(text.substr(at, text.find('\n', at) - at));
  }
  return lines;
}

// The search's rounds on one platform, or nothing when the child failed.
std::vector<TRound> RunPlatform(int rounds, const std::string& path,
                                const std::vector<std::pair<std::string, std::string>>& env) {
  const auto text = RunChildProcess({ChildFlag, std::to_string(rounds), path}, env);
  if (!text) return {};
  std::vector<TRound> result;
  for (const std::string& line : Tagged(*text, ReportTag)) {
    TRound round;
    if (std::sscanf(line.c_str(), "%lf %lf", &round.Window, &round.Engine) == 2) {
      result.push_back(round);
    }
  }
  if (result.size() != std::size_t(rounds)) return {};
  return result;
}

// An Xvfb server on a free display, ended with this object.
class TXvfb {
 public:
  TXvfb() {
    int fds[2];
    if (pipe(fds) != 0) ThrowErrno("pipe");
    pid_ = fork();
    if (pid_ < 0) ThrowErrno("fork");
    if (pid_ == 0) {
      close(fds[0]);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    char number[32] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n <= 0) throw std::runtime_error("Xvfb did not start");
    display_ = std::string(":") + std::to_string(std::atoi(number));
  }
  ~TXvfb() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;
  [[nodiscard]] const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

bool XvfbInstalled() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin";
  for (std::size_t from = 0; from <= dirs.size();) {
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    if (access((dirs.substr(from, to - from) + "/Xvfb").c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

bool Report(const char* platform, const std::vector<TRound>& rounds, std::int64_t length) {
  std::vector<double> window, engine, ratio;
  for (const TRound& round : rounds) {
    window.push_back(round.Window);
    engine.push_back(round.Engine);
    ratio.push_back(round.Engine / round.Window);  // speed of the window over the engine's
  }
  const auto rate = [length](double seconds) {
    return static_cast<double>(length) / seconds / 1e6;
  };
  const double mid = Median(ratio);
  const bool met = mid >= 0.95;
  std::printf(
      "%-16s window %7.1f ms (%5.0f MB/s)  engine %7.1f ms (%5.0f MB/s)  "
      "window/engine %.3fx [%.3f - %.3f]  (target >= 0.95x: %s)\n",
      platform, Median(window) * 1e3, rate(Median(window)), Median(engine) * 1e3,
      rate(Median(engine)), mid, *std::min_element(ratio.begin(), ratio.end()),
      *std::max_element(ratio.begin(), ratio.end()), met ? "met" : "MISSED");
  return met;
}

int Run(int rounds, const std::filesystem::path& parent, std::int64_t length) {
  TScratchDir dir(parent, "quib-window-search");
  const std::string path = dir.File("seven-bit.bin");
  std::printf("Writing %lld MiB of bytes 00 to 7F in %s ...\n",
              static_cast<long long>(length >> 20), parent.c_str());
  WriteSevenBitFile(path, length);
  ReadWhole(path);  // into the page cache before anything is timed

  std::printf("\nMachine: %u processors, %s; load average %s\n",
              std::thread::hardware_concurrency(), CpuModel().c_str(), LoadAverage().c_str());
  std::printf(
      "File: %lld bytes, page-cached; pattern %s (absent); window %dx%d; %d rounds, "
      "medians [min - max of the rounds' ratios]\n\n",
      static_cast<long long>(length), PatternHex, WindowWidth, WindowHeight, rounds);

  bool met = true;
  const std::vector<TRound> offscreen =
      RunPlatform(rounds, path, {{"QT_QPA_PLATFORM", "offscreen"}});
  if (offscreen.empty()) return 2;
  met &= Report("offscreen", offscreen, length);
  if (XvfbInstalled()) {
    TXvfb server;
    const std::vector<TRound> xcb =
        RunPlatform(rounds, path, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", server.Display()}});
    if (xcb.empty()) return 2;
    met &= Report("Xvfb", xcb, length);
  } else {
    std::printf("Xvfb       not installed: skipped\n");
  }
  return met ? 0 : 1;
}

// A file of `length` bytes whose first `data` bytes are bytes 00 to 7F and the rest a hole.
void WriteSparseFile(const std::string& path, std::int64_t length, std::int64_t data) {
  WriteSevenBitFile(path, data);
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length));
}

// The window's search beside the map, offscreen, on a page-cached file of 1 GiB.
int RunMap(int rounds, const std::filesystem::path& parent) {
  TScratchDir dir(parent, "quib-window-map");
  const std::string path = dir.File("seven-bit.bin");
  WriteSevenBitFile(path, std::int64_t{1} << 30);
  ReadWhole(path);
  std::printf("Machine: %u processors, %s; load average %s\n", std::thread::hardware_concurrency(),
              CpuModel().c_str(), LoadAverage().c_str());
  // View > Map is remembered: in the scratch folder, not in the settings of whoever runs this.
  const std::string config = dir.File("config");
  const auto text =
      RunChildProcess({MapChildFlag, std::to_string(rounds), path},
                      {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_CONFIG_HOME", config}});
  if (!text) return 2;
  std::vector<double> hidden, mapping, speed;
  for (const std::string& line : Tagged(*text, MapTag)) {
    double h = 0;
    double m = 0;
    if (std::sscanf(line.c_str(), "%lf %lf", &h, &m) != 2) continue;
    hidden.push_back(h);
    mapping.push_back(m);
    speed.push_back(h / m);
  }
  if (speed.size() != std::size_t(rounds)) return 2;
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("Search(Hex) of 1 GiB, offscreen, %d rounds in turns:\n", rounds);
  std::printf("  map hidden        %.3f s\n", median(hidden));
  std::printf("  map computing     %.3f s\n", median(mapping));
  std::printf("  speed with the map: %.3fx the speed without it (target >= 0.95)\n", median(speed));
  std::printf("Load average after: %s\n", LoadAverage().c_str());
  return median(speed) >= 0.95 ? 0 : 1;
}

// A PageDown step beside the map, offscreen, on a page-cached file of 1 GiB.
int RunMapScroll(int rounds, const std::filesystem::path& parent) {
  TScratchDir dir(parent, "quib-window-map-scroll");
  const std::string path = dir.File("seven-bit.bin");
  WriteSevenBitFile(path, std::int64_t{1} << 30);
  ReadWhole(path);
  std::printf(
      "Machine: %u processors, %d usable here, the map on %d threads, %s; load average %s\n",
      std::thread::hardware_concurrency(), quib::UsableProcessors(), quib::MapThreadCount(),
      CpuModel().c_str(), LoadAverage().c_str());
  const std::string config = dir.File("config");
  const auto text =
      RunChildProcess({MapScrollChildFlag, std::to_string(rounds), path},
                      {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_CONFIG_HOME", config}});
  if (!text) return 2;
  std::vector<double> cpuHidden, cpuMapping, wallHidden, wallMapping, cpuRatio, wallRatio;
  int restarts = 0;
  for (const std::string& line : Tagged(*text, ScrollTag)) {
    double ch = 0, cm = 0, wh = 0, wm = 0;
    int r = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %d", &ch, &cm, &wh, &wm, &r) != 5) continue;
    cpuHidden.push_back(ch);
    cpuMapping.push_back(cm);
    wallHidden.push_back(wh);
    wallMapping.push_back(wm);
    cpuRatio.push_back(cm / ch);
    wallRatio.push_back(wm / wh);
    restarts += r;
  }
  if (cpuRatio.size() != std::size_t(rounds)) return 2;
  std::printf(
      "PageDown in a 1000x800 window, offscreen, %d rounds of %d steps each way in turns, "
      "%lld ms between steps;\nthe map started again %d times when it had completed; medians "
      "[min - max of the rounds' ratios]:\n",
      rounds, ScrollSteps, static_cast<long long>(KeyRepeat.count()), restarts);
  std::printf(
      "  window thread's time  complete %7.1f us  computing %7.1f us  %.3fx [%.3f - %.3f]\n",
      Median(cpuHidden) * 1e6, Median(cpuMapping) * 1e6, Median(cpuRatio),
      *std::min_element(cpuRatio.begin(), cpuRatio.end()),
      *std::max_element(cpuRatio.begin(), cpuRatio.end()));
  std::printf(
      "  wall time             complete %7.1f us  computing %7.1f us  %.3fx [%.3f - %.3f]\n",
      Median(wallHidden) * 1e6, Median(wallMapping) * 1e6, Median(wallRatio),
      *std::min_element(wallRatio.begin(), wallRatio.end()),
      *std::max_element(wallRatio.begin(), wallRatio.end()));
  std::printf("  (target: a step with the map computing at most 1.1x one without)\n");
  std::printf("Load average after: %s\n", LoadAverage().c_str());
  return Median(cpuRatio) <= 1.1 && Median(wallRatio) <= 1.1 ? 0 : 1;
}

// How the window's search and Open grow with the file, offscreen, each in one run.
int RunGrowth(int rounds, const std::filesystem::path& parent) {
  constexpr std::int64_t MiB = std::int64_t{1} << 20;
  constexpr std::int64_t Largest = (std::int64_t{1} << 31) - 1;
  TScratchDir dir(parent, "quib-window-growth");
  const std::string small = dir.File("1MiB.bin");
  const std::string medium = dir.File("16MiB.bin");
  const std::string large = dir.File("1GiB.bin");
  const std::string largest = dir.File("2GiB-1.bin");
  std::printf(
      "Writing 1 MiB, 16 MiB and 1 GiB of bytes 00 to 7F, and 2 GiB - 1 with 16 MiB of\n"
      "them and a hole behind, in %s ...\n",
      parent.c_str());
  WriteSevenBitFile(small, MiB);
  WriteSevenBitFile(medium, 16 * MiB);
  WriteSevenBitFile(large, 1024 * MiB);
  WriteSparseFile(largest, Largest, 16 * MiB);
  for (const std::string& path : {small, medium, large, largest}) {
    quib::bench::SyncToStorage(path);
    ReadWhole(path);
  }
  // Open's larger files, sparse, with the same 16 MiB at their start; the largest where this
  // file system takes it (ext4: 16 TiB - 4 KiB).
  std::vector<std::string> opened = {small, large};
  std::vector<std::string> names = {"1 MiB", "1 GiB"};
  const std::pair<const char*, std::int64_t> sparse[] = {
      {"4 GiB sparse", std::int64_t{4} << 30},
      {"1 TiB sparse", std::int64_t{1} << 40},
      {"16 TiB-4KiB sparse", (std::int64_t{16} << 40) - 4096}};
  for (const auto& [name, length] : sparse) {
    const std::string path = dir.File((std::string(name) + ".bin").c_str());
    try {
      WriteSparseFile(path, length, 16 * MiB);
    } catch (const std::exception& error) {
      std::printf("%s: not made here (%s)\n", name, error.what());
      continue;
    }
    quib::bench::SyncToStorage(path);  // Open reads only its first page: not the whole file
    opened.push_back(path);
    names.emplace_back(name);
  }
  std::printf("\nMachine: %u processors, %s; load average %s\n",
              std::thread::hardware_concurrency(), CpuModel().c_str(), LoadAverage().c_str());
  std::printf("Offscreen; window %dx%d; %d rounds; medians [min - max of the rounds' ratios]\n\n",
              WindowWidth, WindowHeight, rounds);

  const std::vector<std::pair<std::string, std::string>> offscreen = {
      {"QT_QPA_PLATFORM", "offscreen"}};
  bool met = true;
  std::printf("Search(Hex) from the window against RunSearch alone, same child process:\n");
  const std::pair<const char*, std::string> searched[] = {
      {"16 MiB", medium}, {"1 GiB", large}, {"2 GiB - 1, sparse", largest}};
  for (const auto& [name, path] : searched) {
    const std::vector<TRound> result = RunPlatform(rounds, path, offscreen);
    if (result.empty()) return 2;
    met &= Report(name, result, static_cast<std::int64_t>(std::filesystem::file_size(path)));
  }

  std::printf(
      "\nOpen from the menu, the files in turns in one child process: time to the first\n"
      "page shown, its ratio to the 1 MiB file's in the same round and to the floor\n"
      "(open, fstat, one 4096-byte read, close) beside it; resident set after the open:\n");
  std::vector<std::string> childArgs = {OpenChildFlag, std::to_string(rounds)};
  childArgs.insert(childArgs.end(), opened.begin(), opened.end());
  const auto text = RunChildProcess(childArgs, offscreen);
  if (!text) return 2;
  // Per file: times, floors, resident sets, in round order.
  const std::size_t count = opened.size();
  std::vector<std::vector<double>> times(count), floors(count), resident(count);
  for (const std::string& line : Tagged(*text, OpenTag)) {
    std::size_t which = 0;
    double seconds = 0, floor = 0;
    long kib = 0;
    if (std::sscanf(line.c_str(), "%zu %lf %lf %ld", &which, &seconds, &floor, &kib) != 4 ||
        which >= count) {
      continue;
    }
    times[which].push_back(seconds);
    floors[which].push_back(floor);
    resident[which].push_back(static_cast<double>(kib));
  }
  for (const auto& t : times) {
    if (t.size() != std::size_t(rounds)) return 2;
  }
  for (std::size_t k = 0; k < count; ++k) {
    std::vector<double> toSmall, toFloor;
    for (std::size_t r = 0; r < times[k].size(); ++r) {
      toSmall.push_back(times[k][r] / times[0][r]);
      toFloor.push_back(times[k][r] / floors[k][r]);
    }
    std::printf(
        "%-18s open %7.3f ms  / 1 MiB's %.3fx [%.3f - %.3f]  floor %6.1f us, open / floor "
        "%6.0fx  RSS %6.1f MiB (%+.2f MiB)\n",
        names[k].c_str(), Median(times[k]) * 1e3, Median(toSmall),
        *std::min_element(toSmall.begin(), toSmall.end()),
        *std::max_element(toSmall.begin(), toSmall.end()), Median(floors[k]) * 1e6, Median(toFloor),
        Median(resident[k]) / 1024, (Median(resident[k]) - Median(resident[0])) / 1024);
  }
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    if (argc == 4 && std::strcmp(argv[1], ChildFlag) == 0) return RunChild(argv);
    if (argc > 3 && std::strcmp(argv[1], OpenChildFlag) == 0) return RunOpenChild(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], MapChildFlag) == 0) return RunMapChild(argv);
    if (argc == 4 && std::strcmp(argv[1], MapScrollChildFlag) == 0) return RunMapScrollChild(argv);
    if (argc > 1 && std::strcmp(argv[1], "map-scroll") == 0) {
      const int rounds = argc > 2 ? std::stoi(argv[2]) : 7;
      if (rounds < 1) throw std::invalid_argument("rounds: at least 1");
      return RunMapScroll(rounds, argc > 3 ? std::filesystem::path(argv[3])
                                           : std::filesystem::temp_directory_path());
    }
    if (argc > 1 && std::strcmp(argv[1], "map") == 0) {
      const int rounds = argc > 2 ? std::stoi(argv[2]) : 7;
      if (rounds < 1) throw std::invalid_argument("rounds: at least 1");
      return RunMap(rounds, argc > 3 ? std::filesystem::path(argv[3])
                                     : std::filesystem::temp_directory_path());
    }
    if (argc > 1 && std::strcmp(argv[1], "growth") == 0) {
      const int rounds = argc > 2 ? std::stoi(argv[2]) : 7;
      if (rounds < 1) throw std::invalid_argument("rounds: at least 1");
      return RunGrowth(rounds, argc > 3 ? std::filesystem::path(argv[3])
                                        : std::filesystem::temp_directory_path());
    }
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 7;
    const std::filesystem::path parent =
        argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    const std::int64_t mebibytes = argc > 3 ? std::stoll(argv[3]) : 1024;
    if (rounds < 1) throw std::invalid_argument("rounds: at least 1");
    if (mebibytes < 1 || mebibytes > 2047) throw std::invalid_argument("size: 1 to 2047 MiB");
    return Run(rounds, parent, mebibytes << 20);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window_search_bench: %s\n", error.what());
    return 2;
  }
}
