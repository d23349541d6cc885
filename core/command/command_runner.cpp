#include "core/command/command_runner.h"

#include <utility>

namespace quib {

TCommandRunner::TCommandRunner(std::function<bool()> searchRunning,
                               std::function<void()> abortSearch,
                               std::function<void(const std::exception&)> reportError)
    : searchRunning_(std::move(searchRunning)),
      abortSearch_(std::move(abortSearch)),
      reportError_(std::move(reportError)) {}

void TCommandRunner::Run(const std::function<void()>& handler) {
  if (stopped_) return;
  ++depth_;
  Report(handler);
  // Deferred commands wait for the outermost handler: a modal dialog of an inner one would
  // otherwise run them in the middle of the command that opened it.
  while (depth_ == 1 && !searchRunning_() && !deferred_.empty() && !stopped_) {
    std::function<void()> command = std::move(deferred_.front());
    deferred_.pop_front();
    Report(command);
  }
  --depth_;
}

void TCommandRunner::RunOrDefer(std::function<void()> command) {
  if (!searchRunning_()) {
    command();
    return;
  }
  // The running search reads the file, the buffers and the pattern to its end: stop it first.
  abortSearch_();
  deferred_.push_back(std::move(command));
}

void TCommandRunner::Stop() {
  stopped_ = true;
  deferred_.clear();
}

void TCommandRunner::Report(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    reportError_(error);
  }
}

}  // namespace quib
