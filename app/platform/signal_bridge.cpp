#include "app/platform/signal_bridge.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstddef>
#include <system_error>
#include <utility>

namespace quib {

namespace {

int signalWriteEnd = -1;

// Only what is safe in a signal handler: write() of one byte and errno kept.
extern "C" void OnSignal(int signalNumber) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signalNumber);
  // A full socket drops the byte: the close it would ask for is asked already.
  [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

void EndBySignal(int signalNumber) {
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
  ::_exit(128 + signalNumber);
}

TSignalBridge::TSignalBridge(std::function<void()> close, std::function<void(int)> endNow,
                             QObject* parent)
    : QObject(parent),
      close_(std::move(close)),
      endNow_(endNow ? std::move(endNow) : std::function<void(int)>(EndBySignal)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipe_) != 0) {
    throw std::system_error(errno, std::generic_category(), "socketpair");
  }
  signalWriteEnd = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TSignalBridge::ReadSignals);
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(Caught); ++i) sigaction(Caught[i], &action, &previous_[i]);
}

TSignalBridge::~TSignalBridge() {
  for (std::size_t i = 0; i < std::size(Caught); ++i) sigaction(Caught[i], &previous_[i], nullptr);
  signalWriteEnd = -1;
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TSignalBridge::ReadSignals() {
  unsigned char bytes[16];
  ssize_t count = 0;
  while ((count = ::read(pipe_[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < count; ++i) Handle(bytes[i]);
  }
}

void TSignalBridge::Handle(int signalNumber) {
  if (closingFor_ == signalNumber || !close_) {
    // Asked twice: whoever sent it will not wait for an answer to the question.
    endNow_(signalNumber);
    return;
  }
  if (closingFor_ != 0) return;
  closingFor_ = signalNumber;
  // Not inside the notifier's own call: the close may run the question's message loop, in
  // which the next signal has to be read.
  QTimer::singleShot(0, this, [this] {
    close_();
    closingFor_ = 0;
  });
}

}  // namespace quib
