// Starting a copy of a system program, for tests of what the system allows while a file runs
// as a program or is held open for writing.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quib::test {

// Copies the program `source` (e.g. "/bin/true") to `target`, executable; false when it cannot.
bool CopyProgram(const std::string& source, const std::string& target);

// Runs `path` with `args` to its end: its exit status, or -errno when the system refused to
// start it (ETXTBSY while a process holds it open for writing).
int RunProgram(const std::string& path, const std::vector<std::string>& args);

// A program started for the object's life: killed and waited for at the end.
class RunningProgram {
 public:
  RunningProgram(const std::string& path, const std::vector<std::string>& args);
  ~RunningProgram() { Stop(); }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // 0 once the program runs, or the errno of the failed start.
  [[nodiscard]] int StartError() const { return error_; }
  // Kills the program and waits until it has ended.
  void Stop();

 private:
  pid_t pid_ = -1;
  int error_ = 0;
};

}  // namespace quib::test
