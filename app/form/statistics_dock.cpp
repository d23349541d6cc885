/*
 * Turns the counts of the byte values into a bar chart, a heading and lines of text inside a dock.
 * The counting is done by others: the button only emits CountRequested, and a finished count comes
 * in through ShowCounts. From there the chart takes a copy, which it needs for later repaints and
 * tooltips, while the heading and the summary are built as text at once. The logarithmic box is
 * wired straight to the chart, so a change of scale redraws the stored counts without a new count.
 */
#include "app/form/statistics_dock.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "app/platform/code_page.h"
#include "core/sums/byte_statistics.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"

namespace quib {

THistogramChart::THistogramChart(QWidget* parent) : QWidget(parent) {
  setMinimumSize(256 + 2, 60);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void THistogramChart::SetCounts(const TByteValueCounts& counts) {
  counts_ = counts;
  // Found once here instead of at each repaint. BarHeight gets it beside each value's count, so
  // counts_ and most_ must change together.
  most_ = *std::max_element(counts_.begin(), counts_.end());
  update();
}

void THistogramChart::SetLogarithmic(bool logarithmic) {
  logarithmic_ = logarithmic;
  update();
}

// Undoes the frame of one pixel and the scaling: in a chart 514 wide, inner is 512 and x = 101
// gives 100 * 256 / 512 = 50. The clamp is for the frame itself: x = 513 gives 256, which becomes
// 255.
int THistogramChart::ValueAt(int x) const {
  const int inner = std::max(1, width() - 2);
  return std::clamp((x - 1) * 256 / inner, 0, 255);
}

void THistogramChart::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  painter.setPen(palette().mid().color());
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const int inner = width() - 2;
  const int height = this->height() - 2;
  for (int value = 0; value < 256; ++value) {
    const int bar =
        BarHeight(counts_[static_cast<std::size_t>(value)], most_, logarithmic_, height);
    if (bar == 0) continue;
    // A bar ends where the next one begins, so rounding leaves no gaps: with inner 300, value 5
    // runs from 1 + 1500 / 256 = 6 to 1 + 1800 / 256 = 8.
    const int left = 1 + value * inner / 256;
    const int right = 1 + (value + 1) * inner / 256;
    painter.fillRect(left, 1 + height - bar, std::max(1, right - left), bar, palette().highlight());
  }
}

bool THistogramChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const int value = ValueAt(help->pos().x());
    const std::uint8_t byte = static_cast<std::uint8_t>(value);
    QToolTip::showText(help->globalPos(),
                       ToQString(BytesToHex(&byte, 1)) + QStringLiteral(": ") +
                           QString::number(counts_[static_cast<std::size_t>(value)]),
                       this);
    return true;
  }
  // Other events must go on to QWidget, which hands them to paintEvent and the other handlers.
  return QWidget::event(event);
}

TStatisticsDock::TStatisticsDock(QWidget* parent)
    : QDockWidget(parent),
      chart_(new THistogramChart),
      logarithmic_(new QCheckBox(ToQString(FixedText(TFixedText::ftLogScale)))),
      count_(new QPushButton(ToQString(FixedText(TFixedText::ftCount)))),
      heading_(new QLabel),
      summary_(new QLabel) {
  setObjectName(QStringLiteral("statistics"));
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->addWidget(heading_);
  layout->addWidget(chart_, 1);
  auto* controls = new QHBoxLayout;
  controls->addWidget(logarithmic_);
  controls->addStretch(1);
  controls->addWidget(count_);
  layout->addLayout(controls);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(summary_);
  setWidget(content);
  connect(logarithmic_, &QCheckBox::toggled, chart_, &THistogramChart::SetLogarithmic);
  connect(count_, &QPushButton::clicked, this, &TStatisticsDock::CountRequested);
}

void TStatisticsDock::ShowCounts(const TCommands::TCounted& counted) {
  chart_->SetCounts(counted.Counts);
  // The offset is in hex but the length in decimal: a run of 16 bytes ends in "+16".
  heading_->setText(
      ToQString(std::string(FixedText(counted.Run.Selection ? TFixedText::ftOfSelection
                                                            : TFixedText::ftOfFile)) +
                ": " + OffsetToHex(counted.Run.From) + " +" + std::to_string(counted.Run.Length)));
  QString text;
  for (const auto& [label, value] :
       DescribeStatistics(StatisticsOf(counted.Counts), counted.Counts)) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += ToQString(label) + QStringLiteral(": ") + ToQString(value);
  }
  summary_->setText(text);
}

QString TStatisticsDock::Summary() const {
  return summary_->text();
}

}  // namespace quib
