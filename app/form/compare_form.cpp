/*
 * Holds two embedded main forms and keeps them on the same offset. When a side renders a page,
 * SideRendered moves the other side and ShowDifferences compares the visible bytes afresh.
 * Separately, search_ looks through the files for runs of differing bytes, once when the window
 * opens and then at each Step, through RunSearch. syncing_ keeps a move made here from being
 * answered as if the user had scrolled, and closing waits until a running search has ended.
 */
#include "app/form/compare_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/dump/dump_view.h"
#include "core/command/document.h"
#include "core/file/file_name.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"
#include "core/text/program.h"

namespace quib {

namespace {

std::string Text(TFixedText text) {
  return FixedText(text);
}

}  // namespace

TCompareForm::TCompareForm(TDialogs& dialogs, const TFormOptions& sideOptions,
                           const std::string& fileA, const std::string& fileB,
                           std::function<void(QWidget*)> closed, QWidget* parent)
    : QMainWindow(parent), closed_(std::move(closed)) {
  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  const std::string files[] = {fileA, fileB};
  for (std::size_t side = 0; side < sides_.size(); ++side) {
    // A copy for each side, as it is changed here and then moved into the form.
    TFormOptions options = sideOptions;
    options.Embedded = true;
    options.FileArgument = files[side];
    // A side's own Quit ends that side; the compare's window closes when both have.
    options.RequestQuit = [] {};
    options.Compare = {[this](bool forward) { Step(forward); },
                       [this] { search_.SearchAborted = true; },
                       [this] { return search_.IsRunning(); }};
    // The pointer is set only when the constructor has returned, so code that runs during it can
    // still find null in sides_.
    sides_[side] = new TMainForm(dialogs, std::move(options), central);
    layout->addWidget(sides_[side], 1);
    connect(sides_[side], &TMainForm::PageRendered, this,
            [this, side] { SideRendered(static_cast<int>(side)); });
  }
  setCentralWidget(central);
  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  setWindowTitle(QString::fromLatin1(ProgramName) + QStringLiteral(": ") +
                 QString::fromStdString(FileNamePart(fileA)) + QStringLiteral(" | ") +
                 QString::fromStdString(FileNamePart(fileB)));
  ShowDifferences();
  // The keys of a side reach it only while the focus is in it: A has it first.
  Side(0).Memo()->setFocus();
  // Shown when the window is, found by the same search as F7's.
  QTimer::singleShot(0, this, [this] { ShowFirstDifference(); });
}

QSize TCompareForm::StartSize() const {
  const TMainForm& side = Side(0);
  const int sideWidth =
      side.Memo()->DumpLineWidth() + side.ScrollBar()->width() + 2 * side.Memo()->frameWidth();
  // Room is counted for two scroll bars although one is shown at a time; the width is cut to the
  // screen's.
  const QRect screen = this->screen()->availableGeometry();
  return {std::min(2 * sideWidth + centralWidget()->layout()->spacing(), screen.width()),
          screen.height() * 3 / 4};
}

void TCompareForm::SideRendered(int side) {
  // A side's dialog while the other is still being made lets the first one render.
  if (syncing_ || sides_[0] == nullptr || sides_[1] == nullptr) return;
  // ShowTopOffset can make the other side render and so come back here; the flag ends that second
  // call at once instead of letting the sides move each other in turn.
  syncing_ = true;
  const TMainForm& moved = Side(side);
  if (moved.State().FileIsOpen) Side(1 - side).ShowTopOffset(moved.State().TopOffset);
  syncing_ = false;
  ShowDifferences();
}

// Compares what each side shows with the same offsets of the other file, once from each side, and
// hands each dump its runs. Run starts count from the top of the page, not of the file.
void TCompareForm::ShowDifferences() {
  inView_ = 0;
  if (sides_[0] == nullptr || sides_[1] == nullptr) return;
  for (int side = 0; side < 2; ++side) {
    const TViewerState& s = Side(side).State();
    TDocument& other = Side(1 - side).Document();
    std::vector<TByteRun> runs;
    if (s.FileIsOpen && other.Viewer.State().FileIsOpen) {
      const std::int32_t shown = std::min(s.ViewSize, s.PageLength);
      std::vector<std::uint8_t> theirs(static_cast<std::size_t>(std::max<TFileOffset>(shown, 0)));
      TFileOffset read = 0;
      try {
        read = other.Viewer.ReadBytes(s.TopOffset, shown, theirs.data());
      } catch (const std::exception&) {
        // What cannot be read is not marked; the side's own reads report the failure.
        read = -1;
      }
      TFileOffset differing = 0;
      for (TFileOffset i = 0; read >= 0 && i < shown; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A byte the other file does not have counts as differing: with 16 bytes shown and 10
        // read, the last 6 form the run {10, 6}. A failed read leaves read at -1, and the loop
        // does not start.
        if (i < read && s.PageBuffer[index] == theirs[index]) continue;
        ++differing;
        // Extends the last run when this byte follows it directly: differing bytes 3, 4 and 7 give
        // {3, 2} and {7, 1}.
        if (!runs.empty() && runs.back().Start + runs.back().Length == i) {
          ++runs.back().Length;
        } else {
          runs.push_back({i, 1});
        }
      }
      // The sides can count differently, since a file that ends within the view shows fewer bytes;
      // the larger count covers the other's tail.
      inView_ = std::max(inView_, differing);
    }
    // Also done with no runs, which clears the marks of a side whose file was closed.
    Side(side).Memo()->SetDifferences(std::move(runs));
  }
  // One scroll bar for both: the longer file's, which reaches every line of either.
  const bool longerA = Side(0).State().FileLength > Side(1).State().FileLength;
  Side(0).ScrollBar()->setVisible(longerA);
  Side(1).ScrollBar()->setVisible(!longerA);
  ShowStatus();
}

void TCompareForm::ShowStatus() {
  std::string text = found_;
  if (!text.empty()) text += "; ";
  text += std::to_string(inView_) + Text(TFixedText::ftCompareInView);
  status_->setText(QString::fromStdString(text));
}

QString TCompareForm::StatusText() const {
  return status_->text();
}

// The result starts as Refused and keeps that value if the guard does not run the search.
TDifferenceResult TCompareForm::RunSearch(bool forward, TFileOffset from) {
  TDifferenceResult result{TDifferenceEnd::Refused, {}};
  TMainForm& a = Side(0);
  a.RunGuarded([&] {
    const TViewerState& sa = a.State();
    const TViewerState& sb = Side(1).State();
    result = forward ? search_.Next(sa, sb, from, a.Window())
                     : search_.Previous(sa, sb, from, a.Window());
  });
  // Carries out a close that closeEvent put off. The timer lets this call and its callers return
  // first; the IsRunning test keeps a call made during another search from closing too early.
  if (closeAfterSearch_ && !search_.IsRunning()) {
    QTimer::singleShot(0, this, [this] { close(); });
  }
  return result;
}

void TCompareForm::ShowFirstDifference() {
  if (!Side(0).State().FileIsOpen || !Side(1).State().FileIsOpen) return;
  // Starting from -1, before the first byte, lets a difference at offset 0 be found.
  const TDifferenceResult result = RunSearch(true, -1);
  const TFileOffset lengthA = Side(0).State().FileLength;
  const TFileOffset lengthB = Side(1).State().FileLength;
  const TFileOffset common = std::min(lengthA, lengthB);
  switch (result.End) {
    case TDifferenceEnd::Found:
      // A run that starts at or after the shorter file's end means the shared part is equal:
      // lengths 100 and 120 with equal first 100 bytes give a run at 100, reported as a difference
      // in length.
      if (result.Run.Offset >= common) {
        found_ = Text(TFixedText::ftCompareIdentical) + Text(TFixedText::ftCompareLengths) +
                 OffsetToHex(common);
      } else {
        found_ = Text(TFixedText::ftCompareFirst) + OffsetToHex(result.Run.Offset);
      }
      break;
    case TDifferenceEnd::NotFound:
      found_ = Text(TFixedText::ftCompareIdentical);
      break;
    case TDifferenceEnd::Aborted:
      found_ = Text(TFixedText::ftCompareAborted);
      break;
    case TDifferenceEnd::Refused:
      return;
  }
  ShowStatus();
}

// Offers pending edits, picks a starting offset, searches, then moves both sides to the run found.
// Outcomes other than Found return before any side is moved, and fresh_ and lastRun_ stay as they
// were.
void TCompareForm::Step(bool forward) {
  if (!Side(0).State().FileIsOpen || !Side(1).State().FileIsOpen) return;
  for (TMainForm* side : sides_) {
    side->RunGuarded([side] { side->Document().Viewer.OfferPendingEdits(); });
  }
  // From the cursor of the side the user works in.
  const QWidget* focus = QApplication::focusWidget();
  const int fromSide = focus != nullptr && Side(1).isAncestorOf(focus) ? 1 : 0;
  TMainForm& from = Side(fromSide);
  // With no cursor, the top of the page stands in for it.
  const std::optional<TFileOffset> cursor = from.Document().Editor.CursorOffset();
  TFileOffset at = cursor ? *cursor : from.State().TopOffset;
  // A cursor left where the last step put it stands for that run: in a file that ends before
  // the run it could only stand on the file's last byte.
  if (lastRun_ && cursor == placed_[static_cast<std::size_t>(fromSide)]) at = lastRun_->Offset;
  // Until a step has found something, F7 ignores the cursor and starts before the first byte;
  // Shift+F7 still starts from the cursor.
  if (fresh_) at = forward ? -1 : at;
  const TDifferenceResult result = RunSearch(forward, at);
  switch (result.End) {
    case TDifferenceEnd::Refused:
      return;
    case TDifferenceEnd::NotFound:
      found_ = Text(TFixedText::ftCompareNoMore);
      ShowStatus();
      return;
    case TDifferenceEnd::Aborted:
      found_ = Text(TFixedText::ftCompareAborted);
      ShowStatus();
      return;
    case TDifferenceEnd::Found:
      break;
  }
  fresh_ = false;
  const TDifferenceRun run = result.Run;
  // Both sides are placed directly, so their renders must not move each other; the marks are found
  // once, at the end.
  syncing_ = true;
  for (TMainForm* side : sides_) side->ShowRunAtTop(run.Offset);
  syncing_ = false;
  lastRun_ = run;
  // Read back rather than taken as run.Offset, since a side may have had to stop short of it; the
  // next step compares its cursor with these.
  for (std::size_t side = 0; side < sides_.size(); ++side) {
    placed_[side] = sides_[side]->Document().Editor.CursorOffset();
  }
  found_ = Text(TFixedText::ftCompareRun) + OffsetToHex(run.Offset) + ", " +
           std::to_string(run.Length) + Text(TFixedText::ftCompareRunBytes);
  ShowDifferences();
}

// Ignored first, so that each early return leaves the window open; it is accepted only when both
// sides have shut down. A side that refuses to close stops the loop, and one already shut down is
// not asked again at the next try.
void TCompareForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (search_.IsRunning()) {
    // The search's blocks are on the stack: it ends first, then the window closes.
    search_.SearchAborted = true;
    closeAfterSearch_ = true;
    return;
  }
  for (TMainForm* side : sides_) {
    if (!side->IsShutDown() && !side->close()) return;
  }
  event->accept();
  if (closed_) closed_(this);
}

}  // namespace quib
