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

// One session's end offered to several windows in turn: the leave to ask is asked for once and
// given back once, after the last window; once a window's edits stay pending (the end will be
// cancelled), the windows after it are asked nothing.
class TSharedSessionEnd : public TSessionEnd {
 public:
  explicit TSharedSessionEnd(TSessionEnd& session) : session_(session) {}
  bool AllowsInteraction() override;
  void Release() override {}
  void Cancel() override { cancelled_ = true; }
  // After the last window: releases the leave, and cancels when a window asked to.
  void Finish();

 private:
  TSessionEnd& session_;
  bool asked_ = false;
  bool allowed_ = false;
  bool cancelled_ = false;
};

}  // namespace quib
