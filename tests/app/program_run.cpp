/*
 * Starts a child with posix_spawn, with its standard output and error tied to two pipes, and then
 * follows it by polling against deadlines. Output gathers in outText_ as WaitForLine reads it. The
 * system hands out a child's wait status only once, so whichever of WaitUntilOpen and WaitForExit
 * collects it keeps it in status_. The destructor and Errors go by that field, so Errors gives
 * text only after one of those two has seen the end.
 */
#include "tests/app/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <utility>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace quib::test {

namespace {

// The equals sign must follow directly, so "DISPLAY" does not match "DISPLAY_X=1". The size check
// comes first and keeps the index inside the entry.
bool HasName(const std::string& entry, const std::string& name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
         entry[name.size()] == '=';
}

}  // namespace

TProgram::TProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment,
                   const std::string& directory) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    bool dropped = false;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      dropped = dropped || HasName(variable, name);
    }
    // Inherited values of the variables given by the caller go too; otherwise a name would stand
    // twice in the child's environment.
    for (const auto& [name, value] : environment) dropped = dropped || HasName(variable, name);
    if (!dropped) variables.push_back(variable);
  }
  for (const auto& [name, value] : environment) {
    std::string variable = name;
    variable += '=';
    variable += value;
    variables.push_back(std::move(variable));
  }
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // posix_spawn wants arrays of pointers ended by a null. These point into the strings of argv,
  // which must therefore not change or move until the call is done; the same goes for variables
  // below.
  std::vector<char*> argvPointers;
  argvPointers.reserve(argv.size() + 1);
  for (std::string& a : argv) argvPointers.push_back(a.data());
  argvPointers.push_back(nullptr);
  std::vector<char*> envPointers;
  envPointers.reserve(variables.size() + 1);
  for (std::string& v : variables) envPointers.push_back(v.data());
  envPointers.push_back(nullptr);

  int out[2];
  int err[2];
  // Close-on-exec keeps the original descriptors out of this child and out of others started
  // meanwhile, which could hold a pipe open. The copies made by dup2 lack the flag, so 1 and 2
  // stay open in the program.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The change of directory takes place in the child, so the test runner stays where it is.
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // The child starts with the default handling of every signal, whatever the test runner's is.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags the two signal sets would be ignored. The empty mask matters because
  // blocked signals are inherited across exec.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // The error number is the return value, not errno, hence strerror(failed) below.
  const int failed = posix_spawn(&pid_, path.c_str(), &actions, &attributes, argvPointers.data(),
                                 envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  ::close(err[1]);
  // Only the read ends remain on this side. With the write ends closed here, a read reports the
  // end once the child's side is gone, which WaitForLine and Errors need.
  out_ = out[0];
  err_ = err[0];
  if (failed != 0) {
    pid_ = -1;
    throw std::runtime_error("posix_spawn " + path + ": " + std::strerror(failed));
  }
}

// Once the status has been collected the process number may belong to another process, so no
// signal is sent then. The blocking wait after the kill keeps a zombie from staying behind.
TProgram::~TProgram() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ::close(out_);
  ::close(err_);
}

void TProgram::Signal(int signalNumber) const {
  ::kill(pid_, signalNumber);
}

bool TProgram::WaitForLine(const std::string& line, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The whole text so far is searched, so a line that came before this call, or that arrived in
  // two reads such as "rea" and "dy\n", is found too.
  while (outText_.find(line + "\n") == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // This must come before poll, which takes a negative time as no limit at all.
    if (left.count() <= 0) return false;
    pollfd wait{out_, POLLIN, 0};
    // A timeout or an interrupted wait goes back to the deadline check.
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t count = ::read(out_, buffer, sizeof buffer);
    if (count <= 0) return false;  // the program closed its output: it has ended
    outText_.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

bool TProgram::WaitUntilOpen(const std::string& path, std::chrono::seconds limit) {
  namespace fs = std::filesystem;
  // The links in /proc show resolved paths, so the wanted one is resolved as well. canonical
  // throws if the file does not exist, so it has to be there before the call.
  const fs::path wanted = fs::canonical(path);
  const fs::path descriptors = "/proc/" + std::to_string(pid_) + "/fd";
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
      // A descriptor may be closed between listing and reading; its link then reads as an empty
      // path, which matches nothing.
      std::error_code linkError;
      if (fs::read_symlink(entry.path(), linkError) == wanted) return true;
    }
    int status = 0;
    // With WNOHANG the call returns 0 while the child runs. An ended child stays in /proc until
    // collected, so without this check the loop would go on to its limit.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A status already collected is returned at once, whatever the limit. It is the raw value from
// waitpid, to be taken apart with WIFEXITED and its relatives.
std::optional<int> TProgram::WaitForExit(std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!status_ && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return status_;
}

// Reading empties the pipe, so a second call returns an empty text.
std::string TProgram::Errors() {
  std::string text;
  char buffer[4096];
  // Only once the program has ended: then the pipe ends too.
  if (!status_) return text;
  ssize_t count = 0;
  while ((count = ::read(err_, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

}  // namespace quib::test
