#include "core/commands.h"

#include <optional>
#include <utility>

namespace quib {

namespace {

TMenuItem EditItem(TTextKind kind) {
  return kind == TTextKind::Hex ? TMenuItem::miEditHex : TMenuItem::miEditString;
}

}  // namespace

TCommands::TCommands(TViewer& viewer, ViewerHost& host, TSearchEngine& search, SearchWindow& window,
                     TCommandRunner& runner, const TMenuCaptions& captions)
    : viewer_(viewer),
      host_(host),
      search_(search),
      window_(window),
      runner_(runner),
      captions_(captions) {}

void TCommands::Open(std::vector<std::string> fileNames) {
  // Another file under a running search would leave it reading a closed or different file.
  runner_.RunOrDefer([this, fileNames = std::move(fileNames)] {
    for (const std::string& name : fileNames) viewer_.OpenDataFile(name);
  });
}

bool TCommands::Jump() {
  if (!viewer_.State().FileIsOpen) return false;
  viewer_.OfferPendingEdits();
  std::string address = OffsetToHex(viewer_.State().TopOffset);
  if (!host_.AskText(Caption(TMenuItem::miJump), viewer_.Messages()[msgInputAddress], address)) {
    return false;
  }
  // Also at the same address: accepting the offered text reads the page again.
  viewer_.MoveViewTo(HexToOffset(address));
  return true;
}

bool TCommands::EditAt(TTextKind kind) {
  if (!viewer_.State().FileIsOpen) return false;
  viewer_.OfferPendingEdits();
  const std::string caption = Caption(EditItem(kind));
  std::string address;
  if (!host_.AskText(caption, viewer_.Messages()[msgInputAddress], address)) return false;
  const std::int32_t target = HexToOffset(address);
  const std::optional<std::int32_t> index = viewer_.MoveViewToAddress(target);
  if (!index) return false;
  // The dump still shows the old view while this question is open; the caller renders after.
  const std::string offered = viewer_.PageText(kind, *index, MenuEditBytes);
  std::string text = offered;
  if (host_.AskText(caption, OffsetToHex(target), text)) {
    viewer_.StoreTyped(kind, *index, offered, text);
  }
  return true;
}

bool TCommands::EditAtByte(TTextKind kind, std::int32_t index) {
  // A dump taller than the page would address bytes behind the page buffer.
  if (!viewer_.State().FileIsOpen || !viewer_.IsPageIndex(index)) return false;
  const std::string offered =
      viewer_.PageText(kind, index, kind == TTextKind::Hex ? MenuEditBytes : CharClickBytes);
  std::string text = offered;
  if (!host_.AskText(Caption(EditItem(kind)), OffsetToHex(viewer_.OffsetOfIndex(index)), text)) {
    return false;
  }
  viewer_.StoreTyped(kind, index, offered, text);
  return true;
}

void TCommands::SearchWithNewPattern(TTextKind kind) {
  if (!viewer_.State().FileIsOpen) return;
  viewer_.OfferPendingEdits();
  const bool hex = kind == TTextKind::Hex;
  std::string text = viewer_.PatternText(kind);
  if (!host_.AskText(Caption(hex ? TMenuItem::miSearchHex : TMenuItem::miSearchString),
                     viewer_.Messages()[hex ? msgInputHex : msgInputString], text)) {
    return;
  }
  // A running search took its pattern and bounds at its start; they must not change under it.
  runner_.RunOrDefer([this, kind, text] {
    viewer_.SetPattern(kind, text);
    if (viewer_.CanSearch()) search_.RunSearch(viewer_, window_);
  });
}

void TCommands::SearchNext() {
  // A held F3 key starts a search inside each running one; past the bound it is ignored.
  if (!viewer_.CanSearch() || !search_.CanStart()) return;
  viewer_.OfferPendingEdits();
  search_.RunSearch(viewer_, window_);
}

void TCommands::AbortSearch() {
  search_.SearchAborted = true;
}

void TCommands::EndSession() {
  // Leaving must not drop pending edits without a word; a read-only file closes without one.
  viewer_.OfferPendingEdits();
  viewer_.ReleaseViewerState();
}

bool TCommands::OfferEditsBeforeSessionEnd() {
  viewer_.OfferPendingEdits();
  return viewer_.State().FileIsOpen && viewer_.State().Modified;
}

std::string TCommands::Caption(TMenuItem item) const {
  return captions_.Caption(item);
}

}  // namespace quib
