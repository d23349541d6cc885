// The dump's text area: a read-only QPlainTextEdit that never scrolls itself. Clicks, the
// wheel and the paging keys become requests to the window, which moves the view.
#pragma once

#include <QAbstractSlider>
#include <QPlainTextEdit>

namespace quib {

class TDumpMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  // Read-only, no wrap, no scroll bars, a margin of 3 pixels around the lines.
  explicit TDumpMemo(QWidget* parent = nullptr);

  // Wheel steps (one notch, 120 units of angle) move the view by this many lines.
  static constexpr int LinesPerNotch = 3;

  // The distance in pixels from the top of one line of `sample` to the next, as this text area
  // lays such lines out in its current font; at least 1.
  int LinePitch(const QString& sample) const;

 signals:
  // A left click has been handled; the caret stands at the clicked place.
  void Clicked();
  // The user asks to scroll as the scroll bar's `action` would.
  void ScrollRequested(QAbstractSlider::SliderAction action);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int wheelRest_ = 0;  // angle delta not yet worth a notch (touchpads send small steps)
};

}  // namespace quib
