// Next Difference against the read floor and cmp, same run: two files of 1 GiB that differ only
// in their last byte; TDifferenceSearch::Next from the start, against a loop of 64 KiB read()
// calls over both files (a block of A, then the same block of B, as the search reads them), and
// against `cmp A B`. Page-cached (each file read once before), then evicted from the page cache
// (POSIX_FADV_DONTNEED) before each run.
//
//   compare_bench [directory [MiB [rounds]]]   (defaults: the system's temporary directory,
//                                               1024 MiB, 5 rounds)
//
// A figure is the median of the rounds' wall times on the monotonic clock; the ratios are the
// medians of the rounds' ratios, each round's three runs one after the other.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_support.h"
#include "bench/engine_search.h"
#include "core/search/difference_search.h"

namespace {

using quib::bench::TScratchDir;

constexpr std::size_t LoopBlock = 65536;

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::system_category(), what);
}

void ReadBoth(const std::string& a, const std::string& b) {
  const int fa = open(a.c_str(), O_RDONLY | O_CLOEXEC);
  const int fb = open(b.c_str(), O_RDONLY | O_CLOEXEC);
  if (fa < 0 || fb < 0) ThrowErrno("open");
  posix_fadvise(fa, 0, 0, POSIX_FADV_SEQUENTIAL);
  posix_fadvise(fb, 0, 0, POSIX_FADV_SEQUENTIAL);
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(2 * LoopBlock);
  for (;;) {
    const ssize_t got = read(fa, buffer.get(), LoopBlock);
    if (got < 0 || read(fb, buffer.get() + LoopBlock, LoopBlock) != got) ThrowErrno("read");
    if (got == 0) break;
  }
  close(fa);
  close(fb);
}

void NextDifference(const std::string& a, const std::string& b, std::int64_t length) {
  quib::bench::TNullHost host;
  quib::TMessages messages;
  quib::InitMessages(messages);
  quib::TViewer viewerA(host, messages);
  quib::TViewer viewerB(host, messages);
  viewerA.InitViewerState();
  viewerB.InitViewerState();
  viewerA.OpenDataFile(a);
  viewerB.OpenDataFile(b);
  quib::TDifferenceSearch search;
  quib::bench::TNullWindow window;
  const quib::TDifferenceResult result = search.Next(viewerA.State(), viewerB.State(), -1, window);
  if (result.End != quib::TDifferenceEnd::Found || result.Run.Offset != length - 1) {
    throw std::runtime_error("the search did not find the last byte");
  }
  viewerA.ReleaseViewerState();
  viewerB.ReleaseViewerState();
}

void Cmp(const std::string& a, const std::string& b) {
  const std::string command = "cmp -s '" + a + "' '" + b + "'";
  // cmp exits 1 when the files differ, as they do.
  if (WEXITSTATUS(std::system(command.c_str())) != 1) throw std::runtime_error("cmp failed");
}

void Evict(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno("open");
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}

double Time(const std::function<void()>& run) {
  const auto before = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

using quib::bench::Median;

}  // namespace

int main(int argc, char** argv) {
  try {
    const quib::bench::TFileBenchArguments arguments =
        quib::bench::ReadFileBenchArguments(argc, argv, 5);
    TScratchDir dir(arguments.parent, "compare-bench");
    const std::string a = dir.File("a.bin");
    const std::string b = dir.File("b.bin");
    const auto fill = [](std::vector<std::uint8_t>& chunk) {
      for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(i * 31);
    };
    quib::bench::WriteInChunks(a, arguments.length, fill);
    quib::bench::WriteInChunks(b, arguments.length, fill);
    {
      // The last byte differs, and nothing else.
      const int fd = open(b.c_str(), O_WRONLY | O_CLOEXEC);
      const std::uint8_t byte = 0xEE;
      if (fd < 0 || pwrite(fd, &byte, 1, arguments.length - 1) != 1) ThrowErrno("pwrite");
      close(fd);
    }
    std::printf("two files of %lld MiB differing in the last byte; %d rounds; load %s; %s\n",
                static_cast<long long>(arguments.length >> 20), arguments.rounds,
                quib::bench::LoadAverage().c_str(), quib::bench::CpuModel().c_str());
    for (const bool cold : {false, true}) {
      std::vector<double> floor, next, cmp, nextToFloor, cmpToNext;
      const auto prepare = [&] {
        if (cold) {
          Evict(a);
          Evict(b);
        } else {
          ReadBoth(a, b);
        }
      };
      for (int round = 0; round < arguments.rounds; ++round) {
        prepare();
        floor.push_back(Time([&] { ReadBoth(a, b); }));
        prepare();
        next.push_back(Time([&] { NextDifference(a, b, arguments.length); }));
        prepare();
        cmp.push_back(Time([&] { Cmp(a, b); }));
        nextToFloor.push_back(next.back() / floor.back());
        cmpToNext.push_back(cmp.back() / next.back());
      }
      std::printf(
          "%s: read floor %.3f s, Next Difference %.3f s (%.2fx the floor), cmp %.3f s "
          "(%.2fx Next Difference)\n",
          cold ? "evicted" : "page-cached", Median(floor), Median(next), Median(nextToFloor),
          Median(cmp), Median(cmpToNext));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of this process: %ld KiB\n", usage.ru_maxrss);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "compare_bench: %s\n", error.what());
    return 1;
  }
}
