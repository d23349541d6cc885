/*
 * Joins the cursor, the selection and the edit history to one viewer, and carries out the keys,
 * mouse presses, copies and pastes that work on them. Actions that depend on the cursor first fit
 * it to the bytes now shown, then take its file offset, act, and extend or clear the selection.
 * Each edit goes to the viewer's page through StoreBytes and then to the history with the bytes
 * from before, which have to be copied first. A hex byte is typed in two halves, and the second
 * counts only while the page is the one that took the first.
 */
#include "core/edit/byte_editor.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/page/shown_bytes.h"

namespace quib {

namespace {

// Bytes a copy reads at a time.
constexpr std::int32_t CopyPartBytes = 1 << 20;

}  // namespace

// The viewer has to outlive the editor: it holds a pointer to it from here on, and the destructor
// calls the viewer to take that pointer back.
TByteEditor::TByteEditor(TViewer& viewer, std::size_t historyBound)
    : viewer_(viewer), history_(historyBound) {
  viewer_.SetPageEditObserver(this);
}

TByteEditor::~TByteEditor() {
  viewer_.SetPageEditObserver(nullptr);
}

// The offsets in the selection and the history belong to the file before, so none of them may live
// on into the new one.
void TByteEditor::FileOpened() {
  cursor_ = TByteCursor{};
  selection_.Clear();
  history_.Clear();
}

void TByteEditor::FollowFile() {
  FitCursor(viewer_.State(), cursor_);
}

void TByteEditor::ViewChanged() {
  FollowFile();
  DropStaleHalf();
}

void TByteEditor::DropStaleHalf() {
  // The high half was typed into a page that has since been loaded again, dropped or written
  // over: the next digit starts a byte.
  if (cursor_.LowHalf && viewer_.State().PageChanges != halfTypedPage_) cursor_.LowHalf = false;
}

std::optional<TFileOffset> TByteEditor::CursorOffset() const {
  return quib::CursorOffset(viewer_.State(), cursor_);
}

// `from` is the cursor's offset before the move, and the new one is read here, so this has to run
// after the cursor stands in its place. With `extend` set but no byte shown, the selection stays
// as it is.
void TByteEditor::AfterMove(std::optional<TFileOffset> from, bool extend) {
  const std::optional<TFileOffset> to = CursorOffset();
  if (extend && from && to) {
    // A Shift key that moved nothing (at the file's start or end) starts no selection.
    if (*from != *to || selection_.Head()) selection_.Extend(*from, *to);
  } else if (!extend) {
    selection_.Clear();
  }
}

bool TByteEditor::Move(TCursorMove move, bool extend) {
  FollowFile();
  const std::optional<TFileOffset> from = CursorOffset();
  const bool moved = MoveCursor(viewer_, cursor_, move);
  AfterMove(from, extend);
  // The cursor cannot pass the last byte, but Shift and a key forward there take it in.
  const TFileOffset last = viewer_.State().FileLength - 1;
  // Both offsets have to be the last byte, so a key that only now arrives there does not take it
  // in yet. In a file of 100 bytes, Shift and Right on byte 99 extends to 100, the end just past
  // it.
  if (extend && from == last && CursorOffset() == last && move != TCursorMove::Left &&
      move != TCursorMove::Up && move != TCursorMove::LineStart) {
    selection_.Extend(last, last + 1);
  }
  return moved;
}

bool TByteEditor::ScrollView(TScrollCode code, std::int32_t scrollPos, bool extend) {
  FollowFile();
  const std::optional<TFileOffset> from = CursorOffset();
  const bool moved = viewer_.Scroll(code, scrollPos);
  // The index stays while the bytes under it change, so a scroll moves the cursor's offset along
  // with the view. That is what lets Shift and a paging key extend the selection.
  FitCursor(viewer_.State(), cursor_);
  if (CursorOffset() != from) cursor_.LowHalf = false;
  AfterMove(from, extend);
  return moved;
}

TByteEditor::TKeyScroll TByteEditor::ScrollKey(TScrollCode code, std::int32_t thumb, bool extend) {
  // The thumb's far end lies past the last line, which the page load pulls back to it.
  const std::int32_t proposed =
      ProposedThumb(code, thumb, viewer_.PageStep(), ScrollRangeMax(viewer_.State()));
  return {ScrollView(code, proposed, extend), proposed};
}

void TByteEditor::Place(const TCaretByte& byte, bool extend) {
  FollowFile();
  const std::optional<TFileOffset> from = CursorOffset();
  // No byte is shown, so there is nothing to place the cursor on.
  if (!from) return;
  cursor_.Index = byte.Index;
  cursor_.Field = byte.Field;
  cursor_.LowHalf = false;
  // A press past the file's last byte lands on the last one shown.
  FitCursor(viewer_.State(), cursor_);
  const std::optional<TFileOffset> over = CursorOffset();
  if (!extend || !over) {
    AfterMove(from, extend);
    return;
  }
  // A drag takes whole bytes, the pressed one and the one under the pointer included; the
  // cursor goes to the head, after them when the drag runs forward, so that it stands on no
  // selected byte there.
  const std::optional<TFileOffset> head = selection_.Head();
  TFileOffset pressed = *from;
  if (head) {
    const TFileOffset anchor = selection_.Anchor();
    // The anchor is a border between bytes, so which side the pressed byte lies on depends on the
    // direction. Press byte 10 and drag forward: the anchor is 10 and so is the byte. Once the
    // drag runs backward, the anchor is 11 and the byte is the one before it, again 10. Without
    // this step the pressed byte would drift as the pointer crosses it.
    pressed = *head > anchor ? anchor : std::max<TFileOffset>(anchor - 1, 0);
  }
  selection_.ExtendOver(pressed, *over);
  // After a drag from 10 to 14 the cursor goes to 15. If 14 is the last byte the view shows,
  // FitCursor pulls the index back, the offset is not 15, and the cursor stays on 14.
  if (*over >= pressed && *over + 1 < viewer_.State().FileLength) {
    const TByteCursor on = cursor_;
    ++cursor_.Index;
    FitCursor(viewer_.State(), cursor_);
    if (CursorOffset() != *over + 1) cursor_ = on;
  }
}

void TByteEditor::SwitchField() {
  cursor_.Field = cursor_.Field == TDumpField::Hex ? TDumpField::Character : TDumpField::Hex;
  // The character field takes whole bytes, and on coming back to hex the next digit starts a byte.
  cursor_.LowHalf = false;
}

void TByteEditor::SelectAll() {
  FollowFile();
  if (viewer_.State().FileIsOpen) selection_.SelectAll(viewer_.State().FileLength);
}

TEditResult TByteEditor::Type(std::uint8_t character) {
  FollowFile();
  const TViewerState& s = viewer_.State();
  const std::optional<TFileOffset> offset = CursorOffset();
  if (!offset) return TEditResult::NoCursor;
  if (s.AccessMode == amReadOnly) return TEditResult::ReadOnly;
  // Has to come before LowHalf is used below, or a digit could complete a half that went into
  // another page.
  DropStaleHalf();
  const std::uint8_t before = s.PageBuffer[static_cast<std::size_t>(cursor_.Index)];
  std::uint8_t after = character;
  const bool hex = cursor_.Field == TDumpField::Hex;
  if (hex) {
    const int digit = DigitValue(static_cast<char>(character), 16);
    // Refused before anything is stored, so the page, the history and the selection stay as they
    // were.
    if (digit < 0) return TEditResult::NotHexDigit;
    // On a byte of 0x3C, typing A keeps the low half and gives 0xAC; typing 5 next keeps the new
    // high half and gives 0xA5.
    after = cursor_.LowHalf ? static_cast<std::uint8_t>((before & 0xF0) | digit)
                            : static_cast<std::uint8_t>((digit << 4) | (before & 0x0F));
  }
  viewer_.StoreBytes(cursor_.Index, &after, 1);
  history_.RecordTyped(*offset, before, after);
  selection_.Clear();
  if (hex && !cursor_.LowHalf) {
    cursor_.LowHalf = true;
    // Taken after StoreBytes, so that this edit itself cannot make the half look stale.
    halfTypedPage_ = s.PageChanges;
    return TEditResult::Done;
  }
  // MoveCursor returns early at the file's end and leaves LowHalf set, so it is cleared here for
  // the last byte.
  cursor_.LowHalf = false;
  // Comes after the store and the record, since the move may scroll: the byte is then already
  // among the pending edits, and a scroll that throws loses neither it nor its history.
  MoveCursor(viewer_, cursor_, TCursorMove::Right);
  return TEditResult::Done;
}

TEditResult TByteEditor::CopyTo(std::span<const TCopyForm> forms, TCopySink& sink) {
  FollowFile();
  const std::optional<TByteRun> range = selection_.Run();
  if (!range || !viewer_.State().FileIsOpen) return TEditResult::NothingSelected;
  // Checked before Begin, so the sink hears nothing of a copy that is refused.
  if (range->Length > MaxCopyBytes) return TEditResult::TooLarge;
  // Read once, in parts, each part handed on in every form: the copy holds little more than
  // what the sink keeps.
  const auto partBytes =
      static_cast<std::int32_t>(std::min<TFileOffset>(range->Length, CopyPartBytes));
  std::vector<TCopyText> texts;
  texts.reserve(forms.size());
  // Each form keeps one TCopyText for the whole copy, at the same index as in `forms`, so its text
  // can run on across the parts.
  for (const TCopyForm form : forms) texts.emplace_back(form, partBytes);
  sink.Begin(range->Length);
  std::vector<std::uint8_t> part(static_cast<std::size_t>(partBytes));
  const TFileOffset end = range->Start + range->Length;
  for (TFileOffset offset = range->Start; offset < end;) {
    const auto count =
        static_cast<std::int32_t>(std::min<TFileOffset>(CopyPartBytes, end - offset));
    const std::int32_t read = viewer_.ReadBytes(offset, count, part.data());
    if (read <= 0) break;
    // Goes on by what was really read, so a short read leaves no gap. A selection of 2.5 MiB read
    // in full parts takes three rounds, and only the third, where offset reaches `end`, tells
    // TakePart that it is the last.
    offset += read;
    for (std::size_t i = 0; i < forms.size(); ++i) {
      texts[i].Append(part.data(), read);
      sink.Append(forms[i], texts[i].TakePart(offset >= end));
    }
  }
  return TEditResult::Done;
}

TCopyResult TByteEditor::Copy(TCopyForm form) {
  struct TStringSink : TCopySink {
    std::string Data;
    // The count is in selected bytes, so a form that writes more than one character a byte still
    // makes the string grow.
    void Begin(std::int64_t count) override { Data.reserve(static_cast<std::size_t>(count)); }
    void Append(TCopyForm, std::string_view part) override { Data += part; }
  } sink;
  const TEditResult result = CopyTo(std::span<const TCopyForm>(&form, 1), sink);
  if (result != TEditResult::Done) return {result, {}};
  return {result, std::move(sink.Data)};
}

TPasteResult TByteEditor::Paste(TPasteKind kind, std::string_view data) {
  FollowFile();
  const TViewerState& s = viewer_.State();
  const std::optional<TFileOffset> offset = CursorOffset();
  if (!offset) return {TEditResult::NoCursor};
  if (s.AccessMode == amReadOnly) return {TEditResult::ReadOnly};
  // The data is converted in full first, so one bad digit refuses the whole paste and changes no
  // byte.
  const std::optional<std::vector<std::uint8_t>> bytes = PastedBytes(kind, data);
  if (!bytes) return {TEditResult::InvalidHex};
  if (bytes->empty()) return {TEditResult::NothingToPaste};
  // A paste ends with the loaded page and never lengthens the file. At index 500 of a 512-byte
  // page, 20 bytes store 12 and report 8 left over.
  const std::int32_t room = s.PageLength - cursor_.Index;
  const auto size = static_cast<std::int64_t>(bytes->size());
  const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(size, room));
  const std::uint8_t* const at = s.PageBuffer.get() + cursor_.Index;
  // A copy, because StoreBytes writes over these very bytes and the history needs the old ones.
  const std::vector<std::uint8_t> before(at, at + count);
  viewer_.StoreBytes(cursor_.Index, bytes->data(), count);
  history_.Record(TEditKind::Paste, *offset, before,
                  std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + count));
  selection_.Clear();
  return {TEditResult::Done, count, static_cast<std::int32_t>(size - count)};
}

std::int32_t TByteEditor::StoreRecorded(TEditKind kind, std::int32_t index,
                                        const std::uint8_t* bytes, std::int32_t count) {
  const TViewerState& s = viewer_.State();
  if (s.AccessMode == amReadOnly || index < 0 || index >= s.PageLength || count <= 0) return 0;
  // Cut at the page's end like a paste, but the caller learns only how many bytes were stored; the
  // cursor and the selection stay as they are.
  const std::int32_t stored = std::min(count, s.PageLength - index);
  const std::uint8_t* const at = s.PageBuffer.get() + index;
  const std::vector<std::uint8_t> before(at, at + stored);
  viewer_.StoreBytes(index, bytes, stored);
  // The history takes a file offset, not the page index, because an index means another byte once
  // the view has moved.
  history_.Record(kind, viewer_.OffsetOfIndex(index), before,
                  std::vector<std::uint8_t>(bytes, bytes + stored));
  return stored;
}

void TByteEditor::PlaceOnOffset(TFileOffset offset) {
  const TViewerState& s = viewer_.State();
  const TFileOffset index = offset - s.TopOffset;
  // The difference is narrowed to 32 bits only after it is known to lie in the view. For an offset
  // outside it the cursor keeps its place.
  if (index >= 0 && index < ShownBytesOf(s).Count) {
    cursor_.Index = static_cast<std::int32_t>(index);
    cursor_.LowHalf = false;
  }
  FitCursor(s, cursor_);
}

THistoryResult TByteEditor::Undo() {
  FollowFile();
  // Asked for before Undo runs, since afterwards the history's next step to undo is a different
  // one.
  const std::optional<TStepSummary> step = history_.UndoStep();
  const THistoryResult result = history_.Undo(viewer_);
  // Placed by the view as it is after the undo, and whatever the result says, as long as there was
  // a step.
  if (step) PlaceOnOffset(step->Offset);
  selection_.Clear();
  return result;
}

THistoryResult TByteEditor::Redo() {
  FollowFile();
  // As in Undo, the step is read before it is carried out, so that the cursor can go to the place
  // it changed.
  const std::optional<TStepSummary> step = history_.RedoStep();
  const THistoryResult result = history_.Redo(viewer_);
  if (step) PlaceOnOffset(step->Offset);
  selection_.Clear();
  return result;
}

}  // namespace quib
