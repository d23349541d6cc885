// The commands that read or change many bytes at once and show a table or a dock: Edit >
// Checksum, Edit > Pending Edits, File > Export Edits, File > Apply Patch, and View > Statistics
// with its dock. Each asks the core's verb and shows what it gives.
#pragma once

#include <QObject>

#include "app/form/main_menu.h"

class QMainWindow;

namespace quib {

class TDialogs;
class TDocument;
class TDocumentView;
class TSession;
class TSignalClose;
class TStatisticsDock;

class TSumsAndPatches : public QObject {
 public:
  // Adds the closed statistics dock to `form`. Every reference outlives the wiring; every
  // dialog opens through `signalClose`.
  TSumsAndPatches(QMainWindow& form, TDocument& document, TDocumentView& view,
                  const TSession& session, TDialogs& dialogs, TSignalClose& signalClose,
                  TMainMenu& menu, const THandlerGuard& guarded);

  // Edit > Checksum: the sums of the selection or the file, in a table with a Copy button each.
  void ShowChecksums();
  // Edit > Pending Edits: the page's changed runs in a table, or a notice that there are none.
  void ShowPendingEdits();
  // File > Export Edits and Apply Patch: the script's name asked, then the core's verb.
  void ExportEdits();
  void ApplyPatch();
  // View > Statistics: the dock shown or closed as its menu item is checked, counted when shown.
  void ShowStatistics();
  [[nodiscard]] TStatisticsDock* Statistics() const { return statistics_; }

 private:
  // The byte counts of the selection or the file into the dock.
  void CountStatistics();

  TStatisticsDock* statistics_;
  TDocument& document_;
  TDocumentView& view_;
  const TSession& session_;
  TDialogs& dialogs_;
  TSignalClose& signals_;
  TMainMenu& menu_;
};

}  // namespace quib
