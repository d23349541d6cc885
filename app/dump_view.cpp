/*
 * Shades a marked run of page bytes in both dump fields and finds the byte under the pointer.
 * Mouse moves store the pointer's place and leaving clears it; ByteUnderPointer computes the byte
 * afresh from that place on each call. SetMark stores the run that ShadeLine reads, and passes the
 * affected lines to ShadesChanged.
 */
#include "app/dump_view.h"

#include <QMouseEvent>
#include <algorithm>

namespace quib {

TDumpView::TDumpView(QWidget* parent) : TGlyphTextArea(parent) {
  // The status bar follows the byte under the pointer, also without a button held.
  viewport()->setMouseTracking(true);
  connect(this, &TGlyphTextArea::LinesChanged, this, [this] {
    if (pointer_) emit PointerMoved();
  });
}

std::optional<TCaretByte> TDumpView::ByteAt(QPoint point) const {
  if (point.y() < DumpTextMargin) return std::nullopt;
  const int line = (point.y() - DumpTextMargin) / (LineTop(1) - LineTop(0));
  const int column = ColumnAtX(line, point.x());
  if (column < 0) return std::nullopt;
  return CaretToByte(line, column);
}

std::optional<TCaretByte> TDumpView::ByteUnderPointer() const {
  if (!pointer_) return std::nullopt;
  return ByteAt(*pointer_);
}

void TDumpView::mouseMoveEvent(QMouseEvent* event) {
  TGlyphTextArea::mouseMoveEvent(event);
  pointer_ = event->position().toPoint();
  emit PointerMoved();
}

bool TDumpView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave && pointer_) {
    // Cleared before the signal, so a slot calling ByteUnderPointer already gets nullopt.
    pointer_.reset();
    emit PointerMoved();
  }
  return TGlyphTextArea::viewportEvent(event);
}

void TDumpView::SetMark(std::int32_t first, std::int32_t count) {
  // Every cleared mark becomes 0, 0, so clearing twice returns early below.
  if (count <= 0) first = count = 0;
  if (first == markFirst_ && count == markCount_) return;
  // The old run's lines must lose their shade, the new run's gain it.
  MarkChanged(markFirst_, markCount_);
  markFirst_ = first;
  markCount_ = count;
  MarkChanged(markFirst_, markCount_);
}

void TDumpView::MarkChanged(std::int32_t first, std::int32_t count) {
  if (count <= 0) return;
  // In 64 bits: a run near the top of the index range ends beyond it.
  const std::int64_t last = std::int64_t{first} + count - 1;
  const auto line = [](std::int64_t index) {
    return static_cast<int>(std::clamp<std::int64_t>(index < 0 ? -1 : index / BytesPerLine, -1,
                                                     INT32_MAX / BytesPerLine));
  };
  ShadesChanged(line(first), line(last));
}

void TDumpView::ShadeLine(int line, std::vector<TCellShade>& shades) const {
  const auto columns = RunColumnsOnLine(line, markFirst_, markCount_);
  if (!columns) return;
  for (const TColumnSpan& span : {columns->Hex, columns->Character}) {
    // A line shorter than the span is shaded only up to its end.
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(span.End), shades.size());
    for (auto column = static_cast<std::size_t>(span.First); column < end; ++column) {
      shades[column] = TCellShade::Mark;
    }
  }
}

}  // namespace quib
