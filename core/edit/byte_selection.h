// A selection of whole bytes between two edges, an anchor and a head: file offsets of the gaps
// before bytes, as a text editor's caret stands between characters (edge n lies before byte n;
// the file's length is the edge after its last byte). It may reach beyond the view and the page.
#pragma once

#include <cstdint>
#include <optional>

#include "core/page/document_state.h"
#include "core/page/page_diff.h"

namespace quib {

class TByteSelection {
 public:
  // Moves the head to edge `to`; a selection that does not exist yet is anchored at edge `from`
  // first. From the cursor's byte to its next one (a cursor key) the byte it left is selected.
  void Extend(TFileOffset from, TFileOffset to);
  // Whole bytes from byte `pressed` through byte `over`, both included, in either order (a
  // drag); the head is the edge on `over`'s far side from `pressed`.
  void ExtendOver(TFileOffset pressed, TFileOffset over);
  // The head edge, where the cursor stands: nothing without a selection.
  [[nodiscard]] std::optional<TFileOffset> Head() const;
  // The anchor edge; only with a selection.
  [[nodiscard]] TFileOffset Anchor() const { return anchor_.value_or(0); }
  // Every byte of a file of `fileLength` bytes; none for an empty file.
  void SelectAll(TFileOffset fileLength);
  // No byte is selected any more.
  void Clear();
  // The selected bytes, or nothing.
  [[nodiscard]] std::optional<TByteRun> Run() const;

 private:
  std::optional<TFileOffset> anchor_;
  TFileOffset head_ = 0;
};

// The part of `range` the view shows, as a run of page indexes; nothing when none of it is shown.
std::optional<TByteRun> ShownPart(const TViewerState& state, const TByteRun& range);

}  // namespace quib
