// What the benchmarks share: a scratch directory that goes away however a run ends, and the
// machine's description for the figures.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace quib::bench {

// A fresh directory `prefix`-XXXXXX under `parent`, removed with its files at the end.
class TScratchDir {
 public:
  TScratchDir(const std::filesystem::path& parent, const std::string& prefix) {
    std::string pattern = (parent / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
  }
  ~TScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  // The path of `name` inside the directory.
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The search benchmarks' arguments, DIRECTORY [MiB [ROUNDS]]: where their file goes, its size
// (below 2 GiB, as the page window takes) and how many rounds each figure is the median of.
struct TFileBenchArguments {
  std::filesystem::path parent;
  std::int64_t length;
  int rounds;
};

inline TFileBenchArguments ReadFileBenchArguments(int argc, char** argv, int defaultRounds) {
  const std::filesystem::path parent =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  const std::int64_t mebibytes = argc > 2 ? std::stoll(argv[2]) : 1024;
  const int rounds = argc > 3 ? std::stoi(argv[3]) : defaultRounds;
  if (mebibytes < 1 || mebibytes > 2047) throw std::invalid_argument("size: 1 to 2047 MiB");
  if (rounds < 1) throw std::invalid_argument("rounds: at least 1");
  return {parent, mebibytes << 20, rounds};
}

// Writes `length` bytes to `path` in chunks of 16 MiB, each zeroed and then given to `fill`.
inline void WriteInChunks(const std::string& path, std::int64_t length,
                          const std::function<void(std::vector<std::uint8_t>&)>& fill) {
  std::vector<std::uint8_t> chunk(std::size_t{16} << 20);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::int64_t written = 0; written < length;) {
    std::fill(chunk.begin(), chunk.end(), std::uint8_t{0});
    fill(chunk);
    const auto count =
        std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()), length - written);
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(count));
    written += count;
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// The processor's model name from /proc/cpuinfo, or "unknown".
inline std::string CpuModel() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// The 1, 5 and 15 minute load averages.
inline std::string LoadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace quib::bench
