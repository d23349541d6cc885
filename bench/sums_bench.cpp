// Edit > Checksum's engine against its peers on a page-cached file of 1 GiB, in the same run:
// SHA-256 alone against `sha256sum`, CRC-32 alone against the read floor (a loop of 64 KiB
// read() calls into a buffer that begins on a page), and all six sums together as the window
// takes them, against the floor too.
//
//   sums_bench [directory [MiB [rounds]]]   (defaults: the system's temporary directory,
//                                            1024 MiB, 5 rounds)
//
// Each figure is the median wall time of the rounds; a round runs every row once, one after the
// other, after the file was written to the storage and one read of it has put it in the page
// cache (checked with mincore before the rounds and after them). A ratio is the peer's
// time over QUIB's (at least 1: QUIB as fast or faster), the median of the rounds' ratios.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_support.h"
#include "bench/engine_search.h"
#include "core/file/read_buffer.h"
#include "core/sums/byte_sums.h"

namespace {

using quib::TByteConsumer;
using quib::TByteSum;
using quib::TSumKind;

constexpr std::size_t LoopBlock = 65536;

double ReadLoop(const std::string& path) {
  const auto before = std::chrono::steady_clock::now();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::system_category(), "open " + path);
  const quib::TReadBuffer buffer = quib::MakeReadBuffer(LoopBlock);
  for (;;) {
    const ssize_t got = read(fd, buffer.get(), LoopBlock);
    if (got < 0) throw std::system_error(errno, std::system_category(), "read");
    if (got == 0) break;
  }
  close(fd);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

double Tool(const std::string& tool, const std::string& path) {
  const std::string command = tool + " '" + path + "' >/dev/null";
  const auto before = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

// The file opened in the page window and walked by the engine for `kinds`, as Checksum walks.
double Walk(const std::string& path, const std::vector<TSumKind>& kinds) {
  const auto before = std::chrono::steady_clock::now();
  quib::bench::TNullHost host;
  quib::TMessages messages;
  quib::InitMessages(messages);
  quib::TViewer viewer(host, messages);
  viewer.InitViewerState();
  viewer.OpenDataFile(path);
  if (!viewer.State().FileIsOpen) throw std::runtime_error("cannot open " + path);
  std::vector<std::unique_ptr<TByteSum>> sums;
  std::vector<TByteConsumer*> consumers;
  for (const TSumKind kind : kinds) {
    sums.push_back(std::make_unique<TByteSum>(kind));
    consumers.push_back(sums.back().get());
  }
  quib::TSearchEngine engine;
  quib::bench::TNullWindow window;
  if (engine.WalkBytes(viewer, window, 0, viewer.State().FileLength, consumers) !=
      quib::TWalkResult::Done) {
    throw std::runtime_error("the walk did not end");
  }
  for (const auto& sum : sums) {
    if (sum->Hex().empty()) throw std::runtime_error("no sum");
  }
  viewer.ReleaseViewerState();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
}

using quib::bench::Median;

}  // namespace

int main(int argc, char** argv) {
  try {
    const quib::bench::TFileBenchArguments args =
        quib::bench::ReadFileBenchArguments(argc, argv, 5);
    const quib::bench::TScratchDir dir(args.parent, "sums-bench");
    const std::string path = dir.File("data.bin");
    std::uint32_t x = 1;
    quib::bench::WriteInChunks(path, args.length, [&](std::vector<std::uint8_t>& chunk) {
      for (auto& b : chunk) {
        x = x * 1664525 + 1013904223;
        b = static_cast<std::uint8_t>(x >> 24);
      }
    });
    quib::bench::SyncToStorage(path);
    ReadLoop(path);
    if (quib::bench::ResidentShare(path) < 1) {
      throw std::runtime_error("the file does not stay in the page cache");
    }

    struct TRow {
      const char* name;
      std::vector<double> quib, peer, ratio;
    };
    TRow rows[] = {{"SHA-256 / sha256sum", {}, {}, {}},
                   {"CRC-32 / read floor", {}, {}, {}},
                   {"all six / read floor", {}, {}, {}}};
    const std::vector<TSumKind> all(quib::AllSumKinds.begin(), quib::AllSumKinds.end());
    for (int round = 0; round < args.rounds; ++round) {
      const double sha = Walk(path, {TSumKind::Sha256});
      const double tool = Tool("sha256sum", path);
      const double floor = ReadLoop(path);
      const double crc = Walk(path, {TSumKind::Crc32});
      const double six = Walk(path, all);
      const double values[3][2] = {{sha, tool}, {crc, floor}, {six, floor}};
      for (int r = 0; r < 3; ++r) {
        rows[r].quib.push_back(values[r][0]);
        rows[r].peer.push_back(values[r][1]);
        rows[r].ratio.push_back(values[r][1] / values[r][0]);
      }
    }
    std::printf("sums_bench: %lld MiB page-cached, %d rounds, %s, load %s\n",
                static_cast<long long>(args.length >> 20), args.rounds,
                quib::bench::CpuModel().c_str(), quib::bench::LoadAverage().c_str());
    std::printf("%-22s %10s %10s %8s %16s\n", "row", "quib s", "peer s", "ratio",
                "lowest, highest");
    for (const TRow& row : rows) {
      std::printf("%-22s %10.3f %10.3f %8.2f %8.2f %7.2f\n", row.name, Median(row.quib),
                  Median(row.peer), Median(row.ratio),
                  *std::min_element(row.ratio.begin(), row.ratio.end()),
                  *std::max_element(row.ratio.begin(), row.ratio.end()));
    }
    std::printf("share of the file's pages cached after the rounds: %.4f; load at the end %s\n",
                quib::bench::ResidentShare(path), quib::bench::LoadAverage().c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sums_bench: %s\n", error.what());
    return 1;
  }
}
