// Turns the user's actions on a QScrollBar into the window's scroll events: a scroll code from 0
// to 8 and the thumb position the scroll bar proposes, where the thumb ends afterwards.
#pragma once

#include <QAbstractSlider>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/page/scrolling.h"

class QScrollBar;

namespace quib {

// The scroll code of a slider action; nothing for an action that is no scroll event.
std::optional<TScrollCode> ScrollCodeFor(QAbstractSlider::SliderAction action);

class TScrollBarAdapter : public QObject {
  Q_OBJECT
 public:
  // Called with the code and the proposed position; the thumb ends at `position` afterwards,
  // wherever the handler's page load put it meanwhile.
  using THandler = std::function<void(TScrollCode code, std::int32_t position)>;

  // Watches `bar` (which outlives the adapter's use) and calls `handler` for each user action.
  TScrollBarAdapter(QScrollBar* bar, THandler handler, QObject* parent = nullptr);

 private:
  void Raise(TScrollCode code);

  QScrollBar* bar_;
  THandler handler_;
};

}  // namespace quib
