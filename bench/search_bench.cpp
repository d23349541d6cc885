// The search benchmark: in one run, on page-cached files of 1 GiB, the read floor, glibc memmem
// over the same blocks, RunSearch and the position-by-position scan, in MB/s, with the ratios.
//
//   search_bench [directory [MiB]]   (defaults: the system's temporary directory, 1024 MiB)
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/null_window.h"
#include "core/conversions.h"
#include "core/data_file.h"
#include "core/messages.h"
#include "core/pattern_finder.h"
#include "core/search_engine.h"
#include "core/viewer_host.h"
#include "core/viewer_state.h"

namespace {
using quib::bench::CpuModel;
using quib::bench::TNullHost;
using quib::bench::TNullWindow;
using quib::bench::TScratchDir;

using quib::SearchBlockSize;
using Bytes = std::vector<std::uint8_t>;

constexpr int Runs = 3;  // each figure is the best of this many runs
constexpr std::int64_t RandomScanSlice = std::int64_t{64} << 20;
constexpr std::int64_t AdversarialScanSlice = std::int64_t{4} << 20;

// splitmix64: fast, and the same bytes on every run.
class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  void Fill(std::uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 8) {
      const std::uint64_t word = Next();
      std::memcpy(data + i, &word, std::min<std::size_t>(8, count - i));
    }
  }

 private:
  std::uint64_t state_;
};

Bytes RandomPattern(std::size_t length, std::uint64_t seed) {
  Bytes pattern(length);
  TRandom(seed).Fill(pattern.data(), length);
  return pattern;
}

// Changes one byte of every occurrence of the patterns in [data, data + count) until none is
// left; the bytes before `fresh` were cleaned before and are not changed.
void RemoveOccurrences(std::uint8_t* data, std::size_t count, std::size_t fresh,
                       const std::vector<Bytes>& patterns) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const Bytes& pattern : patterns) {
      for (std::size_t from = 0; from + pattern.size() <= count;) {
        void* hit = memmem(data + from, count - from, pattern.data(), pattern.size());
        if (hit == nullptr) break;
        const auto at = static_cast<std::size_t>(static_cast<std::uint8_t*>(hit) - data);
        const std::size_t last = at + pattern.size() - 1;  // always at or after `fresh`
        if (last < fresh) throw std::logic_error("occurrence in bytes already written");
        data[last] = static_cast<std::uint8_t>(data[last] ^ 0x01);
        changed = true;
        from = at + 1;
      }
    }
  }
}

// Writes `length` random bytes that hold none of the patterns.
void WriteRandomFile(const std::string& path, std::int64_t length,
                     const std::vector<Bytes>& patterns) {
  constexpr std::size_t Chunk = std::size_t{16} << 20;
  std::size_t carry = 0;
  for (const Bytes& pattern : patterns) carry = std::max(carry, pattern.size() - 1);
  Bytes buffer(carry + Chunk);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  TRandom random(20240611);
  std::size_t kept = 0;  // bytes of the previous chunk at the buffer's start
  for (std::int64_t written = 0; written < length;) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(Chunk, length - written));
    random.Fill(buffer.data() + kept, count);
    RemoveOccurrences(buffer.data(), kept + count, kept, patterns);
    out.write(reinterpret_cast<const char*>(buffer.data() + kept),
              static_cast<std::streamsize>(count));
    written += static_cast<std::int64_t>(count);
    const std::size_t keep = std::min(carry, kept + count);
    std::memmove(buffer.data(), buffer.data() + kept + count - keep, keep);
    kept = keep;
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void WriteZeroFile(const std::string& path, std::int64_t length) {
  const Bytes zeros(std::size_t{16} << 20, 0);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::int64_t written = 0; written < length;) {
    const auto count =
        std::min<std::int64_t>(static_cast<std::int64_t>(zeros.size()), length - written);
    out.write(reinterpret_cast<const char*>(zeros.data()), static_cast<std::streamsize>(count));
    written += count;
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

using TBlockFinder = std::function<std::int32_t(const std::uint8_t*, std::int32_t,
                                                const std::uint8_t*, std::int32_t)>;

// RunSearch's blocks, reads and overlap with another way of examining a block, over the
// first `limit` bytes; the match offset or -1.
std::int64_t ScanBlocks(const std::string& path, std::int64_t limit, const Bytes& pattern,
                        const TBlockFinder& find) {
  auto file = quib::PosixFileSystem().Open(path, quib::TOpenMode::ReadOnly);
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(SearchBlockSize);
  const auto m = static_cast<std::int32_t>(pattern.size());
  for (std::int64_t start = 16; start <= limit - m;) {
    const auto length =
        static_cast<std::int32_t>(std::min<std::int64_t>(SearchBlockSize, limit - start));
    file->Seek(start);
    file->ReadExact(block.get(), static_cast<std::size_t>(length));
    const std::int32_t at = find(block.get(), length, pattern.data(), m);
    if (at >= 0) return start + at;
    start += length - m + 1;
  }
  return -1;
}

// The floor: the same file in 65536-byte blocks, nothing examined.
void ReadOnly(const std::string& path, std::int64_t length) {
  auto file = quib::PosixFileSystem().Open(path, quib::TOpenMode::ReadOnly);
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(SearchBlockSize);
  for (std::int64_t start = 0; start < length; start += SearchBlockSize) {
    file->Seek(start);
    file->ReadExact(block.get(), static_cast<std::size_t>(
                                     std::min<std::int64_t>(SearchBlockSize, length - start)));
  }
}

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
  for (std::int32_t p = 0; p <= length - patternLength; ++p) {
    if (quib::SameBytes(data + p, pattern, patternLength)) return p;
  }
  return -1;
}

// RunSearch from the top of the file; false when it found the pattern.
bool RunSearchFindsNothing(const std::string& path, const Bytes& pattern) {
  TNullHost host;
  quib::TMessages messages;
  quib::InitMessages(messages);
  quib::TViewer viewer(host, messages);
  viewer.InitViewerState();
  viewer.OpenDataFile(path);
  if (!viewer.State().FileIsOpen) throw std::runtime_error("cannot open " + path);
  viewer.SetPattern(quib::TTextKind::Hex,
                    quib::BytesToHex(pattern.data(), static_cast<std::int32_t>(pattern.size())));
  quib::TSearchEngine engine;
  TNullWindow window;
  engine.RunSearch(viewer, window);
  viewer.ReleaseViewerState();
  return window.Notices == 1;
}

// The best rate of `Runs` runs of `work` over `bytes` bytes, in MB/s (10^6 bytes a second).
double Rate(std::int64_t bytes, const std::function<void()>& work) {
  double best = 0;
  for (int run = 0; run < Runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::max(best, static_cast<double>(bytes) / seconds / 1e6);
  }
  return best;
}

void Expect(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

void Print(const char* name, double rate) {
  std::printf("  %-52s %9.0f MB/s\n", name, rate);
}

bool PrintRatio(const char* name, double ratio, double target) {
  const bool met = ratio >= target;
  std::printf("  %-52s %6.2fx  (target >= %.1fx: %s)\n", name, ratio, target,
              met ? "met" : "MISSED");
  return met;
}

int Run(const std::filesystem::path& parent, std::int64_t length) {
  const Bytes random4 = RandomPattern(4, 4);
  const Bytes random64 = RandomPattern(64, 64);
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
  // Into the page cache before anything is timed.
  ReadOnly(randomFile, length);
  ReadOnly(zeroFile, length);

  std::printf("\nMachine: %u processors, %s\n", std::thread::hardware_concurrency(),
              CpuModel().c_str());
  std::printf("Files: %lld bytes each, page-cached; best of %d runs; blocks of %d bytes\n\n",
              static_cast<long long>(length), Runs, SearchBlockSize);

  std::int64_t found = 0;
  const auto scan = [&found](const std::string& path, std::int64_t limit, const Bytes& pattern,
                             const TBlockFinder& find) {
    return
        [&found, &path, limit, &pattern, find] { found = ScanBlocks(path, limit, pattern, find); };
  };
  const auto search = [&found](const std::string& path, const Bytes& pattern) {
    return [&found, &path, &pattern] { found = RunSearchFindsNothing(path, pattern) ? -1 : 0; };
  };

  const double floorRandom = Rate(length, [&] { ReadOnly(randomFile, length); });
  const double floorZeros = Rate(length, [&] { ReadOnly(zeroFile, length); });

  const double memmem4 = Rate(length, scan(randomFile, length, random4, Memmem));
  Expect(found < 0, "the 4-byte pattern is in the random file");
  const double memmem64 = Rate(length, scan(randomFile, length, random64, Memmem));
  Expect(found < 0, "the 64-byte pattern is in the random file");
  const double memmemA = Rate(length, scan(zeroFile, length, zerosThenOne, Memmem));
  Expect(found < 0, "254 x 00, 01 found in zeros");
  const double memmemB = Rate(length, scan(zeroFile, length, oneThenZeros, Memmem));
  Expect(found < 0, "01, 254 x 00 found in zeros");

  const double search4 = Rate(length, search(randomFile, random4));
  Expect(found < 0, "RunSearch found the 4-byte pattern");
  const double search64 = Rate(length, search(randomFile, random64));
  Expect(found < 0, "RunSearch found the 64-byte pattern");
  const double searchA = Rate(length, search(zeroFile, zerosThenOne));
  Expect(found < 0, "RunSearch found 254 x 00, 01");
  const double searchB = Rate(length, search(zeroFile, oneThenZeros));
  Expect(found < 0, "RunSearch found 01, 254 x 00");

  const double same4 =
      Rate(RandomScanSlice, scan(randomFile, RandomScanSlice, random4, SameBytesScan));
  const double sameA =
      Rate(AdversarialScanSlice, scan(zeroFile, AdversarialScanSlice, zerosThenOne, SameBytesScan));

  std::printf("(a) The floor: 65536-byte reads, nothing examined\n");
  Print("random file", floorRandom);
  Print("zero-filled file", floorZeros);
  std::printf("(b) glibc memmem over the same blocks\n");
  Print("absent 4-byte pattern, random file", memmem4);
  Print("absent 64-byte pattern, random file", memmem64);
  Print("254 x 00 then 01, zero-filled file", memmemA);
  Print("01 then 254 x 00, zero-filled file", memmemB);
  std::printf("(c) RunSearch, no-op window operations\n");
  Print("absent 4-byte pattern, random file", search4);
  Print("absent 64-byte pattern, random file", search64);
  Print("254 x 00 then 01, zero-filled file", searchA);
  Print("01 then 254 x 00, zero-filled file", searchB);
  std::printf("(d) Position-by-position SameBytes scan over the same blocks, on a slice\n");
  std::printf("  %-52s %9.0f MB/s\n",
              ("absent 4-byte pattern, first " + std::to_string(RandomScanSlice >> 20) +
               " MiB of the random file")
                  .c_str(),
              same4);
  std::printf(
      "  %-52s %9.1f MB/s\n",
      ("254 x 00 then 01, first " + std::to_string(AdversarialScanSlice >> 20) + " MiB of zeros")
          .c_str(),
      sameA);

  std::printf("\nRatios\n");
  bool met = true;
  met &= PrintRatio("RunSearch / floor, 4-byte pattern", search4 / floorRandom, 0.6);
  met &= PrintRatio("RunSearch / floor, 64-byte pattern", search64 / floorRandom, 0.6);
  met &= PrintRatio("RunSearch / memmem, 254 x 00 then 01", searchA / memmemA, 1.0);
  met &= PrintRatio("RunSearch / memmem, 01 then 254 x 00", searchB / memmemB, 1.0);
  std::printf("  %-52s %6.2fx\n", "RunSearch / memmem, 4-byte pattern", search4 / memmem4);
  std::printf("  %-52s %6.0fx\n", "RunSearch / SameBytes scan, 254 x 00 then 01", searchA / sameA);
  std::printf("\n%s\n", met ? "All targets met." : "Some targets MISSED.");
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::filesystem::path parent =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const std::int64_t mebibytes = argc > 2 ? std::stoll(argv[2]) : 1024;
    if (mebibytes < 1 || mebibytes > 2047) throw std::invalid_argument("size: 1 to 2047 MiB");
    return Run(parent, mebibytes << 20);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "search_bench: %s\n", error.what());
    return 2;
  }
}
