// Runs a program of this build as a child process, with its own environment and standard
// output and error, for tests of what happens from the start of a process to its end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quib::test {

class TProgram {
 public:
  // Starts `path` with `arguments` in `directory` (empty: this one), in this environment
  // without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, plus `environment`.
  TProgram(const std::string& path, const std::vector<std::string>& arguments,
           const std::vector<std::pair<std::string, std::string>>& environment,
           const std::string& directory = {});
  // Kills the program if it still runs.
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  [[nodiscard]] pid_t Pid() const { return pid_; }
  // Sends `signalNumber`.
  void Signal(int signalNumber) const;
  // Waits until the program has written `line` (and its line break) to standard output.
  bool WaitForLine(const std::string& line, std::chrono::seconds limit = std::chrono::seconds(30));
  // Waits until the program holds `path` open. False when it ended or the limit passed.
  bool WaitUntilOpen(const std::string& path,
                     std::chrono::seconds limit = std::chrono::seconds(30));
  // The wait status once the program has ended; none when it runs on after `limit`.
  std::optional<int> WaitForExit(std::chrono::seconds limit = std::chrono::seconds(30));
  // What it wrote to standard error, once it has ended.
  std::string Errors();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string outText_;
  std::optional<int> status_;
};

}  // namespace quib::test
