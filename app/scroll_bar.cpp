#include "app/scroll_bar.h"

#include <QBackingStore>
#include <QStyle>
#include <QStyleOptionSlider>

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

void TScrollBar::paintEvent(QPaintEvent* event) {
  // grab() and render() paint the bar elsewhere; only the window's paint is on the screen.
  const QBackingStore* store = backingStore();
  if (store != nullptr && redirected(nullptr) == const_cast<QBackingStore*>(store)->paintDevice()) {
    painted_ = Look();
  }
  QScrollBar::paintEvent(event);
}

}  // namespace quib
