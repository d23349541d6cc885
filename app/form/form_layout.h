// The client area's layout: the dump, the map beside it and the scroll bar side by side, the
// number of lines that fit told to the core; and a window too narrow for the dump's line made
// wider.
#pragma once

#include <QObject>

#include "app/form/main_menu.h"

class QMainWindow;
class QScrollBar;

namespace quib {

class TDocument;
class TDocumentView;
class TDumpView;
class TMapWiring;

class TFormLayout : public QObject {
 public:
  // Every reference and pointer outlives the layout; a resize of `client` is laid out through
  // `guarded` once the layout filters its events.
  TFormLayout(QMainWindow& form, QWidget* client, TDumpView* memo, QScrollBar* scrollBar,
              const TMapWiring& map, TDocument& document, TDocumentView& view,
              THandlerGuard guarded);

  // The controls over the client area as it is now, the view's size and page step from them,
  // and the page shown anew.
  void Resize();
  // A shown window too narrow for the whole dump line grows to fit it, up to the screen's width.
  void WidenForDump();
  // The distance in pixels between two dump lines in the window's font, as the text area draws
  // them: the pitch of the tallest line the dump can show.
  [[nodiscard]] int LineHeight() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow& form_;
  QWidget* client_;
  TDumpView* memo_;
  QScrollBar* scrollBar_;
  const TMapWiring& map_;
  TDocument& document_;
  TDocumentView& view_;
  THandlerGuard guarded_;
};

}  // namespace quib
