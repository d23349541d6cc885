/*
 * Starts programs with posix_spawn and collects their end with waitpid, either at once for an exit
 * status or when a RunningProgram is stopped. A process id is kept only after a successful start.
 */
#include "tests/support/running_program.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace quib::test {

namespace {

// Starts the program; posix_spawn returns once it runs or the start failed.
int Start(const std::string& path, const std::vector<std::string>& args, pid_t& pid) {
  std::vector<std::string> words = {path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // The pointers lead into `words`, which must stay unchanged until the spawn has returned.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

bool CopyProgram(const std::string& source, const std::string& target) {
  std::error_code error;
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing,
                             error);
  return !error && ::chmod(target.c_str(), 0755) == 0;
}

int RunProgram(const std::string& path, const std::vector<std::string>& args) {
  pid_t pid = -1;
  const int error = Start(path, args, pid);
  // posix_spawn returns its error number instead of setting errno; negated, it cannot pass for an
  // exit status.
  if (error != 0) return -error;
  return Wait(pid);
}

RunningProgram::RunningProgram(const std::string& path, const std::vector<std::string>& args) {
  error_ = Start(path, args, pid_);
  if (error_ != 0) pid_ = -1;
}

void RunningProgram::Stop() {
  // Makes a second Stop harmless, such as the destructor's after an explicit one. It also matters
  // for a failed start, since kill with -1 would signal every process we may signal.
  if (pid_ < 0) return;
  ::kill(pid_, SIGKILL);
  Wait(pid_);
  pid_ = -1;
}

}  // namespace quib::test
