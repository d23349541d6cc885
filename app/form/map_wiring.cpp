#include "app/form/map_wiring.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/dump/file_map_strip.h"
#include "app/form/document_view.h"
#include "core/command/document.h"

namespace quib {

TMapWiring::TMapWiring(QWidget* client, TDocument& document, TDocumentView& view,
                       TFileSystem* files, THandlerGuard guarded)
    : strip_(new TFileMapStrip(client)), document_(document), files_(files) {
  connect(strip_, &TFileMapStrip::MoveRequested, this,
          [this, &view, guarded = std::move(guarded)](TFileOffset offset) {
            guarded([&] {
              if (document_.Commands.ShowOffset(offset)) view.RenderPage();
            });
          });
}

int TMapWiring::Width() const {
  return strip_->isHidden() ? 0 : TFileMapStrip::StripWidth;
}

void TMapWiring::Show() {
  const TViewerState& s = document_.Viewer.State();
  const bool shown = !strip_->isHidden() && !document_.Runner.Stopped();
  const bool open = s.FileIsOpen && shown;
  if (!open) {
    if (mapped_) strip_->ShowFile(nullptr, {}, 0);
    mapped_ = false;
    return;
  }
  if (!mapped_ || s.OpenCount != mappedOpenCount_) {
    const std::string& name = document_.Commands.OpenFileName();
    // Rendered in the middle of its open, the file has no name yet: the end of the handler maps it.
    if (name.empty()) return;
    // A layer of its own: the map's reads on its thread are no step of a command.
    strip_->ShowFile(files_ != nullptr ? files_ : &PosixFileSystem(), name, s.FileLength);
    mapped_ = true;
    mappedOpenCount_ = s.OpenCount;
  }
  std::vector<std::uint8_t> pending;
  if (s.Modified && s.PageBuffer) {
    pending.assign(s.PageBuffer.get(), s.PageBuffer.get() + s.PageLength);
  }
  strip_->ShowPendingEdits(s.TopOffset, std::move(pending));
  strip_->ShowView(s.TopOffset, std::min<TFileOffset>(s.ViewSize, s.FileLength - s.TopOffset));
}

}  // namespace quib
