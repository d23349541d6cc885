// Find All against the forward search, in one run: on a page-cached file of random bytes 00 to
// 7F holding the pattern 80 81 82 83 at MaxListedMatches places spread evenly, Find All lists
// every one (its list copied block by block, as the window's list takes it) and RunSearch looks
// for 80 81 82 84, which lies nowhere, through the whole file. The median of the rounds and the
// ratio of the two. Pin it with taskset to measure on one or two processors.
//
//   find_all_bench [directory [MiB [rounds]]]   (defaults: the system's temporary directory,
//                                                1024 MiB, 5 rounds)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/engine_search.h"
#include "core/search/block_reader.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* Present = "80 81 82 83";
constexpr const char* Absent = "80 81 82 84";
// The target: Find All at most this many times the absent pattern's search.
constexpr double Target = 1.1;

using quib::bench::Median;

// Opens `path` with `hex` as the pattern and times `measure`; seconds taken.
template <class Measure>
double Timed(const std::string& path, const std::string& hex, Measure measure) {
  return quib::bench::TimedOverFile(path, hex, measure).first;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const quib::bench::TFileBenchArguments args =
        quib::bench::ReadFileBenchArguments(argc, argv, 5);
    const quib::bench::TScratchDir dir(args.parent, "quib-find-all-bench");
    const std::string file = dir.File("matches.bin");
    const std::int64_t spacing = args.length / quib::MaxListedMatches;
    if (spacing < 8) throw std::runtime_error("the file is too short for the matches");
    std::uint64_t state = 31;
    std::int64_t written = 0;
    std::int64_t placed = 0;
    quib::bench::WriteInChunks(file, args.length, [&](std::vector<std::uint8_t>& chunk) {
      for (auto& b : chunk) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        b = static_cast<std::uint8_t>((state >> 33) & 0x7F);
      }
      const std::int64_t end = written + std::ssize(chunk);
      // Each match whole inside one chunk: the spacing leaves room before a chunk's end.
      for (std::int64_t at = (written + spacing - 1) / spacing * spacing;
           at + 4 <= end && placed < quib::MaxListedMatches; at += spacing, ++placed) {
        for (int i = 0; i < 4; ++i)
          chunk[static_cast<std::size_t>(at - written + i)] = static_cast<std::uint8_t>(0x80 + i);
      }
      written = end;
    });
    {
      std::ifstream warm(file, std::ios::binary);
      std::vector<char> buffer(std::size_t{1} << 20);
      while (warm.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
      }
    }
    std::vector<double> findAll;
    std::vector<double> search;
    const std::string loadBefore = quib::bench::LoadAverage();
    for (int round = 0; round < args.rounds; ++round) {
      search.push_back(Timed(file, Absent, [](auto& engine, auto& viewer, auto& window) {
        engine.RunSearch(viewer, window);
        if (window.Notices != 1) throw std::runtime_error("found the absent pattern");
      }));
      findAll.push_back(Timed(file, Present, [&](auto& engine, auto& viewer, auto& window) {
        std::vector<quib::TFileOffset> list;
        const quib::TFoundMatches found =
            engine.FindAll(viewer, window, [&](const quib::TFoundMatches& sofar) {
              list.insert(list.end(), sofar.Listed.begin() + std::ssize(list), sofar.Listed.end());
            });
        if (found.Count != placed || std::ssize(list) != placed) {
          throw std::runtime_error("Find All listed " + std::to_string(found.Count) + " of " +
                                   std::to_string(placed));
        }
      }));
    }
    std::printf("find_all_bench: %lld MiB, %lld matches, %d rounds, %d processors, %s\n",
                static_cast<long long>(args.length >> 20), static_cast<long long>(placed),
                args.rounds, quib::UsableProcessors(), quib::bench::CpuModel().c_str());
    std::printf("load average before: %s, after: %s\n\n", loadBefore.c_str(),
                quib::bench::LoadAverage().c_str());
    const double bytes = static_cast<double>(args.length);
    std::printf("%-44s %8s %8s\n", "page-cached", "s", "MB/s");
    std::printf("%-44s %8.3f %8.0f\n", "RunSearch, 80 81 82 84 (absent)", Median(search),
                bytes / Median(search) / 1e6);
    std::printf("%-44s %8.3f %8.0f\n", "FindAll, 80 81 82 83", Median(findAll),
                bytes / Median(findAll) / 1e6);
    const double ratio = Median(findAll) / Median(search);
    std::printf("\nFind All / search (target at most %.1f): %.3f\n", Target, ratio);
    const bool met = ratio <= Target;
    std::printf("%s\n", met ? "Target met." : "Target MISSED.");
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "find_all_bench: %s\n", error.what());
    return 2;
  }
}
