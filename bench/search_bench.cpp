// The search benchmark: in one run, on files of 1 GiB, the read floor, glibc memmem over the
// same blocks, RunSearch, each path of the pattern finder, the position-by-position scan and
// the peers ripgrep and grep on page-cached files; then the same file evicted from the page
// cache before each timing, for RunSearch and the peers. Figures in MB/s, with the ratios of
// the same run.
//
//   search_bench [directory [MiB [rounds]]]   (defaults: the system's temporary directory,
//                                              1024 MiB, 9 rounds)
//
// With --backward first, only RunSearchBackward from the last line against RunSearch from the
// top and against the floor read forward and backward, page-cached, in one run.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

#include "bench/bench_support.h"
#include "bench/engine_search.h"
#include "core/file/data_file.h"
#include "core/page/viewer.h"
#include "core/page/viewer_host.h"
#include "core/search/pattern_finder.h"
#include "core/search/search_engine.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"

namespace {
using quib::bench::CpuModel;
using quib::bench::LoadAverage;
using quib::bench::RunSearchFindsNothing;
using quib::bench::TScratchDir;

using quib::SearchBlockSize;
using quib::TFinderPath;
using Bytes = std::vector<std::uint8_t>;

// An odd count makes the median a rate that was really measured; for an even count MedianOf
// averages the two middle ones.
constexpr int DefaultRounds = 9;
constexpr std::int64_t RandomScanSlice = std::int64_t{64} << 20;
// Much smaller than the other slice because 254 x 00 then 01 against zeros makes each position
// compare 255 bytes before it fails: 4 MiB of positions already cost about 1.07 billion byte
// comparisons, roughly one for each byte of the full 1 GiB file.
constexpr std::int64_t AdversarialScanSlice = std::int64_t{4} << 20;

// Only for calls that report through errno. posix_fadvise returns its error number instead, so its
// callers build the system_error from that value themselves.
[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::system_category(), what);
}

// splitmix64: fast, and the same bytes on every run.
class TRandom {
 public:
  // The seed is the whole state, so two generators given the same seed yield the same words in the
  // same order.
  explicit TRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    // The state only steps by a constant; the shifts and multiplications below scramble a copy of
    // it. The arithmetic is unsigned on purpose, as it has to wrap modulo 2^64.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  void Fill(std::uint8_t* data, std::size_t count) {
    // One word is drawn for every 8 bytes begun, and the last copy is cut to what remains: a count
    // of 20 takes three words and uses 4 bytes of the third. The memcpy also allows a `data` that
    // is not 8-byte aligned, as it is after a carry of 63 bytes.
    for (std::size_t i = 0; i < count; i += 8) {
      const std::uint64_t word = Next();
      std::memcpy(data + i, &word, std::min<std::size_t>(8, count - i));
    }
  }

 private:
  std::uint64_t state_;
};

// Random printable ASCII without blanks: the peers take such a pattern on the command line,
// and in the random file each byte is as likely as any other.
Bytes RandomText(std::size_t length, std::uint64_t seed) {
  TRandom random(seed);
  Bytes text(length);
  // The remainder is 0 to 93, so the bytes run from '!' (33) to '~' (126), which leaves out the
  // blank, the control characters and the zero byte that would end a command-line argument early.
  for (auto& b : text) b = static_cast<std::uint8_t>('!' + random.Next() % 94);
  return text;
}

// Changes one byte of every occurrence of the patterns in [data, data + count) until none is
// left; the bytes before `fresh` were cleaned before and are not changed.
void RemoveOccurrences(std::uint8_t* data, std::size_t count, std::size_t fresh,
                       const std::vector<Bytes>& patterns) {
  // A changed byte may complete an occurrence of a pattern that was already checked, so the passes
  // repeat until one of them finds nothing to change.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Bytes& pattern : patterns) {
      // The condition keeps `count - from` from wrapping below zero and ends the search once the
      // pattern no longer fits.
      for (std::size_t from = 0; from + pattern.size() <= count;) {
        void* hit = memmem(data + from, count - from, pattern.data(), pattern.size());
        if (hit == nullptr) break;
        const auto at = static_cast<std::size_t>(static_cast<std::uint8_t*>(hit) - data);
        // The last byte is the one to change: an occurrence that begins in the carried bytes can
        // only be new if it ends in the fresh ones, and the carried bytes are already in the file,
        // where a change here would not reach them.
        const std::size_t last = at + pattern.size() - 1;  // always at or after `fresh`
        if (last < fresh) throw std::logic_error("occurrence in bytes already written");
        data[last] = static_cast<std::uint8_t>(data[last] ^ 0x01);
        changed = true;
        // Steps one byte rather than a whole pattern, so that overlapping occurrences are found
        // too.
        from = at + 1;
      }
    }
  }
}

// Writes the file to the disk, so that evicting it from the page cache drops every page.
void SyncFile(const std::string& path) {
  // fsync acts on the file and not on the writes of one descriptor, so a read-only descriptor
  // opened after the writer has closed is enough.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("cannot open " + path);
  const int synced = fsync(fd);
  close(fd);
  if (synced != 0) ThrowErrno("cannot sync " + path);
}

// Writes `length` random bytes that hold none of the patterns.
void WriteRandomFile(const std::string& path, std::int64_t length,
                     const std::vector<Bytes>& patterns) {
  constexpr std::size_t Chunk = std::size_t{16} << 20;
  std::size_t carry = 0;
  // The longest part of a pattern that can lie before a chunk's end without being a whole
  // occurrence: 63 bytes for patterns of 4 and 64. Patterns must not be empty, or the subtraction
  // wraps.
  for (const Bytes& pattern : patterns) carry = std::max(carry, pattern.size() - 1);
  // Holds the carried tail of the previous chunk followed by a full new chunk, so that an
  // occurrence across the boundary lies in one piece of memory.
  Bytes buffer(carry + Chunk);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  TRandom random(20240611);
  std::size_t kept = 0;  // bytes of the previous chunk at the buffer's start
  for (std::int64_t written = 0; written < length;) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(Chunk, length - written));
    random.Fill(buffer.data() + kept, count);
    // Must come before the write, and it looks at the carried bytes too: a 64-byte pattern with 63
    // bytes in the previous chunk and one in this one is seen here and broken in its last byte.
    RemoveOccurrences(buffer.data(), kept + count, kept, patterns);
    // Leaves out the carried bytes, which the previous round wrote.
    out.write(reinterpret_cast<const char*>(buffer.data() + kept),
              static_cast<std::streamsize>(count));
    written += static_cast<std::int64_t>(count);
    // A first chunk shorter than the carry leaves fewer bytes to keep, hence the minimum. The move
    // below is a memmove because the tail and the buffer's start may overlap when the chunk is
    // short.
    const std::size_t keep = std::min(carry, kept + count);
    std::memmove(buffer.data(), buffer.data() + kept + count - keep, keep);
    kept = keep;
  }
  // A failed write leaves the stream in its failed state, so this one test covers the writes of
  // the whole loop as well as the flush.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
  out.close();
  // After the close, when the stream has handed everything to the kernel; dirty pages would
  // otherwise survive the eviction before the cold timings.
  SyncFile(path);
}

void WriteZeroFile(const std::string& path, std::int64_t length) {
  quib::bench::WriteInChunks(path, length, [](Bytes&) {});
}

// Drops the file's pages from the page cache, as after a reboot.
void Evict(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("cannot open " + path);
  // A length of 0 means up to the end of the file. The call is advice and may leave pages behind,
  // which is why Run measures the resident share after it.
  const int error = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
  if (error != 0) throw std::system_error(error, std::system_category(), "cannot evict " + path);
}

using TBlockFinder = std::function<std::int32_t(const std::uint8_t*, std::int32_t,
                                                const std::uint8_t*, std::int32_t)>;

// RunSearch's blocks, reads and overlap with another way of examining a block, over the
// first `limit` bytes; the match offset or -1.
std::int64_t ScanBlocks(const std::string& path, std::int64_t limit, const Bytes& pattern,
                        const TBlockFinder& find) {
  // Each call opens the file and allocates its block anew, so both costs are part of the timed
  // work, here as in the floor.
  auto file = quib::PosixFileSystem().Open(path, quib::TOpenMode::ReadOnly);
  // The block is left uninitialized; ReadExact fills the `length` bytes that `find` is given.
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(SearchBlockSize);
  const auto m = static_cast<std::int32_t>(pattern.size());
  // The blocks begin at offset 16, so the first 16 bytes are not examined. The condition also
  // guarantees at least m bytes in each block, as long as the pattern fits into one, so `find`
  // does not get a block shorter than its pattern.
  for (std::int64_t start = 16; start <= limit - m;) {
    const auto length =
        static_cast<std::int32_t>(std::min<std::int64_t>(SearchBlockSize, limit - start));
    file->Seek(start);
    file->ReadExact(block.get(), static_cast<std::size_t>(length));
    const std::int32_t at = find(block.get(), length, pattern.data(), m);
    // `at` counts from the block's start; adding `start` makes it an offset in the file.
    if (at >= 0) return start + at;
    // Consecutive blocks share m - 1 bytes, so a match across a boundary lies whole in the second
    // one. With m = 4 a full block of 65536 advances by 65533. After the last block, `start` is
    // limit - m + 1 and the loop ends.
    start += length - m + 1;
  }
  return -1;
}

// The floor: the same file in 65536-byte blocks, nothing examined.
void ReadOnly(const std::string& path, std::int64_t length) {
  // Also used untimed, to bring a file into the page cache before the page-cached rounds.
  auto file = quib::PosixFileSystem().Open(path, quib::TOpenMode::ReadOnly);
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(SearchBlockSize);
  for (std::int64_t start = 0; start < length; start += SearchBlockSize) {
    file->Seek(start);
    file->ReadExact(block.get(), static_cast<std::size_t>(
                                     std::min<std::int64_t>(SearchBlockSize, length - start)));
  }
}

// The floor's system calls on a descriptor of its own, with or without the hint of sequential
// reading: what a search of an evicted file could gain by the hint.
void ReadOnlyAdvised(const std::string& path, std::int64_t length, int advice) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("cannot open " + path);
  // The error is kept and not thrown at once: it skips the loop below, the descriptor is closed,
  // and only then is it reported.
  const int error = posix_fadvise(fd, 0, 0, advice);
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(SearchBlockSize);
  std::int64_t start = 0;
  for (; error == 0 && start < length; start += SearchBlockSize) {
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(SearchBlockSize, length - start));
    // A failed or short read leaves the loop with `start` still below `length`; that is how the
    // test after the close tells an incomplete pass from a full one, which ends with `start` at
    // `length` or beyond.
    if (lseek(fd, start, SEEK_SET) != start ||
        read(fd, block.get(), count) != static_cast<ssize_t>(count)) {
      break;
    }
  }
  close(fd);
  if (error != 0) throw std::system_error(error, std::system_category(), "posix_fadvise");
  if (start < length) throw std::runtime_error("cannot read " + path);
}

// One load a cache line of each block after the floor's read: the least that any examination
// of every byte adds to it.
void ReadAndTouch(const std::string& path, std::int64_t length) {
  // The one-byte pattern only sets the step: with m = 1 the blocks do not overlap. The function
  // below ignores its value.
  ScanBlocks(path, length, Bytes(1, 0),
             [](const std::uint8_t* data, std::int32_t n, const std::uint8_t*, std::int32_t) {
               unsigned sum = 0;
               // A full block takes 1024 loads, whose sum is at most 1024 * 255 = 261120. The
               // value compared with below is therefore out of reach, the answer is -1 each time,
               // and the scan runs to the file's end.
               for (std::int32_t i = 0; i < n; i += 64) sum += data[i];
               // An answer that depends on every load keeps them all.
               return sum == 0xFFFFFFFFu ? 0 : -1;
             });
}

// Gives memmem the signature of a TBlockFinder, turning its pointer into an offset in the block
// and its null into -1.
std::int32_t Memmem(const std::uint8_t* data, std::int32_t length, const std::uint8_t* pattern,
                    std::int32_t patternLength) {
  const void* hit = memmem(data, static_cast<std::size_t>(length), pattern,
                           static_cast<std::size_t>(patternLength));
  return hit == nullptr ? -1
                        : static_cast<std::int32_t>(static_cast<const std::uint8_t*>(hit) - data);
}

// The scan position by position, each comparison stopping at the first difference.
std::int32_t SameBytesScan(const std::uint8_t* data, std::int32_t length,
                           const std::uint8_t* pattern, std::int32_t patternLength) {
  // For a pattern longer than the data the bound is negative and the loop does not run, so the
  // answer is -1.
  for (std::int32_t p = 0; p <= length - patternLength; ++p) {
    if (quib::SameBytes(data + p, pattern, patternLength)) return p;
  }
  return -1;
}

// Runs a program with LC_ALL=C, its input empty and its output captured; its exit status, or
// 127 when it cannot be started.
struct TProgramRun {
  // The exit status of the program, 127 if it could not be started, or 128 if it ended other than
  // by exiting, as when a signal kills it.
  int status = 127;
  std::string output;
};

// Forks, lets the child put the pipe's write end in place of its output and become the program,
// while the parent collects the output up to end of file and then reaps the child. The command
// needs at least the program's name, which is looked up in PATH.
TProgramRun RunProgram(const std::vector<std::string>& command) {
  int pipeEnds[2];
  // Close-on-exec keeps the two pipe descriptors out of the started program. The copies dup2 makes
  // in the child do not inherit the flag, so its redirected output stays open.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) ThrowErrno("pipe");
  std::vector<char*> args;
  args.reserve(command.size() + 1);
  // The pointers lead into `command`, which must stay unchanged until the exec; execvp does not
  // write through them, which makes the const_cast harmless.
  for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) ThrowErrno("fork");
  if (pid == 0) {
    const int none = open("/dev/null", O_RDWR);
    dup2(none, STDIN_FILENO);
    // Error messages of the program are discarded; a failure shows only in the status.
    dup2(none, STDERR_FILENO);
    dup2(pipeEnds[1], STDOUT_FILENO);
    setenv("LC_ALL", "C", 1);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit rather than exit, so that the child does not flush its
    // copy of the parent's buffered output a second time or run the parent's exit handlers.
    _exit(127);
  }
  // While the parent holds the write end open, the read below cannot come to end of file, and the
  // loop would wait forever.
  close(pipeEnds[1]);
  TProgramRun run;
  char buffer[4096];
  // The output is drained before waiting: a child blocked on a full pipe would not exit, and
  // waitpid would not return.
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  // Reaps the child, so that the many peer runs leave no zombies; a wait interrupted by a signal
  // is started again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) ThrowErrno("waitpid");
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return run;
}

// Whether `program --version` runs.
bool Installed(const std::string& program) {
  // A program that is not found ends as status 127 from the child, so a missing peer answers false
  // and raises nothing.
  return RunProgram({program, "--version"}).status == 0;
}

// A counting search by a peer that must find nothing: exit status 1, and a count of 0 (grep)
// or none at all (ripgrep leaves out files without a match).
std::function<void()> PeerFindsNothing(const std::vector<std::string>& command) {
  // The command is captured by value, because the caller passes a temporary that is gone by the
  // time the rounds run.
  return [command] {
    const TProgramRun run = RunProgram(command);
    // Both peers exit with 1 for no match and with 2 for an error, so a peer that failed is not
    // taken for a fast one.
    if (run.status != 1 || (run.output != "0\n" && !run.output.empty())) {
      std::string line;
      // Arguments of more than 40 characters, such as the 64-byte pattern, appear as PATTERN to
      // keep the message readable; the 4-byte pattern is shown as it is.
      for (const std::string& arg : command) line += arg.size() > 40 ? " PATTERN" : " " + arg;
      throw std::runtime_error("unexpected answer of" + line + ": status " +
                               std::to_string(run.status) + ", output " + run.output);
    }
  };
}

void Expect(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

// A piece of work timed once every round, over `bytes` bytes of a file.
struct TFigure {
  TFigure(std::string figureName, std::int64_t byteCount, std::function<void()> timedWork)
      : name(std::move(figureName)), bytes(byteCount), work(std::move(timedWork)) {}

  std::string name;
  std::int64_t bytes;
  std::function<void()> work;
  // Stays in the order of the rounds, since PrintRatio pairs two figures by index; it must not be
  // sorted in place.
  std::vector<double> rates;  // MB/s (10^6 bytes a second), one a round

  // Needs at least one finished round: on an empty list there is no element to dereference.
  [[nodiscard]] double Best() const { return *std::max_element(rates.begin(), rates.end()); }
  [[nodiscard]] double Median() const { return MedianOf(rates); }

  // Takes its values by copy, so sorting leaves the caller's order alone. The list must not be
  // empty. Rates of 1, 2, 3 and 4 give 2.5.
  static double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }
};

// The rounds: every figure once a round, each round starting with the next figure, so that
// none is always timed first or after the same one. `before` runs untimed before each.
void TimeRounds(std::vector<TFigure*> figures, int rounds,
                const std::function<void(const TFigure&)>& before = {}) {
  for (int round = 0; round < rounds; ++round) {
    // Progress goes to stderr and rewrites its own line, which keeps it out of results redirected
    // from stdout.
    std::fprintf(stderr, "\r  round %d of %d ", round + 1, rounds);
    for (std::size_t k = 0; k < figures.size(); ++k) {
      // With three figures, round 0 runs them as 0, 1, 2 and round 1 as 1, 2, 0. Every figure
      // still gets exactly one rate a round, so index r in `rates` is round r for all of them.
      TFigure& figure = *figures[(k + static_cast<std::size_t>(round)) % figures.size()];
      // Outside the clock, so the eviction in the cold rounds does not count towards the figure.
      if (before) before(figure);
      const auto start = std::chrono::steady_clock::now();
      figure.work();
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Uses the figure's own byte count, so a slice and a whole file compare as rates: 1 GiB
      // (1073741824 bytes) in 0.1 s is about 10737 MB/s.
      figure.rates.push_back(static_cast<double>(figure.bytes) / seconds / 1e6);
    }
  }
  std::fprintf(stderr, "\r%30s\r", "");
}

void Print(const TFigure& figure) {
  std::printf("  %-60s %7.0f %7.0f\n", figure.name.c_str(), figure.Best(), figure.Median());
}

// Prints a/b as the ratio of the best rates, as the median of the rounds' ratios (the machine's
// speed drifts between rounds more than within one) and as the smallest of them. A target is
// judged on the median, or with `everyRound` on the smallest.
bool PrintRatio(const char* name, const TFigure& a, const TFigure& b,
                std::optional<double> target = std::nullopt, bool everyRound = false) {
  // Both figures must come from the same TimeRounds call, as their rates are paired round by
  // round.
  std::vector<double> ratios;
  for (std::size_t round = 0; round < a.rates.size(); ++round) {
    ratios.push_back(a.rates[round] / b.rates[round]);
  }
  const double median = TFigure::MedianOf(ratios);
  const double least = *std::min_element(ratios.begin(), ratios.end());
  // The best rates may stem from different rounds, so the first ratio can lie outside the range of
  // the paired ones.
  std::printf("  %-60s %6.2fx %6.2fx %6.2fx", name, a.Best() / b.Best(), median, least);
  // Without a target the ratio is for information only and counts as met.
  if (!target) {
    std::printf("\n");
    return true;
  }
  // Paired ratios of 0.9, 1.0 and 1.1 against a target of 0.95 meet it on the median, 1.0, but
  // miss it with `everyRound`, which judges 0.9.
  const bool met = (everyRound ? least : median) >= *target;
  std::printf("  (target %s >= %.2fx: %s)\n", everyRound ? "every round" : "median", *target,
              met ? "met" : "MISSED");
  return met;
}

const char* PathName(TFinderPath path) {
  // There is no default case, so a compiler can warn when an enumerator is added and not named
  // here.
  switch (path) {
    case TFinderPath::Portable:
      return "portable";
    case TFinderPath::Sse2:
      return "SSE2";
    case TFinderPath::Avx2:
      return "AVX2";
    case TFinderPath::Avx512:
      return "AVX-512BW";
  }
  return "?";
}

// Writes and warms both files, times the page-cached figures, then the evicted ones, and prints
// the rates and ratios once all timing is done. Returns 0 when every judged ratio meets its target
// and 1 otherwise; failures leave as exceptions.
int Run(const std::filesystem::path& parent, std::int64_t length, int rounds) {
  const Bytes random4 = RandomText(4, 4);
  const Bytes random64 = RandomText(64, 64);
  // Both patterns are hard cases in a file of zeros: at each position this one agrees for 254
  // bytes when compared from the front, and the next one agrees as long when compared from the
  // back. Neither occurs, since the file holds no 01.
  Bytes zerosThenOne(255, 0);
  zerosThenOne.back() = 1;
  Bytes oneThenZeros(255, 0);
  oneThenZeros.front() = 1;
  // The same bytes as strings, for the peers' command lines.
  const std::string text4(random4.begin(), random4.end());
  const std::string text64(random64.begin(), random64.end());

  TScratchDir dir(parent, "quib-bench");
  const std::string randomFile = dir.File("random.bin");
  const std::string zeroFile = dir.File("zeros.bin");
  std::printf("Writing %lld MiB of random data and %lld MiB of zeros in %s ...\n",
              static_cast<long long>(length >> 20), static_cast<long long>(length >> 20),
              parent.c_str());
  // Only the two random patterns are removed; the 255-byte ones are searched in the zero-filled
  // file alone.
  WriteRandomFile(randomFile, length, {random4, random64});
  WriteZeroFile(zeroFile, length);
  // Into the page cache before anything is timed.
  ReadOnly(randomFile, length);
  ReadOnly(zeroFile, length);

  const bool haveRg = Installed("rg");
  const bool haveGrep = Installed("grep");
  std::printf("\nMachine: %u processors, %s; load average %s\n",
              std::thread::hardware_concurrency(), CpuModel().c_str(), LoadAverage().c_str());
  std::printf("FindPattern takes the %s path; this processor has:", PathName([] {
                // The candidates are listed from narrow to wide, so the last one the processor has
                // wins. The printed path is worked out here and not asked of FindPattern.
                TFinderPath widest = TFinderPath::Portable;
                for (TFinderPath p : {TFinderPath::Sse2, TFinderPath::Avx2, TFinderPath::Avx512})
                  if (quib::ProcessorHas(p)) widest = p;
                return widest;
              }()));
  for (TFinderPath p :
       {TFinderPath::Portable, TFinderPath::Sse2, TFinderPath::Avx2, TFinderPath::Avx512}) {
    if (quib::ProcessorHas(p)) std::printf(" %s", PathName(p));
  }
  std::printf("\nPeers: %s, %s\n", haveRg ? "rg" : "rg MISSING (apt-get install ripgrep)",
              haveGrep ? "grep" : "grep MISSING");
  for (const char* peer : {"rg", "grep"}) {
    if (!Installed(peer)) continue;
    // Only the first line of the version text is printed; without a line break, find gives npos
    // and substr keeps the whole text.
    const std::string version = RunProgram({peer, "--version"}).output;
    std::printf("  %s\n", version.substr(0, version.find('\n')).c_str());
  }
  std::printf(
      "Files: %lld bytes each; %d rounds page-cached, as many evicted; blocks of %d bytes\n",
      static_cast<long long>(length), rounds, SearchBlockSize);

  // Page-cached.
  std::int64_t found = 0;
  // The path and the pattern are captured by reference and used when the rounds run, so callers
  // must pass variables that live as long as the figures. `find` is copied, because passing Memmem
  // or SameBytesScan creates a temporary TBlockFinder.
  const auto scan = [&found](const std::string& path, std::int64_t limit, const Bytes& pattern,
                             const TBlockFinder& find, const char* what) {
    return [&found, &path, limit, &pattern, find, what] {
      found = ScanBlocks(path, limit, pattern, find);
      // Finding a pattern means an early stop and a rate over bytes that were not read, so it ends
      // the benchmark with an error.
      Expect(found < 0, what);
    };
  };
  // The same lifetime rule as for `scan`: path and pattern are held by reference.
  const auto search = [](const std::string& path, const Bytes& pattern, const char* what) {
    return [&path, &pattern, what] { Expect(RunSearchFindsNothing(path, pattern), what); };
  };
  // Each file has a floor of its own, so that a search is compared with plain reads of the very
  // file it searched.
  TFigure floorRandom{"random file", length, [&] { ReadOnly(randomFile, length); }};
  TFigure floorZeros{"zero-filled file", length, [&] { ReadOnly(zeroFile, length); }};
  TFigure floorTouched{"random file, one load a cache line of each block", length,
                       [&] { ReadAndTouch(randomFile, length); }};
  TFigure memmem4{"absent 4-byte pattern, random file", length,
                  scan(randomFile, length, random4, Memmem, "memmem found the 4-byte pattern")};
  TFigure memmem64{"absent 64-byte pattern, random file", length,
                   scan(randomFile, length, random64, Memmem, "memmem found the 64-byte pattern")};
  TFigure memmemA{"254 x 00 then 01, zero-filled file", length,
                  scan(zeroFile, length, zerosThenOne, Memmem, "memmem found 254 x 00, 01")};
  TFigure memmemB{"01 then 254 x 00, zero-filled file", length,
                  scan(zeroFile, length, oneThenZeros, Memmem, "memmem found 01, 254 x 00")};
  TFigure search4{"absent 4-byte pattern, random file", length,
                  search(randomFile, random4, "RunSearch found the 4-byte pattern")};
  TFigure search64{"absent 64-byte pattern, random file", length,
                   search(randomFile, random64, "RunSearch found the 64-byte pattern")};
  TFigure searchA{"254 x 00 then 01, zero-filled file", length,
                  search(zeroFile, zerosThenOne, "RunSearch found 254 x 00, 01")};
  TFigure searchB{"01 then 254 x 00, zero-filled file", length,
                  search(zeroFile, oneThenZeros, "RunSearch found 01, 254 x 00")};
  // The slices are capped at the file's length, for runs asked for with files of fewer MiB.
  const std::int64_t randomSlice = std::min(RandomScanSlice, length);
  const std::int64_t adversarialSlice = std::min(AdversarialScanSlice, length);
  TFigure same4{
      "absent 4-byte pattern, first " + std::to_string(randomSlice >> 20) +
          " MiB of the random file",
      randomSlice,
      scan(randomFile, randomSlice, random4, SameBytesScan, "the scan found the 4-byte pattern")};
  TFigure sameA{
      "254 x 00 then 01, first " + std::to_string(adversarialSlice >> 20) + " MiB of zeros",
      adversarialSlice,
      scan(zeroFile, adversarialSlice, zerosThenOne, SameBytesScan, "the scan found 254 x 00, 01")};
  // Holds pointers to the local figures, so these must stay in place until the last ratio is
  // printed.
  std::vector<TFigure*> hot = {&floorRandom, &floorTouched, &floorZeros, &memmem4,  &memmem64,
                               &memmemA,     &memmemB,      &search4,    &search64, &searchA,
                               &searchB,     &same4,        &sameA};

  // Each path of the finder that this processor has, over RunSearch's blocks.
  std::vector<TFigure> paths;
  for (TFinderPath path :
       {TFinderPath::Avx512, TFinderPath::Avx2, TFinderPath::Sse2, TFinderPath::Portable}) {
    // A path the processor lacks is left out before anything calls it, as its instructions could
    // not run there.
    if (!quib::ProcessorHas(path)) continue;
    // The path is captured by copy: the loop variable is gone when the rounds call this.
    const TBlockFinder find = [path](const std::uint8_t* data, std::int32_t n,
                                     const std::uint8_t* pattern, std::int32_t m) {
      return quib::FindPatternOn(path, data, n, pattern, m);
    };
    const std::string name = std::string(PathName(path)) + ", ";
    paths.emplace_back(name + "absent 4-byte pattern", length,
                       scan(randomFile, length, random4, find, "a path found the 4-byte pattern"));
    paths.emplace_back(
        name + "absent 64-byte pattern", length,
        scan(randomFile, length, random64, find, "a path found the 64-byte pattern"));
    paths.emplace_back(name + "254 x 00 then 01", length,
                       scan(zeroFile, length, zerosThenOne, find, "a path found 254 x 00, 01"));
    paths.emplace_back(name + "01 then 254 x 00", length,
                       scan(zeroFile, length, oneThenZeros, find, "a path found 01, 254 x 00"));
  }
  // The addresses are taken only now that `paths` is complete; another emplace_back could move the
  // figures and leave `hot` with dangling pointers.
  for (TFigure& figure : paths) hot.push_back(&figure);

  // The peers on the random file.
  TFigure rgRead4{"rg --no-mmap -c -a -F, absent 4-byte pattern", length,
                  PeerFindsNothing({"rg", "--no-mmap", "-c", "-a", "-F", text4, randomFile})};
  TFigure rgRead64{"rg --no-mmap -c -a -F, absent 64-byte pattern", length,
                   PeerFindsNothing({"rg", "--no-mmap", "-c", "-a", "-F", text64, randomFile})};
  TFigure rgMap4{"rg --mmap -c -a -F, absent 4-byte pattern", length,
                 PeerFindsNothing({"rg", "--mmap", "-c", "-a", "-F", text4, randomFile})};
  TFigure rgMap64{"rg --mmap -c -a -F, absent 64-byte pattern", length,
                  PeerFindsNothing({"rg", "--mmap", "-c", "-a", "-F", text64, randomFile})};
  TFigure grep4{"grep -c -F, absent 4-byte pattern", length,
                PeerFindsNothing({"grep", "-c", "-F", text4, randomFile})};
  TFigure grep64{"grep -c -F, absent 64-byte pattern", length,
                 PeerFindsNothing({"grep", "-c", "-F", text64, randomFile})};
  // A peer that is not installed is not timed and its figures keep empty rates, so every print or
  // ratio of them further down has to stand behind the same flag.
  if (haveRg) hot.insert(hot.end(), {&rgRead4, &rgRead64, &rgMap4, &rgMap64});
  if (haveGrep) hot.insert(hot.end(), {&grep4, &grep64});

  std::printf("\nPage-cached: %zu figures a round\n", hot.size());
  TimeRounds(hot, rounds);

  // Evicted before each timing: RunSearch and the peers, and the floor with and without the
  // hint of sequential reading.
  TFigure coldFloor{"65536-byte reads", length, [&] { ReadOnly(randomFile, length); }};
  TFigure coldNormal{"65536-byte reads after POSIX_FADV_NORMAL", length,
                     [&] { ReadOnlyAdvised(randomFile, length, POSIX_FADV_NORMAL); }};
  // Differs from the figure before it in the advice alone, so their ratio shows what the hint
  // brings.
  TFigure coldSequential{"65536-byte reads after POSIX_FADV_SEQUENTIAL", length,
                         [&] { ReadOnlyAdvised(randomFile, length, POSIX_FADV_SEQUENTIAL); }};
  TFigure coldSearch{"RunSearch, absent 4-byte pattern", length,
                     search(randomFile, random4, "RunSearch found the 4-byte pattern")};
  TFigure coldGrep{"grep -c -F, absent 4-byte pattern", length,
                   PeerFindsNothing({"grep", "-c", "-F", text4, randomFile})};
  TFigure coldRg{"rg -c -F, absent 4-byte pattern", length,
                 PeerFindsNothing({"rg", "-c", "-F", text4, randomFile})};
  TFigure coldRgRead{"rg --no-mmap -c -a -F, absent 4-byte pattern", length,
                     PeerFindsNothing({"rg", "--no-mmap", "-c", "-a", "-F", text4, randomFile})};
  std::vector<TFigure*> cold = {&coldFloor, &coldNormal, &coldSequential, &coldSearch};
  if (haveGrep) cold.push_back(&coldGrep);
  if (haveRg) cold.insert(cold.end(), {&coldRg, &coldRgRead});
  double mostResident = 0;
  std::printf("Evicted: %zu figures a round\n", cold.size());
  // The figure is ignored, as all cold figures read the random file. The share is taken between
  // the eviction and the timing, and the largest one of all rounds is reported, as the worst case.
  TimeRounds(cold, rounds, [&](const TFigure&) {
    Evict(randomFile);
    mostResident = std::max(mostResident, quib::bench::ResidentShare(randomFile));
  });

  std::printf("\nMB/s (10^6 bytes a second) of the file's length; best and median of the rounds\n");
  std::printf("  %-60s %7s %7s\n", "", "best", "median");
  std::printf("(a) The floor: 65536-byte reads, nothing examined\n");
  Print(floorRandom);
  Print(floorZeros);
  Print(floorTouched);
  std::printf("(b) glibc memmem over the same blocks\n");
  for (const TFigure* f : {&memmem4, &memmem64, &memmemA, &memmemB}) Print(*f);
  std::printf("(c) RunSearch, no-op window operations\n");
  for (const TFigure* f : {&search4, &search64, &searchA, &searchB}) Print(*f);
  std::printf("(d) Position-by-position SameBytes scan over the same blocks, on a slice\n");
  Print(same4);
  // One decimal more than Print gives, since this scan compares 255 bytes at nearly every position
  // and its rate can be small.
  std::printf("  %-60s %7.1f %7.1f\n", sameA.name.c_str(), sameA.Best(), sameA.Median());
  std::printf("(e) Each path of FindPattern over the same blocks\n");
  for (const TFigure& f : paths) Print(f);
  std::printf("(f) The peers, whole processes, LC_ALL=C\n");
  if (haveRg) {
    for (const TFigure* f : {&rgRead4, &rgRead64, &rgMap4, &rgMap64}) Print(*f);
  }
  if (haveGrep) {
    Print(grep4);
    Print(grep64);
  }
  std::printf(
      "(g) Random file evicted from the page cache before each (at most %.1f%% of it\n"
      "    resident after the eviction)\n",
      100 * mostResident);
  for (const TFigure* f : cold) Print(*f);

  std::printf("\nRatios: of the best rates, the median of the rounds' ratios and the smallest\n");
  bool met = true;
  // `&=` does not short-circuit, so the remaining ratios are still computed and printed after a
  // miss; `met && PrintRatio(...)` would skip them. A target of 0.95 lets the search take about 5%
  // longer than the bare reads (1 / 0.95 = 1.053).
  met &= PrintRatio("RunSearch / floor, 4-byte pattern", search4, floorRandom, 0.95);
  met &= PrintRatio("RunSearch / floor, 64-byte pattern", search64, floorRandom, 0.95);
  met &= PrintRatio("RunSearch / floor, 254 x 00 then 01", searchA, floorZeros, 0.95);
  met &= PrintRatio("RunSearch / floor, 01 then 254 x 00", searchB, floorZeros, 0.95);
  PrintRatio("floor with one load a cache line / floor", floorTouched, floorRandom);
  PrintRatio("RunSearch / floor with one load a cache line, 4-byte", search4, floorTouched);
  if (haveRg) {
    met &= PrintRatio("RunSearch / rg --no-mmap, 4-byte pattern", search4, rgRead4, 1.1);
    met &= PrintRatio("RunSearch / rg --no-mmap, 64-byte pattern", search64, rgRead64, 1.1);
  }
  met &= PrintRatio("RunSearch / memmem, 254 x 00 then 01", searchA, memmemA, 1.0);
  met &= PrintRatio("RunSearch / memmem, 01 then 254 x 00", searchB, memmemB, 1.0);
  if (haveRg) {
    // Judged on the smallest ratio, so a single round in which rg is faster misses the target.
    met &= PrintRatio("RunSearch / rg --mmap, 4-byte pattern", search4, rgMap4, 1.0, true);
    met &= PrintRatio("RunSearch / rg --mmap, 64-byte pattern", search64, rgMap64, 1.0, true);
  }
  if (haveGrep) {
    PrintRatio("RunSearch / grep, 4-byte pattern", search4, grep4);
    PrintRatio("RunSearch / grep, 64-byte pattern", search64, grep64);
  }
  PrintRatio("RunSearch / memmem, 4-byte pattern", search4, memmem4);
  // The two figures cover different lengths, the whole file and a slice, which the ratio allows
  // because rates are per byte.
  PrintRatio("RunSearch / SameBytes scan, 254 x 00 then 01", searchA, sameA);
  std::printf("Evicted\n");
  // A target of 1.0 asks that examining the bytes add nothing measurable once the pages come from
  // the disk.
  met &= PrintRatio("RunSearch / floor", coldSearch, coldFloor, 1.0);
  PrintRatio("reads after POSIX_FADV_SEQUENTIAL / after POSIX_FADV_NORMAL", coldSequential,
             coldNormal);
  if (haveGrep) PrintRatio("RunSearch / grep -c -F", coldSearch, coldGrep);
  if (haveRg) {
    met &= PrintRatio("RunSearch / rg -c -F", coldSearch, coldRg, 1.0, true);
    PrintRatio("RunSearch / rg --no-mmap -c -a -F", coldSearch, coldRgRead);
  }
  std::printf("\n%s\n", met ? "All targets met." : "Some targets MISSED.");
  return met ? 0 : 1;
}

// The floor read backward: the blocks RunSearchBackward reads for a 1-byte pattern, from the
// end towards the start, nothing examined.
void ReadOnlyBackward(const std::string& path, std::int64_t length) {
  auto file = quib::PosixFileSystem().Open(path, quib::TOpenMode::ReadOnly);
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(SearchBlockSize);
  for (std::int64_t end = length; end > 0;) {
    // The blocks are laid out from the end, so the short one is at the file's start. For 150000
    // bytes the reads cover 84464 to 150000, 18928 to 84464 and 0 to 18928.
    const std::int64_t start = std::max<std::int64_t>(0, end - SearchBlockSize);
    file->Seek(start);
    file->ReadExact(block.get(), static_cast<std::size_t>(end - start));
    end = start;
  }
}

// RunSearchBackward against RunSearch, both finding nothing in the same files.
int RunBackward(const std::filesystem::path& parent, std::int64_t length, int rounds) {
  const Bytes random4 = RandomText(4, 4);
  const Bytes random64 = RandomText(64, 64);
  Bytes zerosThenOne(255, 0);
  zerosThenOne.back() = 1;
  Bytes oneThenZeros(255, 0);
  oneThenZeros.front() = 1;

  TScratchDir dir(parent, "quib-bench");
  const std::string randomFile = dir.File("random.bin");
  const std::string zeroFile = dir.File("zeros.bin");
  std::printf("Writing %lld MiB of random data and %lld MiB of zeros in %s ...\n",
              static_cast<long long>(length >> 20), static_cast<long long>(length >> 20),
              parent.c_str());
  WriteRandomFile(randomFile, length, {random4, random64});
  WriteZeroFile(zeroFile, length);
  ReadOnly(randomFile, length);
  ReadOnly(zeroFile, length);
  std::printf("\nMachine: %u processors, %s; load average %s\n",
              std::thread::hardware_concurrency(), CpuModel().c_str(), LoadAverage().c_str());
  std::printf("Files: %lld bytes each; %d rounds page-cached; blocks of %d bytes\n",
              static_cast<long long>(length), rounds, SearchBlockSize);

  // Holds path and pattern by reference, so they must outlive the rounds; they are the locals
  // above, reached through the pairs.
  const auto search = [](const std::string& path, const Bytes& pattern, bool backward,
                         const char* what) {
    return [&path, &pattern, backward, what] {
      Expect(RunSearchFindsNothing(path, pattern, backward), what);
    };
  };
  TFigure floorForward{"floor, 65536-byte reads forward, random file", length,
                       [&] { ReadOnly(randomFile, length); }};
  TFigure floorBackward{"floor, 65536-byte reads backward, random file", length,
                        [&] { ReadOnlyBackward(randomFile, length); }};
  // Refers to the files and patterns above without copying them, so a pair must not outlive them.
  struct TPair {
    const char* name;
    const std::string& file;
    const Bytes& pattern;
  };
  const TPair pairs[] = {{"absent 4-byte pattern, random file", randomFile, random4},
                         {"absent 64-byte pattern, random file", randomFile, random64},
                         {"254 x 00 then 01, zero-filled file", zeroFile, zerosThenOne},
                         {"01 then 254 x 00, zero-filled file", zeroFile, oneThenZeros}};
  // Both vectors follow the order of `pairs`, and the ratios below rely on it: index i means the
  // same file and pattern in all three.
  std::vector<TFigure> forward;
  std::vector<TFigure> backward;
  for (const TPair& pair : pairs) {
    forward.emplace_back(std::string("RunSearch, ") + pair.name, length,
                         search(pair.file, pair.pattern, false, "RunSearch found the pattern"));
    backward.emplace_back(
        std::string("RunSearchBackward, ") + pair.name, length,
        search(pair.file, pair.pattern, true, "RunSearchBackward found the pattern"));
  }
  // Filled only after both vectors are complete, as their growth would invalidate the pointers.
  std::vector<TFigure*> all = {&floorForward, &floorBackward};
  // Puts the two directions of a pair next to each other, so that the timings a ratio pairs lie
  // close together and drift in the machine's speed weighs less.
  for (std::size_t i = 0; i < forward.size(); ++i) {
    all.push_back(&forward[i]);
    all.push_back(&backward[i]);
  }
  std::printf("\nPage-cached: %zu figures a round\n", all.size());
  TimeRounds(all, rounds);

  std::printf("\nMB/s (10^6 bytes a second) of the file's length; best and median of the rounds\n");
  std::printf("  %-60s %7s %7s\n", "", "best", "median");
  for (const TFigure* f : all) Print(*f);
  std::printf("\nRatios: of the best rates, and the median of the rounds' ratios (judged)\n");
  bool met = true;
  PrintRatio("floor backward / floor forward", floorBackward, floorForward);
  for (std::size_t i = 0; i < forward.size(); ++i) {
    const std::string name = std::string("RunSearchBackward / RunSearch, ") + pairs[i].name;
    // 0.8 allows the backward search 1.25 times the time of the forward one.
    met &= PrintRatio(name.c_str(), backward[i], forward[i], 0.8);
  }
  // Index 0 is the 4-byte pattern in the random file, the file the backward floor reads.
  PrintRatio("RunSearchBackward / floor backward, 4-byte", backward[0], floorBackward);
  std::printf("\n%s\n", met ? "All targets met." : "Some targets MISSED.");
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Recognized only as the first argument.
    const bool backward = argc > 1 && std::string(argv[1]) == "--backward";
    if (backward) {
      // Shifts the arguments by one, so that the directory, the size and the rounds stand at the
      // same positions in both modes; argv[0] is then the option itself.
      --argc;
      ++argv;
    }
    const auto [parent, length, rounds] =
        quib::bench::ReadFileBenchArguments(argc, argv, DefaultRounds);
    // The exit status is 0 for targets met and 1 for a miss, which leaves 2 below for a run that
    // could not be completed.
    return backward ? RunBackward(parent, length, rounds) : Run(parent, length, rounds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "search_bench: %s\n", error.what());
    return 2;
  }
}
