// Files of any size, in one run: a search for an absent pattern over a 1 TiB sparse file with
// 64 MiB of data in three places against the same search over those 64 MiB alone; a 4 GiB file
// with no holes against a 1 GiB one, per byte; and a scroll step (the page load and its dump
// lines) at the end of a 1 TiB file against one in a 1 MiB file. Every figure is a median of
// interleaved rounds, each ratio one of the same run.
//
//   large_file_bench [directory [rounds [cold]]]   (defaults: the system's temporary directory, 7)
//
// The 1 GiB and 4 GiB searches take turns, the first of each round alternating, so that a
// change of the machine's load between rounds weighs on both sizes alike; the ratio is given
// with its spread over the rounds. Page-cached files: each round checks (mincore) that every page
// of both is still in the page cache and says so when one was not. With `cold`, both are
// evicted before each of their searches instead.
//
// Run it under taskset -c N for one processor and -c N,M for two: the search reads ahead on
// helper threads where a processor is free.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/engine_search.h"
#include "core/page/dump_layout.h"
#include "core/page/shown_bytes.h"
#include "core/page/viewer.h"

namespace {

using quib::TFileOffset;
using Clock = std::chrono::steady_clock;

constexpr TFileOffset MiB = TFileOffset{1} << 20;
constexpr TFileOffset GiB = MiB << 10;
constexpr TFileOffset TiB = GiB << 10;

// Bytes 0x00 to 0x7F over and over: the pattern below is never among them.
std::vector<std::uint8_t> DataBlock(TFileOffset length) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i & 0x7F);
  return bytes;
}

// A file of `length` bytes with the runs of data written and holes elsewhere.
void WriteFile(const std::string& path, TFileOffset length,
               const std::vector<std::pair<TFileOffset, TFileOffset>>& runs) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::ftruncate(fd, length) != 0) throw std::runtime_error("cannot make " + path);
  const std::vector<std::uint8_t> block = DataBlock(4 * MiB);
  for (const auto& [at, count] : runs) {
    for (TFileOffset done = 0; done < count;) {
      const auto n = static_cast<std::size_t>(std::min<TFileOffset>(4 * MiB, count - done));
      if (::pwrite(fd, block.data(), n, at + done) != static_cast<ssize_t>(n)) {
        ::close(fd);
        throw std::runtime_error("cannot write " + path);
      }
      done += static_cast<TFileOffset>(n);
    }
  }
  ::close(fd);
}

using quib::bench::Median;

// Drops the file's pages from the page cache, as after a reboot.
void Evict(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  const int error = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
  if (error != 0) throw std::runtime_error("cannot evict " + path);
}

double Seconds(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// `steps` line steps down and up at the end of the file: each a page load and its dump lines.
double ScrollSteps(const std::string& path, int steps) {
  quib::bench::TBenchViewer bench(path);
  quib::TViewer& viewer = bench.Viewer();
  viewer.SetViewSize(40 * 16);
  viewer.MoveViewTo(viewer.State().FileLength);
  std::size_t characters = 0;
  const double seconds = Seconds([&] {
    for (int i = 0; i < steps; ++i) {
      viewer.Scroll(i % 2 == 0 ? quib::scLineUp : quib::scLineDown, 0);
      const auto lines = quib::DumpPage(quib::ShownBytesOf(viewer.State()));
      for (const std::string& line : *lines) characters += line.size();
    }
  });
  if (characters == 0) throw std::runtime_error("no lines shown");
  return seconds / steps;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::filesystem::path parent =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 7;
    const bool cold = argc > 3 && std::string(argv[3]) == "cold";
    if (rounds < 1) throw std::invalid_argument("rounds: at least 1");
    quib::bench::TScratchDir dir(parent, "quib-large");
    const std::string holes = dir.File("holes.bin");
    const std::string data64 = dir.File("data64.bin");
    const std::string oneGiB = dir.File("one.bin");
    const std::string fourGiB = dir.File("four.bin");
    const std::string tiny = dir.File("tiny.bin");
    // 64 MiB in three places of 1 TiB: at the start, in the middle, at the end.
    WriteFile(holes, TiB, {{0, 16 * MiB}, {TiB / 2, 32 * MiB}, {TiB - 16 * MiB, 16 * MiB}});
    WriteFile(data64, 64 * MiB, {{0, 64 * MiB}});
    WriteFile(oneGiB, GiB, {{0, GiB}});
    WriteFile(fourGiB, 4 * GiB, {{0, 4 * GiB}});
    WriteFile(tiny, MiB, {{0, MiB}});
    const std::vector<std::uint8_t> pattern = {0xF1, 0xF2, 0xF3, 0xF4};

    std::printf("load average at the start: %s; files in %s; %s\n",
                quib::bench::LoadAverage().c_str(), parent.c_str(),
                cold ? "1 GiB and 4 GiB evicted before each search" : "page-cached");
    std::vector<double> holesTimes, data64Times, oneTimes, fourTimes, bigStep, smallStep;
    std::vector<double> perByte;  // each round's 4 GiB time / 4 / its 1 GiB time
    // The least share of each file's pages found in the page cache just before its search.
    double oneResident = 1;
    double fourResident = 1;
    const auto search = [&](const std::string& path) {
      return Seconds([&] {
        if (!quib::bench::RunSearchFindsNothing(path, pattern)) {
          throw std::runtime_error("found the absent pattern in " + path);
        }
      });
    };
    const auto sized = [&](const std::string& path, double& resident) {
      if (cold) {
        Evict(path);
      } else {
        resident = std::min(resident, quib::bench::ResidentShare(path));
      }
      return search(path);
    };
    // One untimed pass brings every file into the page cache.
    for (const std::string* path : {&holes, &data64, &oneGiB, &fourGiB}) search(*path);
    for (int round = 0; round < rounds; ++round) {
      holesTimes.push_back(search(holes));
      data64Times.push_back(search(data64));
      double one = 0;
      double four = 0;
      if (round % 2 == 0) {
        one = sized(oneGiB, oneResident);
        four = sized(fourGiB, fourResident);
      } else {
        four = sized(fourGiB, fourResident);
        one = sized(oneGiB, oneResident);
      }
      oneTimes.push_back(one);
      fourTimes.push_back(four);
      perByte.push_back(four / 4 / one);
      bigStep.push_back(ScrollSteps(holes, 20000));
      smallStep.push_back(ScrollSteps(tiny, 20000));
    }
    const auto ratioOfRounds = [](const std::vector<double>& a, const std::vector<double>& b,
                                  double scale) {
      std::vector<double> ratios;
      for (std::size_t i = 0; i < a.size(); ++i) ratios.push_back(a[i] / b[i] / scale);
      return Median(std::move(ratios));
    };
    std::printf("%-44s %12s\n", "", "median, ms");
    std::printf("%-44s %12.2f\n", "search, 1 TiB sparse, 64 MiB of data", 1e3 * Median(holesTimes));
    std::printf("%-44s %12.2f\n", "search, the 64 MiB alone", 1e3 * Median(data64Times));
    std::printf("%-44s %12.2f\n", "search, 1 GiB, no holes", 1e3 * Median(oneTimes));
    std::printf("%-44s %12.2f\n", "search, 4 GiB, no holes", 1e3 * Median(fourTimes));
    std::printf("%-44s %12.4f\n", "scroll step at the end of 1 TiB", 1e3 * Median(bigStep));
    std::printf("%-44s %12.4f\n", "scroll step at the end of 1 MiB", 1e3 * Median(smallStep));
    const double sparse = ratioOfRounds(holesTimes, data64Times, 1);
    const double step = ratioOfRounds(bigStep, smallStep, 1);
    std::printf("\n4 GiB / 1 GiB per byte, each round:");
    for (const double ratio : perByte) std::printf(" %.3f", ratio);
    std::printf("\n  median %.3f, lowest %.3f, highest %.3f (target 1)\n", Median(perByte),
                *std::min_element(perByte.begin(), perByte.end()),
                *std::max_element(perByte.begin(), perByte.end()));
    if (!cold) {
      std::printf("  least share of pages cached before a search: 1 GiB %.4f, 4 GiB %.4f%s\n",
                  oneResident, fourResident,
                  std::min(oneResident, fourResident) < 1 ? " (NOT all page-cached)" : "");
    }
    std::printf("\nratios of the same rounds (median):\n");
    std::printf("  1 TiB sparse / its 64 MiB alone:         %.3f (target at most 1.2)\n", sparse);
    std::printf("  scroll step at 1 TiB / at 1 MiB:         %.3f (target at most 1.05)\n", step);
    std::printf("load average at the end: %s\n", quib::bench::LoadAverage().c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "large_file_bench: %s\n", error.what());
    return 1;
  }
}
