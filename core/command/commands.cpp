#include "core/command/commands.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/text/offset_parser.h"

namespace quib {

namespace {

void ShowCopyTooLarge(ViewerHost& host) {
  static_assert(MaxCopyBytes == 16 << 20, "the notice names the bound");
  host.ShowNotice(FixedText(TFixedText::ftCopyTooLarge));
}

TMenuItem EditItem(TTextKind kind) {
  return kind == TTextKind::Hex ? TMenuItem::miEditHex : TMenuItem::miEditString;
}

}  // namespace

TCommands::TCommands(TViewer& viewer, ViewerHost& host, TSearchEngine& search, SearchWindow& window,
                     TCommandRunner& runner, const TMenuCaptions& captions, TRecentFiles* recent)
    : viewer_(viewer),
      host_(host),
      search_(search),
      window_(window),
      runner_(runner),
      captions_(captions),
      recent_(recent) {}

void TCommands::Open(std::vector<std::string> fileNames) {
  // Another file under a running search would leave it reading a closed or different file.
  runner_.RunOrDefer([this, fileNames = std::move(fileNames)] {
    for (const std::string& name : fileNames) OpenAndRemember(name);
  });
}

void TCommands::OpenRecent(std::size_t index) {
  if (recent_ == nullptr || index >= recent_->Names().size()) return;
  runner_.RunOrDefer([this, name = recent_->Names()[index]] {
    if (!OpenAndRemember(name)) recent_->Remove(name);
  });
}

void TCommands::ClearRecentFiles() {
  if (recent_ != nullptr) recent_->Clear();
}

bool TCommands::OpenAndRemember(const std::string& fileName) {
  const std::uint64_t before = viewer_.State().OpenCount;
  // Taken before the open: a relative name means the working directory of now.
  const std::string absolute = AbsoluteFileName(fileName, viewer_.Files().WorkingDirectory());
  viewer_.OpenDataFile(fileName);
  const bool opened = viewer_.State().FileIsOpen && viewer_.State().OpenCount != before;
  if (opened && recent_ != nullptr) recent_->Add(absolute);
  return opened;
}

bool TCommands::Jump() {
  if (!viewer_.State().FileIsOpen) return false;
  viewer_.OfferPendingEdits();
  std::string address = OffsetToHex(viewer_.State().TopOffset);
  if (!host_.AskText(Caption(TMenuItem::miJump), viewer_.Messages()[msgInputAddress], address)) {
    return false;
  }
  // Also at the same address: accepting the offered text reads the page again.
  viewer_.MoveViewTo(HexToOffset(address, WideOffsets(viewer_.State().FileLength)));
  return true;
}

bool TCommands::EditAt(TTextKind kind) {
  if (!viewer_.State().FileIsOpen) return false;
  viewer_.OfferPendingEdits();
  const std::string caption = Caption(EditItem(kind));
  std::string address;
  if (!host_.AskText(caption, viewer_.Messages()[msgInputAddress], address)) return false;
  const TFileOffset target = HexToOffset(address, WideOffsets(viewer_.State().FileLength));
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

void TCommands::SearchPrevious() {
  if (!viewer_.CanSearch() || !search_.CanStart()) return;
  viewer_.OfferPendingEdits();
  search_.RunSearchBackward(viewer_, window_);
}

void TCommands::CursorToNewMatch(TByteEditor& editor, const std::function<void()>& search) {
  const TViewerState& s = viewer_.State();
  const auto before = std::pair(s.TopOffset, viewer_.MarkedRun());
  search();
  const std::optional<TByteRun> match = viewer_.MarkedRun();
  if (match && std::pair(s.TopOffset, match) != before) {
    // A page index: the match is on the page.
    editor.Place(TCaretByte{editor.Cursor().Field, ClampToInt32(match->Start)}, false);
  }
}

bool TCommands::GoToOffset(TByteEditor& editor) {
  if (!viewer_.State().FileIsOpen) return false;
  viewer_.OfferPendingEdits();
  const TFileOffset top = viewer_.State().TopOffset;
  const TFileOffset from = editor.CursorOffset().value_or(top);
  // In a notation the parser reads as hex, so that accepting it unchanged stays here.
  std::string text = "0x" + OffsetToHex(top);
  if (!host_.AskText(Caption(TMenuItem::miGoToOffset), viewer_.Messages()[msgInputAddress], text)) {
    return false;
  }
  const TOffsetParse parse = ParseOffset(text, from, viewer_.State().FileLength);
  if (!parse.Accepted()) {
    host_.ShowNotice(OffsetRefusalText(parse, viewer_.State().FileLength));
    return false;
  }
  viewer_.MoveViewTo(parse.offset);
  viewer_.MarkMatch(parse.offset, 1);
  editor.ViewChanged();
  // The page starts at the offset's line.
  editor.Place({editor.Cursor().Field, ClampToInt32(parse.offset - viewer_.State().TopOffset)},
               false);
  return true;
}

std::optional<TCommands::TInspected> TCommands::Inspected(const TByteEditor& editor) const {
  const TViewerState& s = viewer_.State();
  const std::optional<TFileOffset> offset = editor.CursorOffset();
  if (!s.FileIsOpen || !s.PageBuffer || !offset) return std::nullopt;
  const std::int32_t index = ClampToInt32(*offset - s.TopOffset);
  if (index < 0 || index >= s.PageLength) return std::nullopt;
  // The page holds the pending edits; a value reaching past it shows as past the end.
  return TInspected{
      *offset, s.PageBuffer.get() + index,
      ClampToInt32(std::min<TFileOffset>(s.FileLength - *offset, s.PageLength - index))};
}

bool TCommands::EditInspectorField(TInspectorField field, std::int32_t index,
                                   const std::string& typed) {
  const TViewerState& s = viewer_.State();
  if (!s.FileIsOpen || !viewer_.IsPageIndex(index) || index >= s.PageLength) return false;
  // The page holds the pending edits; what lies behind it is out of reach of an edit.
  const std::int32_t available = ClampToInt32(
      std::min<TFileOffset>(s.FileLength - viewer_.OffsetOfIndex(index), s.PageLength - index));
  const TInspectorEdit edit = EncodeField(field, typed, available);
  if (!edit.Accepted()) {
    host_.ShowNotice(EditRefusalText(field, typed, edit, available));
    return false;
  }
  viewer_.StoreTyped(TTextKind::Hex, index, std::string(),
                     BytesToHex(edit.bytes.data(), static_cast<std::int32_t>(edit.bytes.size())));
  return true;
}

std::optional<std::string> TCommands::CopySelection(TByteEditor& editor, TCopyForm form) {
  TCopyResult copy = editor.Copy(form);
  if (copy.Result == TEditResult::TooLarge) ShowCopyTooLarge(host_);
  if (copy.Result != TEditResult::Done) return std::nullopt;
  return std::move(copy.Data);
}

bool TCommands::CopySelection(TByteEditor& editor, std::span<const TCopyForm> forms,
                              TCopySink& sink) {
  const TEditResult result = editor.CopyTo(forms, sink);
  if (result == TEditResult::TooLarge) ShowCopyTooLarge(host_);
  return result == TEditResult::Done;
}

bool TCommands::Paste(TByteEditor& editor, TPasteKind kind, std::string_view data) {
  const TPasteResult paste = editor.Paste(kind, data);
  switch (paste.Result) {
    case TEditResult::InvalidHex:
      host_.ShowNotice(FixedText(TFixedText::ftPasteInvalidHex));
      return false;
    case TEditResult::Done:
      if (paste.LeftOut > 0) {
        host_.ShowNotice(std::to_string(paste.LeftOut) +
                         FixedText(paste.LeftOut == 1 ? TFixedText::ftPasteLeftOne
                                                      : TFixedText::ftPasteLeftMany));
      }
      return true;
    default:
      return false;
  }
}

bool TCommands::EditInspected(TByteEditor& editor, TInspectorField field,
                              const std::string& typed) {
  if (!editor.CursorOffset()) return false;
  return EditInspectorField(field, editor.Cursor().Index, typed);
}

bool TCommands::CopyToClipboard(TByteEditor& editor, TCopySink& sink) {
  const TCopyForm forms[] = {
      editor.Cursor().Field == TDumpField::Hex ? TCopyForm::HexText : TCopyForm::Text,
      TCopyForm::Raw};
  return CopySelection(editor, forms, sink);
}

bool TCommands::PasteFromClipboard(TByteEditor& editor, const TClipboardPaste& pasted) {
  if (pasted.Raw) return Paste(editor, TPasteKind::Raw, pasted.Bytes);
  if (editor.Cursor().Field == TDumpField::Hex) {
    return Paste(editor, TPasteKind::HexText, pasted.Bytes);
  }
  if (pasted.CodePageText) return Paste(editor, TPasteKind::Text, *pasted.CodePageText);
  RefuseUnmappedText();
  return false;
}

TCommands::TTyping TCommands::Type(TByteEditor& editor, std::string_view typed, bool whole) {
  TTyping typing;
  for (const char character : typed) {
    if (editor.Type(static_cast<std::uint8_t>(character)) != TEditResult::Done) {
      // Read-only: the status bar's mark says why.
      typing.Refused = true;
      return typing;
    }
    // What was stored before a refusal shows as well.
    typing.Render = true;
  }
  // A character the code page lacks is refused, not stored as '?'.
  typing.Refused = !whole;
  return typing;
}

void TCommands::RefuseUnmappedText() {
  host_.ShowNotice(FixedText(TFixedText::ftPasteUnmapped));
}

namespace {

bool AfterHistoryStep(ViewerHost& host, THistoryResult result) {
  if (result == THistoryResult::Stale) {
    host.ShowNotice(FixedText(TFixedText::ftHistoryStale));
  }
  return result != THistoryResult::Nothing;
}

}  // namespace

bool TCommands::Undo(TByteEditor& editor) {
  return AfterHistoryStep(host_, editor.Undo());
}

bool TCommands::Redo(TByteEditor& editor) {
  return AfterHistoryStep(host_, editor.Redo());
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
