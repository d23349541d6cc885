#include "app/dump_memo.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>

namespace quib {

namespace {
constexpr int AnglePerNotch = 120;
// The dump is laid out for a margin of 3 pixels above and below its lines.
constexpr qreal DumpMargin = 3;
}  // namespace

TDumpMemo::TDumpMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  document()->setDocumentMargin(DumpMargin);
  // The first line shown must be the view's top line: caret moves and key presses that would
  // scroll the text inside the area are undone.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value != 0) verticalScrollBar()->setValue(0);
  });
}

int TDumpMemo::LinePitch(const QString& sample) const {
  // The lines are as far apart as the plain-text layout's blocks are high: the line height
  // rounded up, with positive leading and without negative leading. QFontMetrics::lineSpacing
  // rounds to nearest and subtracts negative leading, so it can come out a pixel or two short.
  QTextDocument probe;
  probe.setDocumentLayout(new QPlainTextDocumentLayout(&probe));
  probe.setDefaultFont(font());
  probe.setDocumentMargin(document()->documentMargin());
  // Only the last block's height includes the bottom margin; the first one's does not.
  probe.setPlainText(sample + u'\n' + sample);
  const QRectF first = probe.documentLayout()->blockBoundingRect(probe.firstBlock());
  return std::max(1, qCeil(first.height()));
}

void TDumpMemo::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit Clicked();
}

void TDumpMemo::wheelEvent(QWheelEvent* event) {
  event->accept();
  wheelRest_ += event->angleDelta().y();
  while (wheelRest_ >= AnglePerNotch || wheelRest_ <= -AnglePerNotch) {
    const bool up = wheelRest_ > 0;
    wheelRest_ += up ? -AnglePerNotch : AnglePerNotch;
    for (int i = 0; i < LinesPerNotch; ++i) {
      emit ScrollRequested(up ? QAbstractSlider::SliderSingleStepSub
                              : QAbstractSlider::SliderSingleStepAdd);
    }
  }
}

void TDumpMemo::keyPressEvent(QKeyEvent* event) {
  const bool control = event->modifiers() == Qt::ControlModifier;
  const bool plain = event->modifiers() == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_PageUp) {
    emit ScrollRequested(QAbstractSlider::SliderPageStepSub);
  } else if (plain && event->key() == Qt::Key_PageDown) {
    emit ScrollRequested(QAbstractSlider::SliderPageStepAdd);
  } else if (control && event->key() == Qt::Key_Home) {
    emit ScrollRequested(QAbstractSlider::SliderToMinimum);
  } else if (control && event->key() == Qt::Key_End) {
    emit ScrollRequested(QAbstractSlider::SliderToMaximum);
  } else {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  event->accept();
}

}  // namespace quib
