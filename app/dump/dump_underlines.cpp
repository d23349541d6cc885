// The bookmarks' underlines in the dump: a line two pixels high under each bookmarked byte's
// digits and character, drawn over whatever the text area painted, so that the mark, the cursor
// and the selection keep their shades.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "app/dump/dump_view.h"

namespace quib {

void TDumpView::SetUnderlines(std::vector<TUnderline> runs) {
  if (runs == underlines_) return;
  // The lines both the old and the new runs lie on are painted again.
  for (const std::vector<TUnderline>* set : {&underlines_, &runs}) {
    for (const TUnderline& run : *set) RunChanged(run.First, run.Count);
  }
  underlines_ = std::move(runs);
}

void TDumpView::paintEvent(QPaintEvent* event) {
  TGlyphTextArea::paintEvent(event);
  if (underlines_.empty() || LineCount() == 0) return;
  QPainter painter(viewport());
  painter.setClipRegion(event->region());
  const int thickness = 2;
  for (const TUnderline& run : underlines_) {
    const int firstLine = std::max(0, run.First / BytesPerLine);
    const int lastLine = std::min(LineCount() - 1, (run.First + run.Count - 1) / BytesPerLine);
    for (int line = firstLine; line <= lastLine; ++line) {
      const std::optional<TRunColumns> columns = RunColumnsOnLine(line, run.First, run.Count);
      if (!columns) continue;
      const int y = LineTop(line + 1) - thickness;
      for (const TColumnSpan& span : {columns->Hex, columns->Character}) {
        const qreal left = ColumnX(line, span.First);
        const qreal right = ColumnX(line, span.End);
        painter.fillRect(QRectF(left, y, right - left, thickness), run.Colour);
      }
    }
  }
}

}  // namespace quib
