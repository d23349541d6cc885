#include "core/edit/edit_history.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/page/shown_bytes.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"

namespace quib {

namespace {

// What a step costs: itself, its share of the deque's blocks and map (a 512-byte block of 16
// steps, measured at about 2.2 bytes a step), and the heap block of its bytes as glibc's
// allocator sizes it (8 bytes of header, 16-byte steps, 32 bytes at least), so that many tiny
// steps stay within the bound too.
std::size_t Charge(const TEditStep& step) {
  constexpr std::size_t DequeShare = 3;
  const auto heapBlock = [](std::size_t capacity) {
    return capacity == 0 ? 0 : std::max<std::size_t>(32, (capacity + 8 + 15) & ~std::size_t{15});
  };
  return sizeof(TEditStep) + DequeShare + heapBlock(step.Bytes.capacity()) +
         heapBlock(step.Matches.capacity() * sizeof(TFileOffset));
}

std::size_t ChargeOf(const std::deque<TEditStep>& steps) {
  std::size_t total = 0;
  for (const TEditStep& step : steps) total += Charge(step);
  return total;
}

const char* KindName(TEditKind kind) {
  switch (kind) {
    case TEditKind::Typing:
      return FixedText(TFixedText::ftStepTyping);
    case TEditKind::Paste:
      return FixedText(TFixedText::ftStepPaste);
    case TEditKind::DialogEdit:
      break;
    case TEditKind::Patch:
      return FixedText(TFixedText::ftStepPatch);
    case TEditKind::Replace:
      return FixedText(TFixedText::ftStepReplace);
    case TEditKind::ReplaceAll:
      return FixedText(TFixedText::ftStepReplaceAll);
  }
  return FixedText(TFixedText::ftStepEdit);
}

TStepSummary Summary(const TEditStep& step) {
  return TStepSummary{step.Kind, step.Offset, step.Count()};
}

}  // namespace

std::vector<std::uint8_t> TEditStep::Side(bool after) const {
  std::vector<std::uint8_t> side(Bytes.size() / 2);
  for (std::size_t i = 0; i < side.size(); ++i) side[i] = Bytes[2 * i + (after ? 1 : 0)];
  return side;
}

std::vector<std::uint8_t> TEditStep::RunSide(std::size_t index, bool after) const {
  const auto length = static_cast<std::size_t>(RunLength());
  std::vector<std::uint8_t> side(length);
  const std::size_t first = 2 * length * index;
  for (std::size_t i = 0; i < length; ++i) side[i] = Bytes[first + 2 * i + (after ? 1 : 0)];
  return side;
}

std::string DescribeStep(const TStepSummary& step) {
  return FixedText(step.Count == 1 ? TFixedText::ftStepOne : TFixedText::ftStepMany,
                   {KindName(step.Kind), std::to_string(step.Count), OffsetToHex(step.Offset)});
}

void TEditHistory::Record(TEditKind kind, TFileOffset offset,
                          const std::vector<std::uint8_t>& oldBytes,
                          const std::vector<std::uint8_t>& newBytes) {
  const std::size_t count = std::min(oldBytes.size(), newBytes.size());
  if (count == 0) return;
  BeginPending();
  CutAt(done_);
  TEditStep step{offset, kind, {}, {}};
  step.Bytes.resize(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    step.Bytes[2 * i] = oldBytes[i];
    step.Bytes[2 * i + 1] = newBytes[i];
  }
  Append(std::move(step));
}

void TEditHistory::RecordTyped(TFileOffset offset, std::uint8_t oldByte, std::uint8_t newByte) {
  // Only a step of this page's pending edits may grow: a drop takes back what was added.
  if (pending_ && done_ == steps_.size() && done_ > keep_ &&
      steps_.back().Kind == TEditKind::Typing) {
    TEditStep& last = steps_.back();
    const TFileOffset end = last.Offset + last.Count();
    if (offset == end - 1) {
      last.Bytes.back() = newByte;
      return;
    }
    if (offset == end) {
      charged_ -= Charge(last);
      last.Bytes.push_back(oldByte);
      last.Bytes.push_back(newByte);
      charged_ += Charge(last);
      KeepWithinBound();
      return;
    }
  }
  Record(TEditKind::Typing, offset, {oldByte}, {newByte});
}

void TEditHistory::BeginPending() {
  if (pending_) return;
  pending_ = true;
  restorable_ = true;
  doneAtStart_ = done_;
  keep_ = steps_.size();
  cut_.clear();
}

void TEditHistory::CutAt(std::size_t index) {
  if (index >= steps_.size()) return;
  const auto from = steps_.begin() + static_cast<long>(index);
  auto dropped = from;
  if (pending_ && index < keep_) {
    // Steps of the time the pending edits began: a drop brings them back, so they stay charged.
    dropped = steps_.begin() + static_cast<long>(keep_);
    cut_.insert(cut_.begin(), std::make_move_iterator(from), std::make_move_iterator(dropped));
    keep_ = index;
  }
  for (auto it = dropped; it != steps_.end(); ++it) charged_ -= Charge(*it);
  steps_.erase(from, steps_.end());
}

void TEditHistory::Append(TEditStep step) {
  charged_ += Charge(step);
  steps_.push_back(std::move(step));
  done_ = steps_.size();
  KeepWithinBound();
}

void TEditHistory::KeepWithinBound() {
  while (charged_ > bound_) {
    if (steps_.size() > 1) {
      charged_ -= Charge(steps_.front());
      steps_.pop_front();
      if (done_ > 0) --done_;
      if (pending_ && keep_ > 0) {
        // The oldest step of the time the pending edits began is gone with it.
        --keep_;
        if (doneAtStart_ == 0) restorable_ = false;
        if (doneAtStart_ > 0) --doneAtStart_;
      }
    } else if (!cut_.empty()) {
      charged_ -= ChargeOf(cut_);
      cut_.clear();
      restorable_ = false;
    } else {
      break;
    }
  }
}

void TEditHistory::Clear() {
  steps_.clear();
  cut_.clear();
  done_ = 0;
  charged_ = 0;
  pending_ = false;
  ++generation_;
}

void TEditHistory::PageEditsWritten() {
  pending_ = false;
  charged_ -= ChargeOf(cut_);
  cut_.clear();
}

void TEditHistory::PageEditsDropped() {
  if (!pending_) return;
  pending_ = false;
  if (!restorable_) {
    // The history no longer reaches back to what the file holds: better none than a wrong one.
    Clear();
    return;
  }
  steps_.erase(steps_.begin() + static_cast<long>(keep_), steps_.end());
  steps_.insert(steps_.end(), std::make_move_iterator(cut_.begin()),
                std::make_move_iterator(cut_.end()));
  cut_.clear();
  done_ = doneAtStart_;
  charged_ = ChargeOf(steps_);
  ++generation_;
}

void TEditHistory::PageEdited(TFileOffset offset, const std::uint8_t* before,
                              const std::uint8_t* after, std::int32_t count) {
  std::int32_t first = 0;
  while (first < count && before[first] == after[first]) ++first;
  std::int32_t end = count;
  while (end > first && before[end - 1] == after[end - 1]) --end;
  if (first == end) return;
  Record(TEditKind::DialogEdit, offset + first,
         std::vector<std::uint8_t>(before + first, before + end),
         std::vector<std::uint8_t>(after + first, after + end));
}

bool TEditHistory::Reach(TViewer& viewer, TFileOffset offset, std::int32_t count) {
  const TViewerState& s = viewer.State();
  const TFileOffset first = offset - s.TopOffset;
  const TFileOffset last = first + count - 1;
  if (first >= 0 && first < ShownBytesOf(s).Count && last < s.PageLength) return true;
  const std::uint64_t generation = generation_;
  viewer.OfferPendingEdits();
  viewer.MoveViewTo(offset);
  return generation == generation_;
}

THistoryResult TEditHistory::Apply(TViewer& viewer, bool redo) {
  if (redo ? done_ == steps_.size() : done_ == 0) return THistoryResult::Nothing;
  const std::size_t at = redo ? done_ : done_ - 1;
  if (steps_[at].Written()) return THistoryResult::Written;
  const TFileOffset offset = steps_[at].Offset;
  const std::int32_t count = steps_[at].Count();
  if (!Reach(viewer, offset, count)) return THistoryResult::Dropped;

  const TViewerState& s = viewer.State();
  const TFileOffset index = offset - s.TopOffset;
  const TEditStep& step = steps_[at];
  const std::vector<std::uint8_t> expected = step.Side(!redo);
  if (index < 0 || index + count > s.PageLength) {
    Clear();
    return THistoryResult::Stale;
  }
  // Against the file as it is now, not the page as it was read: another program may have
  // written there since.
  std::vector<std::uint8_t> current(expected.size());
  viewer.ReadAsWritten(static_cast<std::int32_t>(index), count, current.data());
  if (current != expected) {
    Clear();
    return THistoryResult::Stale;
  }
  BeginPending();
  const std::vector<std::uint8_t> wanted = step.Side(redo);
  viewer.StoreBytes(static_cast<std::int32_t>(index), wanted.data(), count);
  done_ = redo ? done_ + 1 : done_ - 1;
  return THistoryResult::Done;
}

THistoryResult TEditHistory::Undo(TViewer& viewer) {
  return Apply(viewer, false);
}

THistoryResult TEditHistory::Redo(TViewer& viewer) {
  return Apply(viewer, true);
}

void TEditHistory::ForEachDone(const std::function<void(const TEditStep&)>& visit) const {
  for (std::size_t i = 0; i < done_; ++i) {
    const TEditStep& step = steps_[i];
    if (!step.Written()) {
      visit(step);
      continue;
    }
    const auto length = static_cast<std::size_t>(step.RunLength());
    for (std::size_t run = 0; run < step.Matches.size(); ++run) {
      TEditStep part{step.Matches[run], step.Kind, {}, {}};
      const auto first = static_cast<std::ptrdiff_t>(2 * length * run);
      part.Bytes.assign(step.Bytes.begin() + first,
                        step.Bytes.begin() + first + static_cast<std::ptrdiff_t>(2 * length));
      visit(part);
    }
  }
}

void TEditHistory::RecordWritten(TEditStep step) {
  if (!step.Written() || step.Bytes.empty()) return;
  CutAt(done_);
  step.Offset = step.Matches.front();
  Append(std::move(step));
}

const TEditStep* TEditHistory::NextWritten(bool redo) const {
  if (redo ? done_ == steps_.size() : done_ == 0) return nullptr;
  const TEditStep& step = steps_[redo ? done_ : done_ - 1];
  return step.Written() ? &step : nullptr;
}

void TEditHistory::SettleWritten(bool redo, const std::vector<std::size_t>& applied,
                                 const std::vector<std::size_t>& left) {
  if (NextWritten(redo) == nullptr) return;
  const std::size_t at = redo ? done_ : done_ - 1;
  const TEditStep& step = steps_[at];
  const auto part = [&step](const std::vector<std::size_t>& runs) {
    TEditStep made{0, step.Kind, {}, {}};
    const std::ptrdiff_t length = std::ptrdiff_t{2} * step.RunLength();
    for (const std::size_t run : runs) {
      made.Matches.push_back(step.Matches[run]);
      const auto first = step.Bytes.begin() + length * static_cast<std::ptrdiff_t>(run);
      made.Bytes.insert(made.Bytes.end(), first, first + length);
    }
    if (!made.Matches.empty()) made.Offset = made.Matches.front();
    return made;
  };
  TEditStep appliedStep = part(applied);
  TEditStep leftStep = part(left);
  charged_ -= Charge(steps_[at]);
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(at));
  // This side of the present: the steps before `at`, then what is still as it was.
  std::size_t insertAt = at;
  std::size_t doneNow = at;
  const auto insert = [&](TEditStep made) {
    if (made.Matches.empty()) return false;
    charged_ += Charge(made);
    steps_.insert(steps_.begin() + static_cast<std::ptrdiff_t>(insertAt++), std::move(made));
    return true;
  };
  if (redo) {
    // Redone runs are done, after the steps before; the runs not reached stay to redo.
    if (insert(std::move(appliedStep))) ++doneNow;
    insert(std::move(leftStep));
  } else {
    // The runs not reached are still done; the undone ones are the first to redo.
    if (insert(std::move(leftStep))) ++doneNow;
    insert(std::move(appliedStep));
  }
  done_ = doneNow;
  ++generation_;
  KeepWithinBound();
}

std::optional<TStepSummary> TEditHistory::UndoStep() const {
  if (done_ == 0) return std::nullopt;
  return Summary(steps_[done_ - 1]);
}

std::optional<TStepSummary> TEditHistory::RedoStep() const {
  if (done_ == steps_.size()) return std::nullopt;
  return Summary(steps_[done_]);
}

}  // namespace quib
