// The search for patterns with wildcards against the plain search, in one run: RunSearch through
// the page window for an absent pattern typed with ?? and for the same pattern's exact form, on a
// random file; and on a file of 61s, patterns made to defeat the wildcards' filter (an exact run
// that lies everywhere, the whole nowhere), against the exact pattern of the same length there
// and against the position-by-position scan of the masked pattern. Page-cached; MB/s, the median
// of the rounds, and the ratios of the same run.
//
//   masked_search_bench [directory [MiB [rounds]]]   (defaults: the system's temporary
//                                                     directory, 1024 MiB, 5 rounds)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/engine_search.h"
#include "core/search/masked_finder.h"
#include "core/text/byte_pattern.h"

namespace {

using quib::bench::TScratchDir;
using Clock = std::chrono::steady_clock;

using quib::bench::Median;

// RunSearch from the top for the pattern typed as `hex` in Search(Hex); seconds taken. Throws
// when it found the pattern.
double TimeRunSearch(const std::string& path, const std::string& hex) {
  const auto [seconds, notices] = quib::bench::TimedOverFile(
      path, hex,
      [](auto& engine, auto& viewer, auto& window) { engine.RunSearch(viewer, window); });
  if (notices != 1) throw std::runtime_error("found " + hex);
  return seconds;
}

// The masked pattern checked at each position of `length` bytes of `path`, in blocks as the
// search reads them; seconds taken.
double TimePositionScan(const std::string& path, std::int64_t length, const std::string& hex) {
  const quib::TBytePattern pattern = quib::HexToBytePattern(hex, 4096);
  std::vector<std::uint8_t> block(65536);
  std::ifstream in(path, std::ios::binary);
  const auto start = Clock::now();
  std::int64_t found = 0;
  for (std::int64_t at = 0; at < length;) {
    const auto count = static_cast<std::int64_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), length - at));
    in.seekg(at);
    in.read(reinterpret_cast<char*>(block.data()), count);
    for (std::int64_t p = 0; p + pattern.Length() <= count; ++p) {
      found += pattern.Matches(block.data() + p) ? 1 : 0;
    }
    if (at + count >= length) break;
    at += count - pattern.Length() + 1;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (found != 0) throw std::runtime_error("the scan found " + hex);
  return seconds;
}

std::string Repeat(const std::string& byte, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += byte + " ";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const quib::bench::TFileBenchArguments args =
        quib::bench::ReadFileBenchArguments(argc, argv, 5);
    const TScratchDir dir(args.parent, "quib-masked-bench");
    const std::string randomFile = dir.File("random.bin");
    const std::string sameFile = dir.File("same.bin");
    std::uint64_t state = 27;
    // Bytes 00 to 7F: no pattern of bytes from 80 up lies in the random file.
    quib::bench::WriteInChunks(randomFile, args.length, [&](std::vector<std::uint8_t>& chunk) {
      for (auto& b : chunk) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        b = static_cast<std::uint8_t>((state >> 33) & 0x7F);
      }
    });
    quib::bench::WriteInChunks(sameFile, args.length, [](std::vector<std::uint8_t>& chunk) {
      std::fill(chunk.begin(), chunk.end(), std::uint8_t{0x61});
    });
    const std::int64_t scanLength = std::min<std::int64_t>(args.length, std::int64_t{16} << 20);
    struct TRow {
      const char* name;
      const std::string* file;
      std::string hex;
      bool positionScan;
    };
    std::vector<TRow> rows = {
        {"random file, exact 80 81 82 83 84 85", &randomFile, "80 81 82 83 84 85", false},
        {"random file, 80 81 ?? ?? 84 85", &randomFile, "80 81 ?? ?? 84 85", false},
        {"random file, 8? 81 ?? ?2 84 85", &randomFile, "8? 81 ?? ?2 84 85", false},
        {"61s, exact 16 x 61 then 62 (17 bytes)", &sameFile, Repeat("61", 16) + "62", false},
        {"61s, 16 x 61, ??, 62 (18 bytes)", &sameFile, Repeat("61", 16) + "?? 62", false},
        {"61s, 62, ??, 16 x 61 (18 bytes)", &sameFile, "62 ?? " + Repeat("61", 16), false},
        {"61s, exact 254 x 61 then 62", &sameFile, Repeat("61", 254) + "62", false},
        {"61s, 6?, 253 x 61, ?2 (255 bytes)", &sameFile, "6? " + Repeat("61", 253) + "?2", false},
        {"61s, position scan of 6?, 253 x 61, ?2 (first 16 MiB)", &sameFile,
         "6? " + Repeat("61", 253) + "?2", true},
        {"61s, position scan of 16 x 61, ??, 62 (first 16 MiB)", &sameFile,
         Repeat("61", 16) + "?? 62", true},
    };
    std::vector<std::vector<double>> rates(rows.size());
    // Read each file once before the rounds, so that both are in the page cache.
    for (const std::string* file : {&randomFile, &sameFile}) {
      std::ifstream warm(*file, std::ios::binary);
      std::vector<char> buffer(std::size_t{1} << 20);
      while (warm.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
      }
    }
    const std::string loadBefore = quib::bench::LoadAverage();
    for (int round = 0; round < args.rounds; ++round) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const TRow& row = rows[i];
        const double bytes = static_cast<double>(row.positionScan ? scanLength : args.length);
        const double seconds = row.positionScan ? TimePositionScan(*row.file, scanLength, row.hex)
                                                : TimeRunSearch(*row.file, row.hex);
        rates[i].push_back(bytes / seconds / 1e6);
      }
    }
    std::printf("masked_search_bench: %lld MiB files, %d rounds, %s\n",
                static_cast<long long>(args.length >> 20), args.rounds,
                quib::bench::CpuModel().c_str());
    std::printf("load average before: %s, after: %s\n\n", loadBefore.c_str(),
                quib::bench::LoadAverage().c_str());
    std::printf("%-58s %10s\n", "RunSearch (or the scan), page-cached", "MB/s");
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::printf("%-58s %10.0f\n", rows[i].name, Median(rates[i]));
    }
    const auto rate = [&](std::size_t i) { return Median(rates[i]); };
    std::printf("\nRatios of the medians\n");
    std::printf("masked / exact, random file, 80 81 ?? ?? 84 85      %6.2f\n", rate(1) / rate(0));
    std::printf("masked / exact, random file, 8? 81 ?? ?2 84 85      %6.2f\n", rate(2) / rate(0));
    std::printf("masked / exact, 61s, 18 against 17 bytes            %6.2f\n", rate(4) / rate(3));
    std::printf("masked / exact, 61s, 255 bytes                      %6.2f\n", rate(7) / rate(6));
    const double adversarial = rate(7) / rate(8);
    const double shortAdversarial = rate(4) / rate(9);
    std::printf("masked / position scan, 61s, 255 bytes (target 10) %6.1f\n", adversarial);
    std::printf("masked / position scan, 61s, 18 bytes               %6.1f\n", shortAdversarial);
    const bool met = adversarial >= 10;
    std::printf("\n%s\n", met ? "All targets met." : "Some targets MISSED.");
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "masked_search_bench: %s\n", error.what());
    return 2;
  }
}
