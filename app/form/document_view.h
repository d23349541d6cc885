// Shows one document as it is now: the page in the dump with the found match, the cursor and
// the selection; the status bar; the inspector; the captions of Undo and Redo. It only reads
// the document.
#pragma once

#include <functional>

class QAction;

namespace quib {

class TDocument;
class TDumpView;
class TInspectorDock;
class TMainMenu;
class TSession;
class TStatusFields;

class TDocumentView {
 public:
  // Every reference and pointer outlives the view.
  TDocumentView(const TDocument& document, const TSession& session, TDumpView* memo,
                TStatusFields& status, TInspectorDock& inspector, TMainMenu& menu);

  // The page buffer as it is now (the open hint without a file), the mark, the cursor and the
  // selection.
  void RenderPage();
  // Told after each RenderPage.
  std::function<void()> Rendered;
  // The cursor and the shown part of the selection into the dump, as the editor has them.
  void ShowCursor();
  // The byte under the pointer and at the cursor and the read-only and pending-edits marks, as
  // the state is now; the inspector's values.
  void UpdateStatus();
  // The bookmarks of the document that lie in view, underlined in their colours.
  void ShowBookmarks();
  // Undo and Redo name what they would take back or bring again.
  void ShowHistoryCaptions();

 private:
  // The inspected byte is the cursor's; the dock shows its values while it is open.
  void UpdateInspector();

  const TDocument& document_;
  const TSession& session_;
  TDumpView* memo_;
  TStatusFields& status_;
  TInspectorDock& inspector_;
  TMainMenu& menu_;
};

}  // namespace quib
