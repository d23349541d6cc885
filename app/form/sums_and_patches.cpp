/*
 * Joins the core's commands on the open document to the dialogs and the statistics dock. The table
 * commands ask document_.Commands for plain data and copy it into a TTableContent; the two script
 * commands first ask for a file name and do nothing when none was chosen. Dialogs open inside
 * signals_.InDialog, whose lambdas work on the caller's locals, so name and chosen are read only
 * after it returns. The dock and its menu item follow each other: ShowStatistics takes the item's
 * state to the dock, and visibilityChanged takes the dock's state back.
 */
#include "app/form/sums_and_patches.h"

#include <QAction>
#include <QMainWindow>
#include <string>
#include <vector>

#include "app/dialogs/dialogs.h"
#include "app/form/document_view.h"
#include "app/form/session.h"
#include "app/form/signal_close.h"
#include "app/form/statistics_dock.h"
#include "core/command/document.h"
#include "core/text/conversions.h"

namespace quib {

namespace {

// The bytes as hex text and as the dump's characters, before and after.
std::string HexChange(const std::vector<std::uint8_t>& old, const std::vector<std::uint8_t>& now) {
  // Old and new bytes are converted apart, so that a byte 41 changed to 42 reads "41 -> 42".
  return BytesToHex(old.data(), static_cast<std::int32_t>(old.size())) + " -> " +
         BytesToHex(now.data(), static_cast<std::int32_t>(now.size()));
}
std::string TextChange(const std::vector<std::uint8_t>& old, const std::vector<std::uint8_t>& now) {
  return BytesToText(old.data(), static_cast<std::int32_t>(old.size())) + " -> " +
         BytesToText(now.data(), static_cast<std::int32_t>(now.size()));
}

}  // namespace

TSumsAndPatches::TSumsAndPatches(QMainWindow& form, TDocument& document, TDocumentView& view,
                                 const TSession& session, TDialogs& dialogs,
                                 TSignalClose& signalClose, TMainMenu& menu,
                                 const THandlerGuard& guarded)
    : statistics_(new TStatisticsDock(&form)),
      document_(document),
      view_(view),
      session_(session),
      dialogs_(dialogs),
      signals_(signalClose),
      menu_(menu) {
  form.addDockWidget(Qt::RightDockWidgetArea, statistics_);
  statistics_->hide();
  // isHidden tells whether the dock was closed, not whether it can be seen. The signal also
  // reports false when another tabbed dock covers this one, and the menu item must stay checked
  // then.
  connect(statistics_, &QDockWidget::visibilityChanged, this,
          [this] { menu_.Action(TMenuItem::miStatistics)->setChecked(!statistics_->isHidden()); });
  // The lambda keeps its own copy of guarded, so a later press of the button does not depend on
  // the constructor's argument.
  connect(statistics_, &TStatisticsDock::CountRequested, this,
          [this, guarded] { guarded([this] { CountStatistics(); }); });
}

void TSumsAndPatches::ShowChecksums() {
  const std::optional<TCommands::TSums> sums = document_.Commands.Checksum(document_.Editor);
  // Without a result there is nothing to show, and no dialog opens.
  if (!sums) return;
  TTableContent table;
  table.Title = session_.Captions.Caption(TMenuItem::miChecksum);
  table.Heading = std::string(FixedText(sums->Run.Selection ? TFixedText::ftOfSelection
                                                            : TFixedText::ftOfFile)) +
                  ": " + OffsetToHex(sums->Run.From) + " +" + std::to_string(sums->Run.Length);
  table.Columns = {FixedText(TFixedText::ftColumnSum), FixedText(TFixedText::ftColumnValue)};
  // Values is read by a kind's position in AllSumKinds, so the two must keep the same order and
  // length.
  for (std::size_t i = 0; i < AllSumKinds.size(); ++i) {
    table.Rows.push_back({SumName(AllSumKinds[i]), sums->Values[i]});
  }
  // Counted from 0, this is the value column; column 0 holds the sum's name.
  table.CopyColumn = 1;
  table.CopyCaption = FixedText(TFixedText::ftCopy);
  signals_.InDialog(false, [&] { dialogs_.ShowTable(table); });
}

void TSumsAndPatches::ShowPendingEdits() {
  if (!document_.Viewer.State().FileIsOpen) return;
  const std::vector<TCommands::TPendingEdit> edits = document_.Commands.PendingEdits();
  if (edits.empty()) {
    signals_.InDialog(false, [&] { dialogs_.ShowNotice(FixedText(TFixedText::ftNoPendingEdits)); });
    return;
  }
  TTableContent table;
  table.Title = session_.Captions.Caption(TMenuItem::miPendingEdits);
  table.Columns = {FixedText(TFixedText::ftStatusOffset), FixedText(TFixedText::ftColumnBytes),
                   FixedText(TFixedText::ftColumnText)};
  for (const TCommands::TPendingEdit& edit : edits) {
    table.Rows.push_back(
        {OffsetToHex(edit.Offset), HexChange(edit.Old, edit.New), TextChange(edit.Old, edit.New)});
  }
  signals_.InDialog(false, [&] { dialogs_.ShowTable(table); });
}

void TSumsAndPatches::ShowStatistics() {
  // The check mark is the request here, so it must be set before this call. The visibilityChanged
  // handler then writes the same state back, which changes nothing.
  statistics_->setVisible(menu_.Action(TMenuItem::miStatistics)->isChecked());
  if (!statistics_->isHidden()) CountStatistics();
}

void TSumsAndPatches::CountStatistics() {
  // When no count comes back, the dock keeps the figures and the heading it had.
  if (const std::optional<TCommands::TCounted> counted =
          document_.Commands.CountBytes(document_.Editor)) {
    statistics_->ShowCounts(*counted);
  }
}

void TSumsAndPatches::ExportEdits() {
  if (!document_.Viewer.State().FileIsOpen) return;
  std::string name;
  // Stays false unless the dialog reports a choice, so a cancelled dialog exports nothing.
  bool chosen = false;
  signals_.InDialog(false, [&] {
    chosen = dialogs_.AskSaveFileName(session_.Captions.Caption(TMenuItem::miExportEdits),
                                      session_.Messages[msgOpenFilter], name);
  });
  if (chosen) document_.Commands.ExportEdits(document_.Editor, name);
}

void TSumsAndPatches::ApplyPatch() {
  if (!document_.Viewer.State().FileIsOpen) return;
  std::string name;
  bool chosen = false;
  signals_.InDialog(false, [&] {
    chosen = dialogs_.AskOpenFileName(session_.Captions.Caption(TMenuItem::miApplyPatch),
                                      session_.Messages[msgOpenFilter], name);
  });
  // The order matters: a cancelled dialog never reaches ApplyPatch, and the page is drawn again
  // only when ApplyPatch returns true. ExportEdits has no such step, as it only passes the name
  // on.
  if (chosen && document_.Commands.ApplyPatch(document_.Editor, name)) view_.RenderPage();
}

}  // namespace quib
