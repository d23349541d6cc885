// The window's scroll bar: a QScrollBar that repaints on a value change only when the change
// shows. Over a long file a page moves the thumb by less than a pixel, and the style's paint of
// the bar costs about as much as the dump's whole scroll step.
#pragma once

#include <QRect>
#include <QScrollBar>
#include <optional>

namespace quib {

class TScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  using QScrollBar::QScrollBar;

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // What a value change can alter in the painted bar: where the thumb is, and whether the
  // style may draw an arrow as spent at either end.
  struct TLook {
    QRect Thumb;
    bool AtMinimum = false;
    bool AtMaximum = false;
    bool operator==(const TLook&) const = default;
  };
  TLook Look() const;

  std::optional<TLook> painted_;
};

}  // namespace quib
