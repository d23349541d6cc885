// The map of a page-cached file against the read floor: TMapBuilder over a file of 1 GiB
// (quarters of zeros, text, random bytes and a short pattern), mapped in 1000 rows through the
// real file layer, against a plain loop of 64 KiB read() calls over the same file, in turns, in
// the same process; and the resident memory the map adds.
//
//   map_bench [directory [MiB [rounds]]]   (defaults: the system's temporary directory,
//                                            1024 MiB, 5 rounds)
//
// The map's threads (as many as the processors this process may run on, less one, at most four:
// run it under taskset for fewer) run at the idle priority they always take, so on a busy machine
// they wait for every other program: the load is printed beside the figures. A figure is the median
// of the rounds, the ratio the median of the rounds' ratios.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/map/map_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

using quib::bench::Median;

// VmRSS of this process, in KiB.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

double ReadFloor(const std::string& path) {
  std::vector<char> block(65536);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  const auto start = Clock::now();
  while (::read(fd, block.data(), block.size()) > 0) {
  }
  const auto end = Clock::now();
  ::close(fd);
  return std::chrono::duration<double>(end - start).count();
}

struct TMapRun {
  double seconds;
  long addedKiB;
};

TMapRun MapOnce(const std::string& path, quib::TFileOffset length) {
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
  const long before = ResidentKiB();
  quib::TMapBuilder builder([&] {
    const std::lock_guard lock(mutex);
    ++calls;
    changed.notify_all();
  });
  const auto start = Clock::now();
  builder.Start(quib::PosixFileSystem().Open(path, quib::TOpenMode::ReadOnly), length, 1000);
  int seen = 0;
  long peak = before;
  while (true) {
    if (builder.Take().Complete) break;
    peak = std::max(peak, ResidentKiB());
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return calls > seen; });
    seen = calls;
  }
  const auto end = Clock::now();
  peak = std::max(peak, ResidentKiB());
  return {std::chrono::duration<double>(end - start).count(), peak - before};
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const quib::bench::TFileBenchArguments args =
        quib::bench::ReadFileBenchArguments(argc, argv, 5);
    const quib::bench::TScratchDir dir(args.parent, "quib-map-bench");
    const std::string path = dir.File("mixed.bin");
    std::mt19937 engine(1);
    std::int64_t done = 0;
    quib::bench::WriteInChunks(path, args.length, [&](std::vector<std::uint8_t>& chunk) {
      const std::int64_t quarter = args.length / 4;
      for (std::size_t i = 0; i < chunk.size(); ++i) {
        const std::int64_t at = done + static_cast<std::int64_t>(i);
        const std::int64_t part = at / std::max<std::int64_t>(quarter, 1);
        chunk[i] = part == 0   ? 0
                   : part == 1 ? static_cast<std::uint8_t>("The quick brown fox. "[at % 21])
                   : part == 2 ? static_cast<std::uint8_t>(engine())
                               : static_cast<std::uint8_t>(0x80 + at % 4);
      }
      done += static_cast<std::int64_t>(chunk.size());
    });
    ReadFloor(path);  // into the page cache
    std::vector<double> floors, maps, ratios;
    long added = 0;
    for (int round = 0; round < args.rounds; ++round) {
      const double floor = ReadFloor(path);
      const TMapRun map = MapOnce(path, static_cast<quib::TFileOffset>(args.length));
      floors.push_back(floor);
      maps.push_back(map.seconds);
      ratios.push_back(map.seconds / floor);
      added = std::max(added, map.addedKiB);
    }
    std::printf("map of %lld MiB, page-cached, 1000 rows, %d rounds, %d threads; %s; load %s\n",
                static_cast<long long>(args.length >> 20), args.rounds, quib::MapThreadCount(),
                quib::bench::CpuModel().c_str(), quib::bench::LoadAverage().c_str());
    std::printf("read floor (64 KiB read() loop)  %8.3f s\n", Median(floors));
    std::printf("map complete                     %8.3f s   %.2fx the floor\n", Median(maps),
                Median(ratios));
    std::printf("resident memory added, at most   %8ld KiB\n", added);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "map_bench: %s\n", error.what());
    return 1;
  }
}
