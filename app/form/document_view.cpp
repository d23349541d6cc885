/*
 * Reads the document's state afresh on each call and pushes it into the dump, the status bar, the
 * inspector and the two history menu items; no copy of the state is kept here. RenderPage replaces
 * the lines first and then lays the match mark, the bookmarks, the other matches and the cursor
 * over them, ending with the Rendered callback. UpdateStatus and ShowHistoryCaptions are separate
 * from it, so whoever changes the document calls them as well when the status bar, the inspector
 * or the captions must follow.
 */
#include "app/form/document_view.h"

#include <QAction>
#include <utility>

#include "app/dump/dump_view.h"
#include "app/dump/mark_colours.h"
#include "app/form/inspector_dock.h"
#include "app/form/main_menu.h"
#include "app/form/session.h"
#include "app/form/status_fields.h"
#include "core/command/document.h"
#include "core/edit/byte_selection.h"
#include "core/edit/status_text.h"
#include "core/page/dump_layout.h"
#include "core/page/shown_bytes.h"
#include "core/search/every_match.h"

namespace quib {

TDocumentView::TDocumentView(const TDocument& document, const TSession& session, TDumpView* memo,
                             TStatusFields& status, TInspectorDock& inspector, TMainMenu& menu)
    : document_(document),
      session_(session),
      memo_(memo),
      status_(status),
      inspector_(inspector),
      menu_(menu) {}

void TDocumentView::RenderPage() {
  const TViewerState& s = document_.Viewer.State();
  const TShownBytes shown = ShownBytesOf(s);
  auto lines = DumpPage(shown);
  // Before the lines, so that the columns they are mapped by are theirs.
  memo_->SetLayout(TDumpLayout(shown.OffsetDigits));
  // No file is open: nothing of the one shown before may stay on show or be clicked, and the
  // empty window tells a newcomer how to begin.
  if (!lines) {
    // From here on lines holds a value, so SetLines below can take it in either case. The hint
    // goes in only without a file; an open file that gives no lines is drawn empty.
    lines.emplace();
    if (!s.FileIsOpen) lines->push_back(FixedText(TFixedText::ftOpenHint));
  }
  memo_->SetLines(std::move(*lines));
  const std::optional<TByteRun> match = document_.Viewer.MarkedRun();
  // Page indexes, inside the page.
  memo_->SetMark(match ? ClampToInt32(match->Start) : 0, match ? ClampToInt32(match->Length) : 0);
  // Called on each render because the runs are cut to the part of the file in view, which a scroll
  // changes.
  ShowBookmarks();
  memo_->SetEveryMatch(MatchesInView(s));
  ShowCursor();
  // The callback is optional, and calling an empty std::function would throw.
  if (Rendered) Rendered();
}

void TDocumentView::ShowBookmarks() {
  std::vector<TDumpView::TUnderline> runs;
  const TViewerState& s = document_.Viewer.State();
  if (s.FileIsOpen) {
    for (const TBookmark& b : document_.Bookmarks.Items()) {
      const std::optional<TByteRun> shown = ShownPart(s, TByteRun{b.Offset, b.Length});
      if (shown)
        runs.push_back({ClampToInt32(shown->Start), ClampToInt32(shown->Length),
                        BookmarkColour(b.Colour, memo_->palette())});
    }
  }
  // Without a file runs is still empty here, and passing it on takes away the underlines of the
  // file shown before.
  memo_->SetUnderlines(std::move(runs));
}

void TDocumentView::ShowCursor() {
  const TByteEditor& editor = document_.Editor;
  TDumpView* memo = memo_;
  // The editor's Cursor() is used only while it has a cursor offset; otherwise the dump is told
  // that there is none.
  memo->SetCursor(editor.CursorOffset() ? std::optional(editor.Cursor()) : std::nullopt);
  const std::optional<TByteRun> selected = editor.Selection();
  const std::optional<TByteRun> shown =
      selected ? ShownPart(document_.Viewer.State(), *selected) : std::optional<TByteRun>();
  // A selection scrolled wholly out of view is passed as start 0 and length 0, the same as no
  // selection, though the editor still holds it.
  memo->SetSelection(shown ? ClampToInt32(shown->Start) : 0,
                     shown ? ClampToInt32(shown->Length) : 0);
}

void TDocumentView::UpdateStatus() {
  const TViewerState& s = document_.Viewer.State();
  const TByteEditor& editor = document_.Editor;
  const auto under = memo_->ByteUnderPointer();
  TStatusView view;
  const auto text = [](const std::optional<TShownByte>& byte) {
    return byte ? ShownByteText(*byte) : std::string();
  };
  view.UnderPointer = text(under ? ShownByte(ShownBytesOf(s), under->Index) : std::nullopt);
  view.AtCursor = text(editor.CursorOffset() ? ShownByte(ShownBytesOf(s), editor.Cursor().Index)
                                             : std::nullopt);
  const std::optional<TByteRun> selected = editor.Selection();
  view.Selection = selected ? SelectionText(*selected) : std::string();
  view.FileIsOpen = s.FileIsOpen;
  view.ReadOnly = s.AccessMode == amReadOnly;
  view.Modified = s.Modified;
  view.ReadOnlyText = session_.Messages[msgReadOnly];
  status_.Show(view);
  // The inspector shows the byte at the cursor, so it is refreshed together with the status bar.
  UpdateInspector();
}

void TDocumentView::UpdateInspector() {
  // A hidden dock is not kept up to date, so after it is shown again it needs another UpdateStatus
  // to get current values.
  if (inspector_.isHidden()) return;
  const auto inspected = document_.Commands.Inspected(document_.Editor);
  if (!inspected) {
    inspector_.ShowNothing();
    return;
  }
  inspector_.ShowValues(inspected->Offset, inspected->Bytes, inspected->Available);
}

void TDocumentView::ShowHistoryCaptions() {
  const auto show = [this](TMenuItem item, const std::optional<TStepSummary>& step) {
    QAction* action = menu_.Action(item);
    // Built from the plain caption each time, so the description of an earlier step is replaced
    // and not added to: "Undo" with a step described as "x" becomes "Undo (x)", and without a step
    // it is "Undo" again, disabled.
    QString text = MenuText(item, session_.Captions.Caption(item));
    if (step) text += QStringLiteral(" (") + QString::fromStdString(DescribeStep(*step)) + u')';
    action->setText(text);
    action->setEnabled(step.has_value());
  };
  show(TMenuItem::miUndo, document_.Editor.History().UndoStep());
  show(TMenuItem::miRedo, document_.Editor.History().RedoStep());
}

}  // namespace quib
