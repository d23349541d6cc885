/*
 * Runs a function in a forked child and hands its string result back to the parent through a pipe,
 * under a time limit. The child writes its answer and exits; the parent reads until end of file or
 * the deadline, kills a child that overran, then reaps it. A separate helper gives up root for the
 * calling process.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>

namespace quib::test {

namespace {

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

// Everything the child writes until it closes the pipe; false when `deadline` comes first.
bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, std::string& text) {
  for (;;) {
    // Recomputed on each pass, so interruptions and partial output cannot stretch the limit. The
    // cast truncates: 0.4 ms left becomes 0 and counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

ChildOutcome RunInChild(const std::function<std::string()>& body, std::chrono::seconds limit) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {false, "cannot create a pipe"};
  std::fflush(nullptr);  // or the child would print the parent's buffered output again
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return {false, "cannot fork"};
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string answer;
    try {
      answer = body();
    } catch (const std::exception& error) {
      answer = std::string("threw: ") + error.what();
    } catch (...) {
      answer = "threw";
    }
    WriteAll(pipeFds[1], answer);
    ::_exit(0);  // none of the parent's exit handlers, test reports or leak checks
  }
  ::close(pipeFds[1]);
  ChildOutcome outcome{false, ""};
  // End of file can arrive only because the parent has already closed its own write end.
  const bool closed =
      ReadUntilClosed(pipeFds[0], std::chrono::steady_clock::now() + limit, outcome.answer);
  ::close(pipeFds[0]);
  if (!closed) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A body that throws still counts as finished, with the "threw" text as its answer; a child
  // ended by a signal does not.
  outcome.finished = closed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

bool DropRoot() {
  if (::geteuid() != 0) return true;
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
  const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
  // The user id goes last, because changing groups needs the root privilege that setuid gives up.
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 &&
         ::geteuid() != 0;
}

}  // namespace quib::test
