// The record of this session's edits, for undo and redo: a list of steps, each the bytes at a
// file offset before and after one edit (the file's length never changes, so that is all a step
// needs). Undone and redone bytes go into the page as pending edits, written back as any edit is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/file/file_offset.h"
#include "core/page/viewer.h"

namespace quib {

// Typing and pasting in place, and the edits of the dialogs (F5, F6 and a click in the dump);
// Replace's one match, and Replace All's matches, written to the file at once.
enum class TEditKind { Typing, Paste, DialogEdit, Patch, Replace, ReplaceAll };

// One edit: at `Offset`, the bytes before and after, interleaved (old, new, old, new, ...) so
// that a typed run grows at its end. A step written to the file at once (Replace All) holds
// several runs of one length, at the offsets of `Matches` in order, their bytes one run after
// the other; `Offset` is the first of them.
struct TEditStep {
  TFileOffset Offset = 0;
  TEditKind Kind = TEditKind::Typing;
  std::vector<std::uint8_t> Bytes;
  std::vector<TFileOffset> Matches;

  // True for a step that went to the file at once rather than into the page.
  [[nodiscard]] bool Written() const { return !Matches.empty(); }
  // The length of each run of a written step.
  [[nodiscard]] std::int32_t RunLength() const {
    return Written() ? static_cast<std::int32_t>(Bytes.size() / 2 / Matches.size()) : Count();
  }
  // Run `index` of a written step: the bytes before it (`after` false) or after it.
  [[nodiscard]] std::vector<std::uint8_t> RunSide(std::size_t index, bool after) const;

  // The number of file bytes the step changes.
  [[nodiscard]] std::int32_t Count() const { return static_cast<std::int32_t>(Bytes.size() / 2); }
  // The bytes before the edit (`after` false) or after it.
  [[nodiscard]] std::vector<std::uint8_t> Side(bool after) const;
};

// What Undo or Redo would change next, for the menu captions.
struct TStepSummary {
  TEditKind Kind = TEditKind::Typing;
  TFileOffset Offset = 0;
  std::int32_t Count = 0;
  bool operator==(const TStepSummary&) const = default;
};

// "typing, 3 bytes at 0000012A": what a step did, for the menu captions.
std::string DescribeStep(const TStepSummary& step);

enum class THistoryResult {
  Done,     // the step's bytes are in the page, as pending edits
  Nothing,  // there is nothing to undo, or to redo
  // Moving the view to the step asked about the pending edits and the answer No dropped them:
  // that took back the latest edits; nothing more was undone or redone.
  Dropped,
  // The bytes at the step are no longer those it left there (another program wrote them, or
  // they were dropped unseen): undoing it would write stale bytes. The history is cleared.
  Stale,
  // The step was written to the file at once: its undo and redo write it back the same way
  // (TEditHistory::NextWritten), not through the page.
  Written,
};

// Bytes a history holds at most, its own bookkeeping counted: the oldest steps fall off first.
inline constexpr std::size_t DefaultHistoryBound = std::size_t{16} << 20;

// The edit history of the open file. It follows the viewer's write-backs and drops (as the
// viewer's PageEditObserver): after an answer No the history is as it was when the page was last
// written or read, so undo never brings back bytes the file does not hold.
class TEditHistory : public PageEditObserver {
 public:
  explicit TEditHistory(std::size_t bound = DefaultHistoryBound) : bound_(bound) {}

  // Records an edit just stored in the page: `oldBytes` became `newBytes` (same length) at file
  // offset `offset`. Takes the place of every step that was undone; nothing for no bytes.
  void Record(TEditKind kind, TFileOffset offset, const std::vector<std::uint8_t>& oldBytes,
              const std::vector<std::uint8_t>& newBytes);
  // Records one typed byte; joins the latest typing step when it continues it (the next byte,
  // or the same byte's second hex half) and nothing was written back or undone in between.
  void RecordTyped(TFileOffset offset, std::uint8_t oldByte, std::uint8_t newByte);

  // Puts back the bytes of the latest step; a step outside the view moves the view there first
  // (pending edits offered, then the step's line at the top).
  THistoryResult Undo(TViewer& viewer);
  // Puts again the bytes of the step undone last, as Undo moves the view.
  THistoryResult Redo(TViewer& viewer);

  // What Undo or Redo would change, or nothing.
  [[nodiscard]] std::optional<TStepSummary> UndoStep() const;
  [[nodiscard]] std::optional<TStepSummary> RedoStep() const;

  // Forgets every step: another file was opened.
  void Clear();

  // Bytes charged to the history now: the steps' bytes and their bookkeeping.
  [[nodiscard]] std::size_t ChargedBytes() const { return charged_; }
  // Calls `visit` with each step that is in the page or the file, oldest first; a written
  // step's runs each as a step of its own.
  void ForEachDone(const std::function<void(const TEditStep&)>& visit) const;

  // Records a step already written to the file (its Matches set), not pending in the page:
  // takes the place of every step that was undone. Nothing for a step without runs.
  void RecordWritten(TEditStep step);
  // The step Undo (`redo` false) or Redo would take next when it is a written one; else none.
  [[nodiscard]] const TEditStep* NextWritten(bool redo) const;
  // That step's undo or redo went to the file as far as these runs (indexes into its Matches):
  // the `applied` runs now hold the other side; the `left` ones still hold what they held. Every
  // other run is forgotten (another program's bytes stood there). The applied runs become a
  // step on the far side of the history's present, the left ones stay on this side.
  void SettleWritten(bool redo, const std::vector<std::size_t>& applied,
                     const std::vector<std::size_t>& left);
  // Steps held, undone ones included.
  [[nodiscard]] std::size_t StepCount() const { return steps_.size(); }

  void PageEditsWritten() override;
  void PageEditsDropped() override;
  // Records the bytes that changed, from the first to the last of them, as one dialog edit.
  void PageEdited(TFileOffset offset, const std::uint8_t* before, const std::uint8_t* after,
                  std::int32_t count) override;

 private:
  // The first change of the page since it was read or written: remember the history as it is.
  void BeginPending();
  // Drops the steps from `index` on (the undone ones), keeping those the file still holds.
  void CutAt(std::size_t index);
  void Append(TEditStep step);
  void KeepWithinBound();
  // Brings the step's bytes into the page, moving the view when they are not all in view.
  // False when the pending edits were dropped on the way, which changed the history.
  bool Reach(TViewer& viewer, TFileOffset offset, std::int32_t count);
  THistoryResult Apply(TViewer& viewer, bool redo);

  std::size_t bound_;
  std::deque<TEditStep> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are in the page or the file
  std::size_t charged_ = 0;
  std::uint64_t generation_ = 0;  // changes whenever steps are taken back or forgotten

  // While the page holds pending edits: the history when they began, so that a drop can bring
  // it back. The first keep_ steps are still those of that time, the rest of it is in cut_.
  bool pending_ = false;
  bool restorable_ = true;
  std::size_t doneAtStart_ = 0;
  std::size_t keep_ = 0;
  std::deque<TEditStep> cut_;
};

}  // namespace quib
