// The search against the read floor on any number of processors: RunSearch and RunSearchBackward
// for an absent 4-byte pattern in a file of 1 GiB, each in a child process of its own, against a
// plain loop of 64 KiB read() calls over the same file in the same direction, also a child
// process; both run on the same processors (the affinity that taskset sets), in turns, page-cached
// and evicted from the page cache before each run (POSIX_FADV_DONTNEED). Rows: 1, 2, 4 and all the
// processors this process may use, and 2 with two busy loops beside it on the same two.
//
//   search_floor_bench [directory [MiB [rounds]]]   (defaults: the system's temporary directory,
//                                                    1024 MiB, 5 rounds)
//
// Each child times itself: wall time on the monotonic clock and CPU time (user and system, of all
// its threads) around the search or the loop alone. A figure is the median of the rounds; the
// ratios are the medians of the rounds' ratios, each round's pair run one after the other.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_support.h"
#include "bench/engine_search.h"
#include "core/search/search_engine.h"

namespace {

using quib::bench::CpuModel;
using quib::bench::LoadAverage;
using quib::bench::TScratchDir;
using Bytes = std::vector<std::uint8_t>;

constexpr int DefaultRounds = 5;
constexpr std::size_t LoopBlock = 65536;
// Bytes 00 to 7F only in the file: the pattern's bytes are nowhere in it.
const Bytes Pattern = {0x80, 0x81, 0x82, 0x83};

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::system_category(), what);
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// The floor: 64 KiB read() calls from the start, or pread() calls from the end backward.
void ReadLoop(const std::string& path, bool backward) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("cannot open " + path);
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(LoopBlock);
  if (!backward) {
    for (;;) {
      const ssize_t got = read(fd, buffer.get(), LoopBlock);
      if (got < 0) ThrowErrno("read");
      if (got == 0) break;
    }
  } else {
    const off_t length = lseek(fd, 0, SEEK_END);
    for (off_t end = length; end > 0;) {
      const off_t start = std::max<off_t>(0, end - static_cast<off_t>(LoopBlock));
      if (pread(fd, buffer.get(), static_cast<std::size_t>(end - start), start) != end - start) {
        ThrowErrno("pread");
      }
      end = start;
    }
  }
  close(fd);
}

// A child: the search or the loop, then its wall and CPU seconds on standard output.
int RunChild(const std::string& what, const std::string& path) {
  const double cpuBefore = CpuSeconds();
  const auto before = std::chrono::steady_clock::now();
  if (what == "read") {
    ReadLoop(path, false);
  } else if (what == "read-backward") {
    ReadLoop(path, true);
  } else if (what == "search" || what == "search-backward") {
    if (!quib::bench::RunSearchFindsNothing(path, Pattern, what == "search-backward")) {
      throw std::runtime_error("the search found the pattern");
    }
  } else {
    throw std::invalid_argument("unknown child " + what);
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - before;
  std::printf("%.6f %.6f\n", wall.count(), CpuSeconds() - cpuBefore);
  return 0;
}

std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) ThrowErrno("sched_getaffinity");
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(static_cast<std::size_t>(cpu), &set)) cpus.push_back(cpu);
  }
  return cpus;
}

// Starts this program with `args` on `cpus`; its output on the returned descriptor when asked.
pid_t Start(const std::vector<int>& cpus, const std::vector<std::string>& args, int* output) {
  int ends[2] = {-1, -1};
  if (output != nullptr && pipe2(ends, O_CLOEXEC) != 0) ThrowErrno("pipe");
  const pid_t pid = fork();
  if (pid < 0) ThrowErrno("fork");
  if (pid == 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) CPU_SET(static_cast<std::size_t>(cpu), &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(126);
    if (output != nullptr) dup2(ends[1], STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>("search_floor_bench")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  if (output != nullptr) {
    close(ends[1]);
    *output = ends[0];
  }
  return pid;
}

struct TRun {
  double wall = 0;
  double cpu = 0;
};

TRun RunTimed(const std::vector<int>& cpus, const std::string& what, const std::string& path) {
  int output = -1;
  const pid_t pid = Start(cpus, {"--child", what, path}, &output);
  std::string text;
  char chunk[256];
  for (ssize_t got; (got = read(output, chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  close(output);
  int status = 0;
  waitpid(pid, &status, 0);
  TRun run;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(text.c_str(), "%lf %lf", &run.wall, &run.cpu) != 2) {
    throw std::runtime_error("child " + what + " failed");
  }
  return run;
}

void Evict(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("cannot open " + path);
  const int error = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
  if (error != 0) throw std::system_error(error, std::system_category(), "posix_fadvise");
}

void WriteFile(const std::string& path, std::int64_t length) {
  std::uint64_t state = 20261230;
  quib::bench::WriteInChunks(path, length, [&state](Bytes& chunk) {
    for (std::size_t i = 0; i < chunk.size(); i += 8) {
      std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      z = (z ^ (z >> 31)) & 0x7F7F7F7F7F7F7F7Fu;
      std::memcpy(chunk.data() + i, &z, std::min<std::size_t>(8, chunk.size() - i));
    }
  });
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) ThrowErrno("cannot sync " + path);
  close(fd);
}

using quib::bench::Median;

struct TRow {
  std::string name;
  std::vector<int> cpus;
  int busyLoops;
};

int Run(const std::filesystem::path& parent, std::int64_t length, int rounds) {
  const std::vector<int> allowed = AllowedProcessors();
  std::vector<TRow> rows;
  for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
    if (n < allowed.size()) {
      rows.push_back({std::to_string(n),
                      {allowed.begin(), allowed.begin() + static_cast<std::ptrdiff_t>(n)},
                      0});
    }
  }
  rows.push_back({std::to_string(allowed.size()) + " (all)", allowed, 0});
  if (allowed.size() >= 2)
    rows.push_back({"2, two busy loops beside", {allowed[0], allowed[1]}, 2});

  TScratchDir dir(parent, "quib-floor");
  const std::string file = dir.File("data.bin");
  std::printf("Writing %lld MiB in %s ...\n", static_cast<long long>(length >> 20), parent.c_str());
  WriteFile(file, length);
  std::printf("Machine: %zu processors allowed, %s; load average %s at the start\n", allowed.size(),
              CpuModel().c_str(), LoadAverage().c_str());
  std::printf("File: %lld bytes, bytes 00 to 7F; pattern 80 81 82 83; %d rounds a cell\n\n",
              static_cast<long long>(length), rounds);
  std::printf(
      "| processors | direction | cache | search, s | read loop, s | search / loop speed | "
      "search's CPU / loop's | search's CPU, s | load |\n"
      "|---|---|---|---:|---:|---:|---:|---:|---|\n");
  std::fflush(stdout);
  bool met = true;
  for (const TRow& row : rows) {
    std::vector<pid_t> busy;
    busy.reserve(static_cast<std::size_t>(row.busyLoops));
    for (int i = 0; i < row.busyLoops; ++i) busy.push_back(Start(row.cpus, {"--busy"}, nullptr));
    for (const bool cold : {false, true}) {
      for (const bool backward : {false, true}) {
        const std::string search = backward ? "search-backward" : "search";
        const std::string loop = backward ? "read-backward" : "read";
        std::vector<double> searchWall, loopWall, speed, cpuRatio, searchCpu;
        if (!cold) RunTimed(row.cpus, loop, file);  // the whole file in the page cache
        for (int r = 0; r < rounds; ++r) {
          TRun s;
          TRun l;
          const auto one = [&](const std::string& what) {
            if (cold) Evict(file);
            return RunTimed(row.cpus, what, file);
          };
          if (r % 2 == 0) {
            s = one(search);
            l = one(loop);
          } else {
            l = one(loop);
            s = one(search);
          }
          searchWall.push_back(s.wall);
          loopWall.push_back(l.wall);
          searchCpu.push_back(s.cpu);
          speed.push_back(l.wall / s.wall);
          cpuRatio.push_back(s.cpu / l.cpu);
        }
        const double ratio = Median(speed);
        const double cpu = Median(cpuRatio);
        // Never behind the loop; where not ahead of it, at most 1.2 times its CPU.
        const bool rowMet = ratio >= 1.0 && (ratio > 1.0 || cpu <= 1.2);
        met &= rowMet;
        std::printf("| %s | %s | %s | %.3f | %.3f | %.2f× [%.2f – %.2f] | %.2f× | %.3f | %s |%s\n",
                    row.name.c_str(), backward ? "backward" : "forward",
                    cold ? "evicted" : "page-cached", Median(searchWall), Median(loopWall), ratio,
                    *std::min_element(speed.begin(), speed.end()),
                    *std::max_element(speed.begin(), speed.end()), cpu, Median(searchCpu),
                    LoadAverage().c_str(), rowMet ? "" : " missed");
        std::fflush(stdout);
      }
    }
    for (pid_t pid : busy) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  std::printf("\n%s\n", met ? "Every row met." : "Some rows MISSED.");
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(argv[2], argv[3]);
    if (argc == 2 && std::string(argv[1]) == "--busy") {
      volatile std::uint64_t spin = 0;
      for (;;) spin = spin + 1;
    }
    const auto [parent, length, rounds] =
        quib::bench::ReadFileBenchArguments(argc, argv, DefaultRounds);
    return Run(parent, length, rounds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "search_floor_bench: %s\n", error.what());
    return 2;
  }
}
