#include "app/dump/scroll_bar.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace quib {

TScrollBar::TLook TScrollBar::Look() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
          value() == minimum(), value() == maximum()};
}

void TScrollBar::sliderChange(SliderChange change) {
  // The bar on screen is the one last painted: with the same look there is nothing to show.
  if (change == SliderValueChange && painted_ && *painted_ == Look()) return;
  QScrollBar::sliderChange(change);
}

void TScrollBar::mousePressEvent(QMouseEvent* event) {
  held_ = true;
  QScrollBar::mousePressEvent(event);
}

void TScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  held_ = event->buttons() != Qt::NoButton;
  QScrollBar::mouseReleaseEvent(event);
}

const QImage& TScrollBar::Rendering(const QStyleOptionSlider& option, QImage::Format format) {
  const qreal ratio = devicePixelRatioF();
  const TRenderingKey key{option.rect,
                          static_cast<int>(option.state),
                          option.minimum,
                          option.maximum,
                          option.sliderPosition,
                          option.sliderValue,
                          option.pageStep,
                          option.singleStep,
                          option.upsideDown,
                          palette().cacheKey(),
                          ratio,
                          format,
                          style()};
  const auto kept = std::find_if(renderings_.begin(), renderings_.end(),
                                 [&](const TRendering& r) { return r.Key == key; });
  if (kept != renderings_.end()) return kept->Image;
  if (renderings_.size() == KeptRenderings) renderings_.erase(renderings_.begin());
  QImage image(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
  }
  bool opaque = true;
  for (int y = 0; y < image.height() && opaque; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    opaque = std::all_of(line, line + image.width(), [](QRgb p) { return qAlpha(p) == 255; });
  }
  // Opaque, it is the same in the target's format, where the copy needs no conversion.
  image = opaque ? image.convertToFormat(format) : QImage();
  renderings_.push_back({key, std::move(image)});
  return renderings_.back().Image;
}

void TScrollBar::paintEvent(QPaintEvent* event) {
  // grab() and render() paint the bar elsewhere; only the window's paint is on the screen.
  QPaintDevice* target = redirected(nullptr);
  const QBackingStore* store = backingStore();
  if (store != nullptr && target == const_cast<QBackingStore*>(store)->paintDevice()) {
    painted_ = Look();
  }
  QStyleOptionSlider option;
  initStyleOption(&option);
  // A hovered or held part, and a bar that fades, are drawn from states Qt keeps to itself; a
  // device other than an image has no format to draw the kept images in.
  if (held_ || underMouse() || style()->styleHint(QStyle::SH_ScrollBar_Transient, &option, this) ||
      target == nullptr || target->devType() != QInternal::Image) {
    QScrollBar::paintEvent(event);
    return;
  }
  option.subControls = QStyle::SC_All;
  option.activeSubControls = QStyle::SC_None;
  const QImage& image = Rendering(option, static_cast<const QImage*>(target)->format());
  if (image.isNull()) {
    QScrollBar::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

}  // namespace quib
