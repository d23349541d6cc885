/*
 * Turns the dialog's two texts into byte runs of equal length, then either changes one match on
 * the page or writes a list of matches to the file. Both commands go through the runner and one
 * gate that refuses a closed or read-only file and unusable texts. The single replacement becomes
 * a page edit and moves on to the next match; the bulk one counts, asks, writes in rounds and
 * records one step. Undo and redo of that step use the same write routine with the sides swapped.
 */
#include "core/command/replace.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "core/text/conversions.h"
#include "core/text/messages.h"

namespace quib {

namespace {

std::string Count(std::int64_t count) {
  return std::to_string(count);
}

// The step of the matches that reached the file, written or perhaps written.
TEditStep StepOf(const TMatchWrites& done) {
  TEditStep step{0, TEditKind::ReplaceAll, {}, {}};
  // Unsure matches go into the step too, so that undo can reach them. They follow the written
  // ones, so the offsets need not increase overall.
  for (const std::vector<TMatchWrite>* part : {&done.Written, &done.Unsure}) {
    for (const TMatchWrite& match : *part) {
      // A match adds its offset once and its bytes as before and after pairs: CA FE replaced by 00
      // 11 adds CA 00 FE 11.
      step.Matches.push_back(match.Offset);
      for (std::size_t i = 0; i < match.Before.size(); ++i) {
        step.Bytes.push_back(match.Before[i]);
        step.Bytes.push_back(match.After[i]);
      }
    }
  }
  return step;
}

// Appends the second step's runs to the first's (a later round of Replace All).
void Join(TEditStep& into, TEditStep more) {
  into.Matches.insert(into.Matches.end(), more.Matches.begin(), more.Matches.end());
  into.Bytes.insert(into.Bytes.end(), more.Bytes.begin(), more.Bytes.end());
}

}  // namespace

// An empty pattern gives nothing and an empty refusal, which Accept passes over in silence; the
// other failures found here give nothing and a text to show.
std::optional<TReplaceRequest> ReadReplaceTexts(const TReplaceTexts& texts, TFileOffset room,
                                                std::string& refusal) {
  TReplaceRequest request;
  if (texts.Number) {
    const std::optional<std::vector<std::uint8_t>> pattern =
        NumberToBytes(*texts.Number, texts.Pattern);
    const std::optional<std::vector<std::uint8_t>> replacement =
        NumberToBytes(*texts.Number, texts.Replacement);
    if (!pattern || !replacement) {
      refusal = FixedText(TFixedText::ftReplaceNoNumber,
                          {pattern ? texts.Replacement : texts.Pattern, FieldName(*texts.Number)});
      return std::nullopt;
    }
    request.Pattern = TBytePattern(*pattern);
    request.Replacement = *replacement;
  } else if (texts.Kind == TTextKind::Hex) {
    request.Pattern = HexToBytePattern(texts.Pattern, room);
    const TBytePattern replacement = HexToBytePattern(texts.Replacement, room);
    if (!replacement.IsExact()) {
      refusal = FixedText(TFixedText::ftReplaceWildcard);
      return std::nullopt;
    }
    request.Replacement = replacement.Shown();
  } else {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(room));
    bytes.resize(static_cast<std::size_t>(
        TypedToBytes(texts.Kind, texts.Pattern, bytes.data(), static_cast<std::int32_t>(room))));
    request.Pattern = TBytePattern(bytes);
    request.Replacement.resize(static_cast<std::size_t>(room));
    request.Replacement.resize(static_cast<std::size_t>(
        TypedToBytes(texts.Kind, texts.Replacement, request.Replacement.data(),
                     static_cast<std::int32_t>(room))));
  }
  // This comes before the length check, so an empty pattern with a 3-byte replacement ends quietly
  // instead of reporting 0 against 3.
  if (request.Pattern.Empty()) {
    refusal.clear();
    return std::nullopt;
  }
  if (static_cast<TFileOffset>(request.Replacement.size()) != request.Pattern.Length()) {
    refusal = FixedText(TFixedText::ftReplaceLength,
                        {Count(request.Pattern.Length()),
                         Count(static_cast<std::int64_t>(request.Replacement.size()))});
    return std::nullopt;
  }
  return request;
}

std::vector<TFileOffset> NonOverlapping(std::span<const TFileOffset> matches, TFileOffset length) {
  std::vector<TFileOffset> taken;
  for (const TFileOffset at : matches) {
    // The end is measured from the last start taken, not the last one seen: with length 3, starts
    // 0, 2 and 4 give 0 and 4, although 2 and 4 overlap.
    if (taken.empty() || at >= taken.back() + length) taken.push_back(at);
  }
  return taken;
}

TReplaceCommands::TReplaceCommands(TViewer& viewer, ViewerHost& host, TSearchEngine& search,
                                   SearchWindow& window, TCommandRunner& runner)
    : viewer_(viewer), host_(host), search_(search), window_(window), runner_(runner) {}

void TReplaceCommands::Replace(TByteEditor& editor, const TReplaceTexts& texts) {
  // A running search took its pattern at its start; it must not change under it.
  runner_.RunOrDefer([this, &editor, texts] { ReplaceNow(editor, texts); });
}

// The texts are copied into the closure because it may run after this call returns; the editor is
// held by reference and has to exist until then.
void TReplaceCommands::ReplaceAll(TByteEditor& editor, const TReplaceTexts& texts) {
  runner_.RunOrDefer([this, &editor, texts] { ReplaceAllNow(editor, texts); });
}

std::optional<TReplaceRequest> TReplaceCommands::Accept(const TReplaceTexts& texts) {
  const TViewerState& s = viewer_.State();
  if (!s.FileIsOpen) return std::nullopt;
  if (s.AccessMode == amReadOnly) {
    host_.ShowNotice(FixedText(TFixedText::ftReplaceReadOnly));
    return std::nullopt;
  }
  std::string refusal;
  std::optional<TReplaceRequest> request = ReadReplaceTexts(texts, s.PatternCapacity, refusal);
  if (!request && !refusal.empty()) host_.ShowNotice(refusal);
  return request;
}

void TReplaceCommands::ReplaceNow(TByteEditor& editor, const TReplaceTexts& texts) {
  const std::optional<TReplaceRequest> request = Accept(texts);
  if (!request) return;
  // FindNextFrom reads the pattern back from the viewer, so it is set before any path that calls
  // it.
  viewer_.SetBytePattern(request->Pattern);
  const TViewerState& s = viewer_.State();
  const auto length = static_cast<std::int32_t>(request->Pattern.Length());
  editor.ViewChanged();
  const std::optional<TFileOffset> cursor = editor.CursorOffset();
  if (!cursor) {
    FindNextFrom(editor, s.TopOffset);
    return;
  }
  std::vector<std::uint8_t> here(static_cast<std::size_t>(length));
  // A short read at the file's end counts as no match. The search goes on one byte later, so a
  // match starting right after the cursor is still found.
  if (viewer_.ReadBytes(*cursor, length, here.data()) != length ||
      !request->Pattern.Matches(here.data())) {
    FindNextFrom(editor, *cursor + 1);
    return;
  }
  // The page holds the match whole before it is stored as one edit.
  if (*cursor + length > s.TopOffset + s.PageLength) {
    // With the top at 1000, a page of 500 and the cursor at 1499, a 2-byte match ends at 1501,
    // past 1500, so the view moves; one ending at 1500 stays.
    viewer_.OfferPendingEdits();
    viewer_.MoveViewTo(*cursor);
    editor.ViewChanged();
    window_.RenderPage();
  }
  // Computed after the possible move, because s refers to the viewer's live state and TopOffset
  // may have changed.
  const auto index = static_cast<std::int32_t>(*cursor - s.TopOffset);
  editor.StoreRecorded(TEditKind::Replace, index, request->Replacement.data(), length);
  editor.Place(TCaretByte{editor.Cursor().Field, index}, false);
  window_.RenderPage();
  // Going on behind the replaced bytes keeps them from being matched again: a 3-byte match at 10
  // continues at 13.
  FindNextFrom(editor, *cursor + length);
}

void TReplaceCommands::FindNextFrom(TByteEditor& editor, TFileOffset from) {
  const TViewerState& s = viewer_.State();
  const TBytePattern pattern = viewer_.BytePattern();
  const auto length = static_cast<std::int32_t>(pattern.Length());
  // The search starts at the view's second line; the starts before it are on the page.
  const TFileOffset searchFrom = s.TopOffset + BytesPerLine;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  for (TFileOffset at = std::max(from, s.TopOffset); at < searchFrom; ++at) {
    if (viewer_.ReadBytes(at, length, bytes.data()) != length) break;
    if (pattern.Matches(bytes.data())) {
      viewer_.MarkMatch(at, length);
      viewer_.MarkEveryMatch(true);
      editor.Place(TCaretByte{editor.Cursor().Field, static_cast<std::int32_t>(at - s.TopOffset)},
                   false);
      window_.RenderPage();
      return;
    }
  }
  // The narrowed bounds serve this one search; the saved ones, set or unset, go back both on
  // return and on a throw.
  const std::optional<TSearchBounds> saved = search_.Within;
  TSearchBounds bounds = saved.value_or(TSearchBounds{0, s.FileLength});
  // With from at 100, an unraised start would let the search stop at a match at 90 on a lower line
  // of the view. A bound that already starts later is kept.
  bounds.start = std::max(bounds.start, from);
  search_.Within = bounds;
  const auto before = std::pair(s.TopOffset, viewer_.MarkedRun());
  try {
    search_.RunSearch(viewer_, window_);
  } catch (...) {
    search_.Within = saved;
    throw;
  }
  search_.Within = saved;
  editor.ViewChanged();
  const std::optional<TByteRun> match = viewer_.MarkedRun();
  // The outcome is read from the view and the mark: if neither changed, the cursor stays where it
  // was.
  if (match && std::pair(s.TopOffset, match) != before) {
    editor.Place(TCaretByte{editor.Cursor().Field, ClampToInt32(match->Start)}, false);
  }
}

void TReplaceCommands::ReplaceAllNow(TByteEditor& editor, const TReplaceTexts& texts) {
  const std::optional<TReplaceRequest> request = Accept(texts);
  if (!request) return;
  // The count and the writes read the file: the page's edits go there first, or are dropped.
  viewer_.OfferPendingEdits();
  viewer_.SetBytePattern(request->Pattern);
  const TViewerState& s = viewer_.State();
  const TFileOffset length = request->Pattern.Length();
  const std::optional<TSearchBounds> saved = search_.Within;
  const TSearchBounds bounds = saved.value_or(TSearchBounds{0, s.FileLength});
  TFoundMatches found = search_.FindAll(viewer_, window_);
  std::vector<TFileOffset> taken = NonOverlapping(found.Listed, length);
  if (found.Stopped) {
    host_.ShowNotice(FixedText(TFixedText::ftReplaceStopped, {Count(0), Count(found.Count)}));
    return;
  }
  if (taken.empty()) {
    host_.ShowNotice(viewer_.Messages()[msgNotFound]);
    return;
  }
  // Settled once, from the first count: when the list could not hold every match, further rounds
  // follow the first.
  const bool more = found.Count > static_cast<std::int64_t>(found.Listed.size());
  // Past the list only Find All's count is known, overlapping matches in it.
  const std::int64_t asked = more ? found.Count : static_cast<std::int64_t>(taken.size());
  if (!host_.AskYesNo(FixedText(asked == 1 ? TFixedText::ftReplaceAskOne : TFixedText::ftReplaceAsk,
                                {Count(asked)}))) {
    return;
  }

  // The bytes are tested again because they may have changed since the count, while the question
  // was open or during event passes. The closure holds request by reference, so it must not
  // outlive this call.
  const TMatchRewrite rewrite =
      [&request](std::size_t, const std::uint8_t* now) -> std::optional<std::vector<std::uint8_t>> {
    if (!request->Pattern.Matches(now)) return std::nullopt;
    return request->Replacement;
  };
  TEditStep step{0, TEditKind::ReplaceAll, {}, {}};
  std::int64_t skipped = 0;
  bool stopped = false;
  // If the list could hold 3 and there were 7 separate matches, the rounds would write 3, 3 and 1,
  // and one more count would find none and end the loop. When the first list held them all, one
  // round is enough.
  for (;;) {
    TMatchWrites done;
    try {
      search_.WriteMatches(viewer_, window_, taken, static_cast<std::int32_t>(length), rewrite,
                           done);
    } catch (...) {
      search_.Within = saved;
      // What reached the file before the failure still becomes a step, together with the earlier
      // rounds, so it can be undone.
      Join(step, StepOf(done));
      editor.RecordWritten(std::move(step));
      throw;
    }
    Join(step, StepOf(done));
    skipped += done.Skipped;
    if (done.Stopped || done.Reached < taken.size()) {
      stopped = true;
      break;
    }
    if (!more) break;
    // The matches past the list, after the last one taken: none of them overlaps it.
    search_.Within = TSearchBounds{taken.back() + length, bounds.end};
    try {
      found = search_.FindAll(viewer_, window_);
    } catch (...) {
      search_.Within = saved;
      editor.RecordWritten(std::move(step));
      throw;
    }
    taken = NonOverlapping(found.Listed, length);
    if (found.Stopped) stopped = true;
    if (found.Stopped || taken.empty()) break;
  }
  search_.Within = saved;
  // Edits typed during the event passes: before the step, as a search's end offers them.
  viewer_.OfferPendingEdits();
  // Taken before the step is moved away. It includes the unsure matches, which StepOf put into the
  // step.
  const auto written = static_cast<std::int64_t>(step.Matches.size());
  editor.RecordWritten(std::move(step));
  editor.ViewChanged();
  window_.RenderPage();
  std::string notice = stopped
                           ? FixedText(TFixedText::ftReplaceStopped, {Count(written), Count(asked)})
                           : FixedText(TFixedText::ftReplaceDone, {Count(written)});
  if (skipped > 0) notice += ' ' + FixedText(TFixedText::ftReplaceSkipped, {Count(skipped)});
  host_.ShowNotice(notice);
}

bool ApplyWrittenStep(TViewer& viewer, ViewerHost& host, TSearchEngine& search,
                      SearchWindow& window, TByteEditor& editor, bool redo) {
  const TViewerState& s = viewer.State();
  if (!s.FileIsOpen || editor.History().NextWritten(redo) == nullptr) return false;
  if (s.AccessMode == amReadOnly) {
    host.ShowNotice(FixedText(TFixedText::ftReplaceReadOnly));
    return false;
  }
  viewer.OfferPendingEdits();
  const TEditStep* next = editor.History().NextWritten(redo);
  if (next == nullptr) return true;  // the answer No took the history back
  // Commands run during the event passes may change the history: the step is held here.
  const TEditStep step = *next;
  const auto matches = static_cast<std::int64_t>(step.Matches.size());
  if (!host.AskYesNo(FixedText(redo ? TFixedText::ftRedoReplaceAsk : TFixedText::ftUndoReplaceAsk,
                               {Count(matches)}))) {
    return false;
  }
  const TMatchRewrite rewrite =
      [&step, redo](std::size_t index,
                    const std::uint8_t* now) -> std::optional<std::vector<std::uint8_t>> {
    // For a match changed from 00 to FF, undo expects FF and writes 00, while redo expects 00 and
    // writes FF; a match holding other bytes is left alone.
    const std::vector<std::uint8_t> expected = step.RunSide(index, !redo);
    if (std::memcmp(now, expected.data(), expected.size()) != 0) return std::nullopt;
    return step.RunSide(index, redo);
  };
  TMatchWrites done;
  const auto settle = [&] {
    // Only while the history still holds this step where it was.
    const TEditStep* still = editor.History().NextWritten(redo);
    if (still == nullptr || still->Matches != step.Matches) return;
    std::vector<std::size_t> left = done.UnsureIndexes;
    // With 5 matches, Reached at 3 and index 1 unsure, left becomes 1, 3, 4.
    for (std::size_t k = done.Reached; k < step.Matches.size(); ++k) left.push_back(k);
    editor.SettleWritten(redo, done.WrittenIndexes, left);
  };
  try {
    search.WriteMatches(viewer, window, step.Matches, step.RunLength(), rewrite, done);
  } catch (...) {
    // Runs before the rethrow, so that the history agrees with what the failed write left in the
    // file.
    settle();
    throw;
  }
  // The offer comes before settle, which looks the step up again in case the answer changed the
  // history.
  viewer.OfferPendingEdits();
  settle();
  editor.ViewChanged();
  const auto applied = static_cast<std::int64_t>(done.Written.size());
  std::string notice;
  if (done.Stopped) {
    notice = FixedText(TFixedText::ftWriteBackStopped, {Count(applied), Count(matches)});
  }
  if (done.Skipped > 0) {
    if (!notice.empty()) notice += ' ';
    notice += FixedText(TFixedText::ftReplaceSkipped, {Count(done.Skipped)});
  }
  // A complete write without skipped matches ends with no notice.
  if (!notice.empty()) host.ShowNotice(notice);
  return true;
}

}  // namespace quib
