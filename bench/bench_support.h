// What the benchmarks share: a scratch directory that goes away however a run ends, and the
// machine's description for the figures.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace quib::bench {

// The median of `values` (the mean of the middle two for an even count); `values` not empty.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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

// Writes the file's dirty pages to the storage and waits for them: a file read while its pages
// are still being written back reads at a fraction of the page cache's speed, which would
// weigh on the first rounds measured and not on the later ones.
inline void SyncToStorage(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::system_category(), "cannot open " + path);
  const int synced = fsync(fd);
  const int error = errno;
  close(fd);
  if (synced != 0) throw std::system_error(error, std::system_category(), "cannot sync " + path);
}

// The share of the file's pages in the page cache, 0 to 1 (mincore over a mapping of it).
inline double ResidentShare(const std::string& path) {
  const auto fail = [&](const char* what) {
    throw std::system_error(errno, std::system_category(), what + (" " + path));
  };
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open");
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    close(fd);
    fail("cannot take the size of");
  }
  const auto length = static_cast<std::size_t>(info.st_size);
  if (length == 0) {
    close(fd);
    return 1;
  }
  void* map = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (map == MAP_FAILED) fail("cannot map");
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((length + page - 1) / page);
  const int error = mincore(map, length, resident.data());
  munmap(map, length);
  if (error != 0) fail("cannot see the pages of");
  const auto in =
      std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
  return static_cast<double>(in) / static_cast<double>(resident.size());
}

// The 1, 5 and 15 minute load averages.
inline std::string LoadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace quib::bench
