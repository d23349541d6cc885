// View > Inspector: a dock beside the dump with every value that starts at the inspected byte,
// each editable in place.
#pragma once

#include <QDockWidget>
#include <cstdint>
#include <string>

#include "core/file/file_offset.h"
#include "core/text/data_inspector.h"

class QTableWidget;
class QTableWidgetItem;

namespace quib {

class TInspectorDock : public QDockWidget {
  Q_OBJECT
 public:
  // Closed; its table, a row for each of InspectorFields(), is made when it is first shown or
  // filled, since most sessions never open it.
  explicit TInspectorDock(QWidget* parent = nullptr);

  // Shows the values of the `available` bytes at `bytes` (fewer than a field needs: NoValue),
  // read at file offset `offset`, each editable.
  void ShowValues(TFileOffset offset, const std::uint8_t* bytes, std::int32_t available);
  // Without a file: every value empty, none editable.
  void ShowNothing();
  // The table, for tests to look at and edit.
  [[nodiscard]] QTableWidget* Table();
  // The file offset the values were read at, -1 without a file.
  [[nodiscard]] TFileOffset Offset() const { return offset_; }
  // The width the dock needs to show every name and value whole, its frame included.
  [[nodiscard]] int WantedWidth() const;

 signals:
  // The user changed the value of field `field` to `typed` (8-bit text of the code page).
  void FieldEdited(quib::TInspectorField field, const std::string& typed);

 protected:
  void showEvent(QShowEvent* event) override;
  // A new font: the columns are measured again in it.
  void changeEvent(QEvent* event) override;

 private:
  void MakeTable();
  // The width the value column needs for the values it holds.
  int ValueColumnNeeds();
  // Sizes the value column to the widest texts the fields give; the values shown stay.
  void FitValueColumn();
  // Makes the docked dock as wide as WantedWidth(), if it is narrower.
  void WidenForValues();
  void ItemChanged(QTableWidgetItem* item);

  QTableWidget* table_ = nullptr;
  TFileOffset offset_ = -1;
  int valueWidth_ = 0;    // the widest value so far, in pixels
  bool filling_ = false;  // the values being set by the program, not typed
};

}  // namespace quib
