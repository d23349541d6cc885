#include "app/dump/scroll_bar_adapter.h"

#include <QScrollBar>
#include <utility>

namespace quib {

std::optional<TScrollCode> ScrollCodeFor(QAbstractSlider::SliderAction action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return scLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return scLineDown;
    case QAbstractSlider::SliderPageStepSub:
      return scPageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return scPageDown;
    case QAbstractSlider::SliderMove:
      return scTrack;
    case QAbstractSlider::SliderToMinimum:
      return scTop;
    case QAbstractSlider::SliderToMaximum:
      return scBottom;
    case QAbstractSlider::SliderNoAction:
      break;
  }
  return std::nullopt;
}

TScrollBarAdapter::TScrollBarAdapter(QScrollBar* bar, THandler handler, QObject* parent)
    : QObject(parent), bar_(bar), handler_(std::move(handler)) {
  // actionTriggered comes after the slider has taken the proposed position and before the
  // value follows it, so the proposed position is sliderPosition() there.
  connect(bar_, &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (auto code = ScrollCodeFor(static_cast<QAbstractSlider::SliderAction>(action))) {
      Raise(*code);
    }
  });
  connect(bar_, &QAbstractSlider::sliderReleased, this, [this] {
    Raise(scPosition);
    Raise(scEndScroll);
  });
}

void TScrollBarAdapter::Raise(TScrollCode code) {
  const std::int32_t position = bar_->sliderPosition();
  handler_(code, position);
  // The handler's page load has moved the thumb to the view; the thumb ends where the scroll
  // bar proposed all the same. setValue, unlike setSliderPosition, raises no further action.
  bar_->setValue(position);
}

}  // namespace quib
