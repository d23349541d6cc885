// SIGTERM, SIGHUP and SIGINT (kill, a closed terminal, Ctrl+C) close the window the way its close
// button does, questions included, instead of ending the program on the spot.
#pragma once

#include <QObject>
#include <csignal>
#include <functional>
#include <utility>

class QSocketNotifier;

namespace quib {

// Ends the program by `signalNumber` as if it had not been caught, writing nothing.
[[noreturn]] void EndBySignal(int signalNumber);

class TSignalBridge : public QObject {
  Q_OBJECT
 public:
  // The signals this bridge catches.
  static constexpr int Caught[] = {SIGTERM, SIGHUP, SIGINT};

  // From now on each of the signals calls `close` on the message loop (it may show the write-back
  // question and return with the window still open). The same signal again while that close
  // runs calls `endNow` with it; by default the program then ends by that signal, writing
  // nothing. So does a signal read while there is no `close` yet (the window is being made and
  // holds no edits). One bridge at a time.
  explicit TSignalBridge(std::function<void()> close = {}, std::function<void(int)> endNow = {},
                         QObject* parent = nullptr);
  // What the signals close from now on.
  void SetClose(std::function<void()> close) { close_ = std::move(close); }
  // The signal whose close runs now; 0 outside it.
  [[nodiscard]] int ClosingFor() const { return closingFor_; }
  // Gives the signals back the handling they had before.
  ~TSignalBridge() override;

  TSignalBridge(const TSignalBridge&) = delete;
  TSignalBridge& operator=(const TSignalBridge&) = delete;

 private:
  void ReadSignals();
  void Handle(int signalNumber);

  std::function<void()> close_;
  std::function<void(int)> endNow_;
  int pipe_[2] = {-1, -1};  // the handler writes to [1], the notifier reads [0]
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[std::size(Caught)] = {};
  int closingFor_ = 0;  // the signal whose close is queued or running; 0: none
};

}  // namespace quib
