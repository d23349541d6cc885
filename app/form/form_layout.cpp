#include "app/form/form_layout.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "app/dump/dump_glyphs.h"
#include "app/dump/dump_view.h"
#include "app/dump/file_map_strip.h"
#include "app/form/document_view.h"
#include "app/form/map_wiring.h"
#include "core/command/document.h"
#include "core/page/dump_layout.h"

namespace quib {

TFormLayout::TFormLayout(QMainWindow& form, QWidget* client, TDumpView* memo, QScrollBar* scrollBar,
                         const TMapWiring& map, TDocument& document, TDocumentView& view,
                         THandlerGuard guarded)
    : form_(form),
      client_(client),
      memo_(memo),
      scrollBar_(scrollBar),
      map_(map),
      document_(document),
      view_(view),
      guarded_(std::move(guarded)) {}

void TFormLayout::Resize() {
  const QRect client = client_->rect();
  const int barWidth = scrollBar_->width();
  const int mapWidth = map_.Width();
  // One repaint for the new layout, not one for each control moved.
  client_->setUpdatesEnabled(false);
  memo_->setGeometry(0, 0, client.width() - barWidth - mapWidth, client.height());
  map_.Strip()->setGeometry(client.width() - barWidth - mapWidth, 0, mapWidth, client.height());
  scrollBar_->setGeometry(client.width() - barWidth, 0, barWidth, client.height());
  client_->setUpdatesEnabled(true);

  // The dump is drawn in the viewport, which the text area's frame surrounds; above the
  // horizontal scroll bar when the window is narrower than the dump's line.
  TViewer& viewer = document_.Viewer;
  viewer.SetViewSize(ViewSizeFor(memo_->LinesHeight(), LineHeight()));
  scrollBar_->setPageStep(viewer.PageStep());
  view_.RenderPage();
}

void TFormLayout::WidenForDump() {
  if (!form_.isVisible() ||
      (form_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
    return;
  }
  // The dock and the dump share the width: lay them out now, then make up what the dump lacks,
  // as far as the screen allows.
  form_.layout()->activate();
  const int needed =
      memo_->DumpLineWidth() + 2 * memo_->frameWidth() + scrollBar_->width() + map_.Width();
  const int lacking = needed - client_->width();
  if (lacking <= 0) return;
  const QRect screenArea = form_.screen()->availableGeometry();
  form_.resize(std::min(form_.width() + lacking, screenArea.width()), form_.height());
}

int TFormLayout::LineHeight() const {
  // The font's line spacing is not always the distance the text area really puts between its
  // lines, so the text area measures it, on a line that holds every character a
  // dump line can: a character the font lacks is drawn in another font, which may be taller.
  return memo_->LinePitch(DumpCharacters());
}

bool TFormLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) guarded_([this] { Resize(); });
  return QObject::eventFilter(watched, event);
}

}  // namespace quib
