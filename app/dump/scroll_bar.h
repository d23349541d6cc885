// The window's scroll bar: a QScrollBar that repaints on a value change only when the change
// shows, and that keeps its last few renderings. Over a long file a page moves the thumb by less
// than a pixel, and the thumb goes back and forth between the view's place and the place the
// bar proposed; the style's paint of the bar costs about as much as the dump's paint.
#pragma once

#include <QImage>
#include <QRect>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <optional>
#include <vector>

namespace quib {

class TScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  using QScrollBar::QScrollBar;

  static constexpr std::size_t KeptRenderings = 4;

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // What a value change can alter in the painted bar: where the thumb is, and whether the
  // style may draw an arrow as spent at either end.
  struct TLook {
    QRect Thumb;
    bool AtMinimum = false;
    bool AtMaximum = false;
    bool operator==(const TLook&) const = default;
  };
  // Everything the style draws the bar from, while no part of it is hovered or held.
  struct TRenderingKey {
    QRect Rect;
    int State = 0;
    int Minimum = 0;
    int Maximum = 0;
    int Position = 0;
    int Value = 0;
    int PageStep = 0;
    int SingleStep = 0;
    bool UpsideDown = false;
    qint64 Palette = 0;
    qreal Ratio = 1;
    QImage::Format Format = QImage::Format_Invalid;
    const QStyle* Style = nullptr;
    bool operator==(const TRenderingKey&) const = default;
  };
  struct TRendering {
    TRenderingKey Key;
    QImage Image;  // null where the style leaves pixels of the bar to the background
  };

  [[nodiscard]] TLook Look() const;
  // The bar as the style draws it, in `format`, or a null image when the style does not cover
  // every pixel of it.
  const QImage& Rendering(const QStyleOptionSlider& option, QImage::Format format);

  std::optional<TLook> painted_;
  std::vector<TRendering> renderings_;  // the latest last
  bool held_ = false;                   // a button is down on the bar
};

}  // namespace quib
