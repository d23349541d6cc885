/*
 * Carries out the window's commands on the open file: opening, bookmarks, moving the view,
 * editing, searching, copying, sums, undo and patch scripts. Edits are held in the buffer of the
 * page in view, so a command that moves the view first lets the viewer offer them for writing.
 * Questions and notices go through the host. Commands that would change the file, the pattern or
 * the search bounds under a running search go through the runner, which aborts that search and
 * runs them later; what they need is captured by value for that reason.
 */
#include "core/command/commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/command/replace.h"
#include "core/edit/patch_script.h"
#include "core/file/file_name.h"
#include "core/sums/byte_statistics.h"
#include "core/text/offset_parser.h"

namespace quib {

namespace {

void ShowCopyTooLarge(ViewerHost& host) {
  // 16 << 20 is 16777216 bytes, 16 MiB. A changed bound stops the build here, so that the notice's
  // text is looked at too.
  static_assert(MaxCopyBytes == 16 << 20, "the notice names the bound");
  host.ShowNotice(FixedText(TFixedText::ftCopyTooLarge));
}

TMenuItem EditItem(TTextKind kind) {
  return kind == TTextKind::Hex ? TMenuItem::miEditHex : TMenuItem::miEditString;
}

}  // namespace

// `recent` may be null: opening then works as usual, but nothing is remembered, and OpenRecent and
// ClearRecentFiles do nothing.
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

// The name is copied out of the list before the command is handed over. A deferred command runs
// later, when another open may have changed the list and the index would mean a different file. A
// name that does not open is taken off the list.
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
  // FileIsOpen alone would not tell a new open from an earlier file that is still open; a changed
  // OpenCount does.
  const std::uint64_t before = viewer_.State().OpenCount;
  // Taken before the open: a relative name means the working directory of now.
  const std::string absolute = AbsoluteFileName(fileName, viewer_.Files().WorkingDirectory());
  viewer_.OpenDataFile(fileName);
  const bool opened = viewer_.State().FileIsOpen && viewer_.State().OpenCount != before;
  if (opened) {
    openName_ = absolute;
    openNameCount_ = viewer_.State().OpenCount;
    // A selection's bounds are of the file it was made in.
    search_.Within.reset();
  }
  if (opened && recent_ != nullptr) recent_->Add(absolute);
  return opened;
}

// The name holds only while OpenCount is the one noted when it was stored. After an open that did
// not go through OpenAndRemember the result is empty, not the former file's name. The static
// string gives the empty case something to refer to.
const std::string& TCommands::OpenFileName() const {
  static const std::string none;
  const TViewerState& s = viewer_.State();
  return s.FileIsOpen && s.OpenCount == openNameCount_ ? openName_ : none;
}

// Marks the selection with its length, or else the cursor's byte with Length left at its default.
// False means that no bookmark was set: no file, no position, a cancelled question or a refusal by
// the list.
bool TCommands::SetBookmark(TByteEditor& editor, TBookmarkList& bookmarks) {
  if (!viewer_.State().FileIsOpen) return false;
  TBookmark bookmark;
  if (const std::optional<TByteRun> selected = editor.Selection()) {
    bookmark.Offset = selected->Start;
    bookmark.Length = selected->Length;
  } else if (const std::optional<std::int32_t> cursor = editor.CursorOffset()) {
    bookmark.Offset = *cursor;
  } else {
    return false;
  }
  // A bookmark with the same offset and length lends its colour and name, so setting it again
  // offers the old name for editing instead of a blank one.
  const std::optional<std::size_t> there = bookmarks.Find(bookmark.Offset, bookmark.Length);
  bookmark.Colour = there ? bookmarks.Items()[*there].Colour : bookmarks.ColourForNew();
  std::string name = there ? bookmarks.Items()[*there].Name : std::string();
  if (!host_.AskText(Caption(TMenuItem::miSetBookmark), FixedText(TFixedText::ftBookmarkPrompt),
                     name)) {
    return false;
  }
  bookmark.Name = std::move(name);
  return bookmarks.Add(std::move(bookmark)).has_value();
}

bool TCommands::GoToBookmark(TByteEditor& editor, const TBookmarkList& bookmarks, bool forward) {
  if (!viewer_.State().FileIsOpen) return false;
  // Without a cursor the next or previous bookmark is looked for from the top of the page.
  const TFileOffset from = editor.CursorOffset().value_or(viewer_.State().TopOffset);
  const std::optional<std::size_t> index =
      forward ? bookmarks.Next(from) : bookmarks.Previous(from);
  if (!index) {
    host_.ShowNotice(FixedText(TFixedText::ftNoBookmarks));
    return false;
  }
  return GoToBookmarkAt(editor, bookmarks, *index);
}

bool TCommands::GoToBookmarkAt(TByteEditor& editor, const TBookmarkList& bookmarks,
                               std::size_t index) {
  if (!viewer_.State().FileIsOpen || index >= bookmarks.Items().size()) return false;
  const TFileOffset offset = bookmarks.Items()[index].Offset;
  // Before the move, because the edits belong to the page that the move replaces.
  viewer_.OfferPendingEdits();
  viewer_.MoveViewTo(offset);
  // The view comes first, since the cursor's index counts from the new TopOffset: offset 0x1234 on
  // a page that starts at 0x1230 is index 4.
  editor.ViewChanged();
  editor.Place({editor.Cursor().Field, ClampToInt32(offset - viewer_.State().TopOffset)}, false);
  return true;
}

bool TCommands::RenameBookmark(TBookmarkList& bookmarks, std::size_t index) {
  if (index >= bookmarks.Items().size()) return false;
  std::string name = bookmarks.Items()[index].Name;
  if (!host_.AskText(Caption(TMenuItem::miSetBookmark), FixedText(TFixedText::ftBookmarkPrompt),
                     name)) {
    return false;
  }
  return bookmarks.Rename(index, std::move(name));
}

bool TCommands::ShowOffset(TFileOffset offset) {
  if (!viewer_.State().FileIsOpen) return false;
  viewer_.OfferPendingEdits();
  viewer_.MoveViewTo(offset);
  return true;
}

// Goes to an address typed in hex, with the present top offset as the offered text. Unlike
// GoToOffset it shows no refusal of its own, sets no mark and leaves placing the cursor to others.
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
  // True even when the second question was cancelled: the view has moved by then and has to be
  // rendered.
  return true;
}

// Edits a byte of the page in view. The pending edits are not offered for writing, as the view
// does not move and the page that holds them stays. The text kind offers CharClickBytes bytes, the
// hex kind MenuEditBytes.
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

// Without a selection the question cannot offer to search inside one, and the search that follows
// has no bounds.
void TCommands::SearchWithNewPattern(TTextKind kind) {
  SearchWithNewPattern(kind == TTextKind::Hex ? TSearchForm::Hex : TSearchForm::String,
                       std::nullopt);
}

// Fills a question from the last choices, asks it, and commits only afterwards: a cancelled
// question or a refused number leaves the options, the remembered patterns and the viewer's
// pattern as they were. Setting the pattern and searching are left to the runner, as a search may
// be running already.
void TCommands::SearchWithNewPattern(TSearchForm form, std::optional<TByteRun> selection) {
  if (!viewer_.State().FileIsOpen) return;
  viewer_.OfferPendingEdits();
  TSearchQuestion question;
  question.Form = form;
  switch (form) {
    case TSearchForm::Hex:
      question.Caption = Caption(TMenuItem::miSearchHex);
      question.Prompt = viewer_.Messages()[msgInputHex];
      question.Text = viewer_.PatternText(TTextKind::Hex);
      break;
    case TSearchForm::String:
      question.Caption = Caption(TMenuItem::miSearchString);
      question.Prompt = viewer_.Messages()[msgInputString];
      question.Text = viewer_.PatternText(TTextKind::String);
      break;
    case TSearchForm::Number:
      question.Caption = Caption(TMenuItem::miSearchNumber);
      question.Prompt = FixedText(TFixedText::ftInputNumber);
      break;
  }
  // The form's value is the index, so typed_ needs a place for each form; at() throws for one
  // beyond it.
  const std::optional<TTypedPattern>& typed = typed_.at(static_cast<std::size_t>(form));
  // What was typed reads better than its bytes: a text in UTF-16, a number.
  if (typed && typed->Pattern == viewer_.BytePattern()) question.Text = typed->Text;
  if (patterns_ != nullptr) question.Remembered = patterns_->Of(form);
  question.MatchCase = searchOptions_.MatchCase;
  question.Encoding = searchOptions_.Encoding;
  question.NumberType = searchOptions_.NumberType;
  question.SelectionActive = selection.has_value() && selection->Length > 0;
  // The last choice is offered again only when there is a selection to apply it to.
  question.InSelection = question.SelectionActive && searchOptions_.InSelection;
  if (!host_.AskSearch(question)) return;
  std::optional<TBytePattern> pattern;
  if (form == TSearchForm::Number && !question.Text.empty()) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        NumberToBytes(question.NumberType, question.Text);
    if (!bytes) {
      host_.ShowNotice(
          FixedText(TFixedText::ftNumberRefused, {question.Text, FieldName(question.NumberType)}));
      return;
    }
    pattern = TBytePattern(*bytes);
  } else if (form == TSearchForm::String &&
             (!question.MatchCase || question.Encoding != TTextEncoding::Windows1252)) {
    // SetPattern takes only the kind and the text, so neither the encoding nor the case choice
    // would reach it. They are worked into a byte pattern here, within the viewer's capacity. A
    // Windows-1252 text that matches case needs neither and goes to SetPattern below.
    pattern = TextToBytePattern(question.Text, question.Encoding, question.MatchCase,
                                viewer_.State().PatternCapacity);
  }
  searchOptions_.MatchCase = question.MatchCase;
  searchOptions_.Encoding = question.Encoding;
  searchOptions_.NumberType = question.NumberType;
  // Kept as it was when nothing was selected: the question could not ask then, and its false would
  // wipe out the user's earlier choice.
  if (question.SelectionActive) searchOptions_.InSelection = question.InSelection;
  if (patterns_ != nullptr) patterns_->Add(form, question.Text);
  std::optional<TSearchBounds> bounds;
  if (question.SelectionActive && question.InSelection) {
    // The second bound is the offset just behind the selection: 20 bytes from offset 100 give 100
    // and 120.
    bounds = TSearchBounds{selection->Start, selection->Start + selection->Length};
  }
  // A running search took its pattern and bounds at its start; they must not change under it.
  runner_.RunOrDefer([this, form, text = question.Text, pattern, bounds] {
    if (pattern) {
      viewer_.SetBytePattern(*pattern);
    } else {
      viewer_.SetPattern(form == TSearchForm::Hex ? TTextKind::Hex : TTextKind::String, text);
    }
    // Stored with the pattern the viewer made of the text. The next question of this form offers
    // the text only while the viewer still holds that same pattern; otherwise it would show words
    // that are not what is searched for.
    typed_.at(static_cast<std::size_t>(form)) = TTypedPattern{text, viewer_.BytePattern()};
    // Assigned without a selection too, which clears the bounds of the search before. SearchNext
    // sets none of its own, so bounds left here would stay in force.
    search_.Within = bounds;
    search_.StartAtWithin = bounds.has_value();
    if (viewer_.CanSearch()) search_.RunSearch(viewer_, window_);
  });
}

// Goes on with the present pattern and bounds. As it changes neither, it does not need the runner
// and may start while another search is running, as far as CanStart allows.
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

void TCommands::FindAll(TFindAllCalls calls) {
  if (!viewer_.CanSearch()) return;
  viewer_.OfferPendingEdits();
  // One list at a time: a Find All inside another's event pass would fill it with two lists.
  runner_.RunOrDefer([this, calls = std::move(calls)] {
    // Asked again because a deferred command runs later: one that ran before it may have opened
    // another file or changed the pattern.
    if (!viewer_.CanSearch() || !search_.CanStart()) return;
    // Started comes before the first match and Done after the last; both may be left empty. The
    // length passed is that of the pattern as it is now, not as it was when the command was given.
    if (calls.Started) calls.Started(viewer_.State().PatternLength);
    const TFoundMatches found = search_.FindAll(viewer_, window_, calls.Filled);
    if (calls.Done) calls.Done(found);
  });
}

bool TCommands::ShowMatch(TFileOffset offset, TFileOffset length) {
  if (!viewer_.State().FileIsOpen) return false;
  viewer_.OfferPendingEdits();
  viewer_.MoveViewTo(offset);
  viewer_.MarkMatch(offset, length);
  viewer_.MarkEveryMatch(true);
  return true;
}

void TCommands::CursorToNewMatch(TByteEditor& editor, const std::function<void()>& search) {
  const TViewerState& s = viewer_.State();
  // MarkedRun counts from the page's top, so the top belongs in the comparison: matches at index 0
  // of two different pages would otherwise look the same, and the cursor would stay. The pair
  // holds copies, while `s` shows the state after the search.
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
  // Handed to the parser as the place to count from: the cursor's offset, or the page's top
  // without a cursor. The offered text is the top in either case.
  const TFileOffset from = editor.CursorOffset().value_or(top);
  // In a notation the parser reads as hex, so that accepting it unchanged stays here.
  std::string text = "0x" + OffsetToHex(top);
  if (!host_.AskText(Caption(TMenuItem::miGoToOffset), viewer_.Messages()[msgInputAddress], text)) {
    return false;
  }
  const TOffsetParse parse = ParseOffset(text, from, viewer_.State().FileLength);
  // A refused text leaves the view and the cursor where they were, though the pending edits have
  // been offered for writing by now.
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

// The result points into the page buffer, so use it before the view moves or the file closes. It
// is empty without a cursor or when the cursor's byte is not on the page.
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
  // With 4096 bytes on the page and index 4090, `available` is at most 6, even when the file goes
  // on behind the page.
  const TInspectorEdit edit = EncodeField(field, typed, available);
  if (!edit.Accepted()) {
    host_.ShowNotice(EditRefusalText(field, typed, edit, available));
    return false;
  }
  // The encoded bytes are turned into hex text and stored like an answer to the hex question, so
  // both ways of editing share one path into the page.
  viewer_.StoreTyped(TTextKind::Hex, index, std::string(),
                     BytesToHex(edit.bytes.data(), static_cast<std::int32_t>(edit.bytes.size())));
  return true;
}

std::optional<std::string> TCommands::CopySelection(TByteEditor& editor, TCopyForm form) {
  TCopyResult copy = editor.Copy(form);
  // Only the size bound gets a notice; other results that are not Done end quietly in an empty
  // value.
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

// Data that was only partly taken still counts as pasted: the result is true, and a notice gives
// the number left out. Invalid hex gets a notice and false, other refusals just false.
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
  // The offset only tells whether there is a cursor; the edit itself goes by the page index.
  if (!editor.CursorOffset()) return false;
  return EditInspectorField(field, editor.Cursor().Index, typed);
}

bool TCommands::CopyToClipboard(TByteEditor& editor, TCopySink& sink) {
  // Two forms of the same bytes: a text that follows the cursor's field, for other programs, and
  // the raw bytes, which PasteFromClipboard prefers because they need no conversion back.
  const TCopyForm forms[] = {
      editor.Cursor().Field == TDumpField::Hex ? TCopyForm::HexText : TCopyForm::Text,
      TCopyForm::Raw};
  return CopySelection(editor, forms, sink);
}

// Raw bytes come first, whichever field the cursor is in. Otherwise the hex field reads the text
// as digits, and the text field takes its code page form; without one the paste is refused with a
// notice.
bool TCommands::PasteFromClipboard(TByteEditor& editor, const TClipboardPaste& pasted) {
  if (pasted.Raw) return Paste(editor, TPasteKind::Raw, pasted.Bytes);
  if (editor.Cursor().Field == TDumpField::Hex) {
    return Paste(editor, TPasteKind::HexText, pasted.Bytes);
  }
  if (pasted.CodePageText) return Paste(editor, TPasteKind::Text, *pasted.CodePageText);
  RefuseUnmappedText();
  return false;
}

// Stores the characters one by one and stops at the first refusal. If "ab" is stored and "c"
// refused, both Render and Refused are set, so the caller has to look at both. When `whole` is
// false Refused is set even though everything in `typed` was stored.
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

// A stale step shows a notice and still counts as handled; only an empty history gives false.
bool AfterHistoryStep(ViewerHost& host, THistoryResult result) {
  if (result == THistoryResult::Stale) {
    host.ShowNotice(FixedText(TFixedText::ftHistoryStale));
  }
  return result != THistoryResult::Nothing;
}

}  // namespace

// A next step that has been written to the file cannot be taken back in the page alone, so it goes
// to ApplyWrittenStep, which gets the viewer and the search as well. The flag is the direction:
// false for undo, true for redo.
bool TCommands::Undo(TByteEditor& editor) {
  if (editor.History().NextWritten(false) != nullptr) {
    return ApplyWrittenStep(viewer_, host_, search_, window_, editor, false);
  }
  return AfterHistoryStep(host_, editor.Undo());
}

bool TCommands::Redo(TByteEditor& editor) {
  if (editor.History().NextWritten(true) != nullptr) {
    return ApplyWrittenStep(viewer_, host_, search_, window_, editor, true);
  }
  return AfterHistoryStep(host_, editor.Redo());
}

// Only sets a flag and returns at once; the search may still be running afterwards, which is why
// commands that depend on its end are deferred.
void TCommands::AbortSearch() {
  search_.SearchAborted = true;
}

void TCommands::EndSession() {
  // Leaving must not drop pending edits without a word; a read-only file closes without one.
  viewer_.OfferPendingEdits();
  viewer_.ReleaseViewerState();
}

// Unlike EndSession this leaves the file open. True means that edits are still pending after the
// offer.
bool TCommands::OfferEditsBeforeSessionEnd() {
  viewer_.OfferPendingEdits();
  return viewer_.State().FileIsOpen && viewer_.State().Modified;
}

// The selection if there is one, otherwise the whole file from offset 0; the last value tells the
// caller which.
TCommands::TSummedRun TCommands::RunToWalk(const TByteEditor& editor) const {
  if (const std::optional<TByteRun> selected = editor.Selection()) {
    return {selected->Start, selected->Length, true};
  }
  return {0, viewer_.State().FileLength, false};
}

// False means that the consumers may have seen only part of the run, so Checksum and CountBytes
// drop their results. Bytes that changed during the walk get a notice, other early ends do not.
bool TCommands::Walk(const TSummedRun& run, std::span<TByteConsumer* const> consumers) {
  const TWalkResult result = search_.WalkBytes(viewer_, window_, run.From, run.Length, consumers);
  if (result == TWalkResult::Changed) host_.ShowNotice(FixedText(TFixedText::ftBytesChanged));
  return result == TWalkResult::Done;
}

std::optional<TCommands::TSums> TCommands::Checksum(const TByteEditor& editor) {
  if (!viewer_.State().FileIsOpen) return std::nullopt;
  std::vector<std::unique_ptr<TByteSum>> sums;
  std::vector<TByteConsumer*> consumers;
  for (const TSumKind kind : AllSumKinds) {
    sums.push_back(std::make_unique<TByteSum>(kind));
    // The plain pointers stay valid while `sums` grows: the vector moves its unique_ptrs, not the
    // sums they own.
    consumers.push_back(sums.back().get());
  }
  TSums result;
  result.Run = RunToWalk(editor);
  if (!Walk(result.Run, consumers)) return std::nullopt;
  // The sums were added in the order of AllSumKinds, so Values[i] belongs to the kind at i there.
  for (std::size_t i = 0; i < sums.size(); ++i) result.Values[i] = sums[i]->Hex();
  return result;
}

std::optional<TCommands::TCounted> TCommands::CountBytes(const TByteEditor& editor) {
  if (!viewer_.State().FileIsOpen) return std::nullopt;
  TByteHistogram histogram;
  TByteConsumer* const consumers[] = {&histogram};
  TCounted result;
  result.Run = RunToWalk(editor);
  if (!Walk(result.Run, consumers)) return std::nullopt;
  result.Counts = histogram.Counts();
  return result;
}

// Compares the page as it was read with the page as it is now and gives each changed run with its
// file offset, old bytes and new bytes. Without a file or a page the list is empty.
std::vector<TCommands::TPendingEdit> TCommands::PendingEdits() const {
  const TViewerState& s = viewer_.State();
  std::vector<TPendingEdit> edits;
  if (!s.FileIsOpen || !s.PageBuffer || !s.PageAsRead) return edits;
  for (const TByteRun& run : ChangedRuns(s.PageAsRead.get(), s.PageBuffer.get(), s.PageLength)) {
    const std::uint8_t* const old = s.PageAsRead.get() + run.Start;
    const std::uint8_t* const now = s.PageBuffer.get() + run.Start;
    edits.push_back({viewer_.OffsetOfIndex(ClampToInt32(run.Start)),
                     {old, old + run.Length},
                     {now, now + run.Length}});
  }
  return edits;
}

bool TCommands::ExportEdits(const TByteEditor& editor, const std::string& path) {
  // Checked before the file is opened: with nothing to export, a file already at `path` is not
  // truncated.
  const std::vector<TPatchRun> runs = NetChanges(editor.History());
  if (runs.empty()) {
    host_.ShowNotice(FixedText(TFixedText::ftNoEditsToExport));
    return false;
  }
  const std::string script = WritePatchScript(runs, "QUIB's edits");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(script.data(), static_cast<std::streamsize>(script.size()));
  // Closed before the test below, because buffered data may reach the disk only now, and a full
  // disk would go unnoticed otherwise.
  if (out) out.close();
  if (!out) {
    host_.ShowNotice(path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

// Works in three stages: read and check the script, compare the old bytes, then store the new
// ones. False means that nothing was stored. From the third stage on the result is true, even when
// the patch stops part-way, as the page may have changed.
bool TCommands::ApplyPatch(TByteEditor& editor, const std::string& path) {
  // A reference, so TopOffset, PageLength and WriteBacks below are the present ones after each
  // move of the view.
  const TViewerState& s = viewer_.State();
  if (!s.FileIsOpen) return false;
  if (s.AccessMode == amReadOnly) {
    host_.ShowNotice(FixedText(TFixedText::ftPatchReadOnly));
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    host_.ShowNotice(path + ": " + std::strerror(errno));
    return false;
  }
  const std::string scriptName = FileNamePart(path);
  TPatchScript script = ReadPatchScript(in, scriptName);
  if (!script.Refusal) {
    // Skipped when reading the script was refused already, so the first refusal is the one shown.
    script.Refusal = CheckPatchRuns(script.Runs, scriptName, s.FileLength);
  }
  if (script.Refusal) {
    host_.ShowNotice(script.Refusal->Text);
    return false;
  }
  // Every old byte first: a patch made for other bytes changes nothing.
  for (const TPatchRun& run : script.Runs) {
    // A line without old bytes makes no claim about the file, so there is nothing to compare.
    if (run.Old.empty()) continue;
    std::vector<std::uint8_t> held(run.Old.size());
    // CheckPatchRuns put the run inside the file, so its offset and length fit an offset.
    const std::int32_t count = ClampToInt32(static_cast<TFileOffset>(held.size()));
    if (viewer_.ReadBytes(static_cast<TFileOffset>(run.Offset), count, held.data()) != count ||
        held != run.Old) {
      host_.ShowNotice(PatchRunName(run) + ", " + run.Origin + ", holds " +
                       BytesToHex(held.data(), count) + FixedText(TFixedText::ftPatchMismatch));
      return false;
    }
  }
  bool storedInPage = false;
  for (const TPatchRun& run : script.Runs) {
    const auto length = static_cast<TFileOffset>(run.New.size());
    // A run may cross a page's end. With a page of 4096 bytes at 0x1000 and 8 bytes for 0x1FFC, 4
    // fit; `at` is then 0x2000, outside the page, so the view moves and the other 4 follow.
    for (TFileOffset done = 0; done < length;) {
      const TFileOffset at = static_cast<TFileOffset>(run.Offset) + done;
      if (at < s.TopOffset || at >= s.TopOffset + s.PageLength) {
        // The count before the offer shows whether the offer wrote the page back. An unchanged
        // count matters only if the page holds part of the patch; on the first move there may
        // simply have been nothing to write.
        const std::uint64_t writeBacks = s.WriteBacks;
        viewer_.OfferPendingEdits();
        if (storedInPage && s.WriteBacks == writeBacks) {
          // No: the page's part of the patch is gone, and the rest alone would be half of it.
          host_.ShowNotice(FixedText(TFixedText::ftPatchStopped));
          return true;
        }
        viewer_.MoveViewTo(at);
        storedInPage = false;
      }
      // A page index, and at most MaxPatchRunBytes: both fit the page's 32 bits.
      const std::int32_t stored =
          editor.StoreRecorded(TEditKind::Patch, static_cast<std::int32_t>(at - s.TopOffset),
                               run.New.data() + done, static_cast<std::int32_t>(length - done));
      // No progress ends the patch here; going on would repeat the loop with the same `done` for
      // ever.
      if (stored <= 0) return true;
      storedInPage = true;
      done += stored;
    }
  }
  // The number is that of the script's runs, not of bytes. What was stored in the last page is
  // still a pending edit, as nothing here offers it for writing.
  host_.ShowNotice(std::to_string(script.Runs.size()) + FixedText(TFixedText::ftPatchApplied));
  return true;
}

std::string TCommands::Caption(TMenuItem item) const {
  return captions_.Caption(item);
}

}  // namespace quib
