// Runs the window's handlers one way: an error that escapes a handler goes to the error report
// and the program goes on, and commands that must not run under a search wait for its end.
#pragma once

#include <deque>
#include <exception>
#include <functional>

namespace quib {

class TCommandRunner {
 public:
  // `searchRunning` tells whether a search is running (also while it waits for events),
  // `abortSearch` asks it to stop, `reportError` shows an error that escaped a handler.
  TCommandRunner(std::function<bool()> searchRunning, std::function<void()> abortSearch,
                 std::function<void(const std::exception&)> reportError);

  // Runs `handler`; an escaping std::exception is reported. When the outermost handler ends and
  // no search runs, the deferred commands run, first to last, each reported alike. After Stop
  // nothing runs.
  void Run(const std::function<void()>& handler);
  // Runs `command` now, or, while a search runs, aborts that search and defers the command until
  // the outermost handler has ended.
  void RunOrDefer(std::function<void()> command);
  // From now on nothing runs and the deferred commands are dropped: the window has shut down.
  void Stop();
  // True once Stop has been called.
  [[nodiscard]] bool Stopped() const { return stopped_; }

 private:
  void Report(const std::function<void()>& command);

  std::function<bool()> searchRunning_;
  std::function<void()> abortSearch_;
  std::function<void(const std::exception&)> reportError_;
  std::deque<std::function<void()>> deferred_;
  int depth_ = 0;
  bool stopped_ = false;
};

}  // namespace quib
