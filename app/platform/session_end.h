// The end of the desktop session (logout, shutdown) as the session manager offers it to the
// window: leave to ask the user, and a way to stop the session from ending.
#pragma once

class QSessionManager;

namespace quib {

class TSessionEnd {
 public:
  virtual ~TSessionEnd() = default;
  // True when the program may ask the user now; it then has the user until Release.
  virtual bool AllowsInteraction() = 0;
  // Ends the time in which the program may ask.
  virtual void Release() = 0;
  // Asks that the session does not end (only after the user was asked).
  virtual void Cancel() = 0;
};

// TSessionEnd over Qt's session manager, for the time of one commitDataRequest.
class TQtSessionEnd : public TSessionEnd {
 public:
  explicit TQtSessionEnd(QSessionManager& manager) : manager_(manager) {}
  bool AllowsInteraction() override;
  void Release() override;
  void Cancel() override;

 private:
  QSessionManager& manager_;
};

}  // namespace quib
