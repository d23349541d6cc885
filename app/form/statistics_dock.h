// View > Statistics: a dock with the counts of the 256 byte values of the selection or the file
// as a bar chart (in proportion or on a logarithmic scale) and what they say.
#pragma once

#include <QDockWidget>
#include <QWidget>

#include "core/command/commands.h"
#include "core/map/byte_counts.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quib {

// 256 bars, the value 00 on the left; a tooltip names the value under the pointer and its count.
class THistogramChart : public QWidget {
  Q_OBJECT
 public:
  explicit THistogramChart(QWidget* parent = nullptr);
  void SetCounts(const TByteValueCounts& counts);
  void SetLogarithmic(bool logarithmic);
  [[nodiscard]] bool Logarithmic() const { return logarithmic_; }
  // The value whose bar lies under x (pixels from the chart's left).
  [[nodiscard]] int ValueAt(int x) const;
  [[nodiscard]] QSize sizeHint() const override { return {256 + 2, 120}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  TByteValueCounts counts_{};
  std::uint64_t most_ = 0;
  bool logarithmic_ = false;
};

class TStatisticsDock : public QDockWidget {
  Q_OBJECT
 public:
  explicit TStatisticsDock(QWidget* parent = nullptr);
  // Shows the counts of `counted`'s bytes and their statistics.
  void ShowCounts(const TCommands::TCounted& counted);
  [[nodiscard]] THistogramChart* Chart() const { return chart_; }
  // "label: value" a line, as shown, for tests.
  [[nodiscard]] QString Summary() const;
  [[nodiscard]] QPushButton* CountButton() const { return count_; }
  [[nodiscard]] QCheckBox* LogarithmicBox() const { return logarithmic_; }

 signals:
  // The Count button: the bytes are to be counted again.
  void CountRequested();

 private:
  THistogramChart* chart_;
  QCheckBox* logarithmic_;
  QPushButton* count_;
  QLabel* heading_;
  QLabel* summary_;
};

}  // namespace quib
