// The map beside the scroll bar, kept as the document is: mapped again for another file, the
// page's pending edits counted in it, the view's place drawn on it, and a press on it moving the
// view. It owns the strip, which lives in the client area.
#pragma once

#include <QObject>
#include <cstdint>

#include "app/form/main_menu.h"

namespace quib {

class TDocument;
class TDocumentView;
class TFileMapStrip;
class TFileSystem;

class TMapWiring : public QObject {
 public:
  // The strip goes into `client`; `files` is the layer the map reads through (null: the real
  // one); `guarded` runs a handler as a menu item's is run. Every reference outlives the wiring.
  TMapWiring(QWidget* client, TDocument& document, TDocumentView& view, TFileSystem* files,
             THandlerGuard guarded);

  // The map as the document is now; stopped while it is hidden or once the window has shut down.
  void Show();
  [[nodiscard]] TFileMapStrip* Strip() const { return strip_; }
  // The strip's width in the client area: none while it is hidden.
  [[nodiscard]] int Width() const;

 private:
  TFileMapStrip* strip_;
  TDocument& document_;
  TFileSystem* files_;
  std::uint64_t mappedOpenCount_ = 0;  // the file the map shows, by TViewerState::OpenCount
  bool mapped_ = false;                // the map has been started for that file
};

}  // namespace quib
