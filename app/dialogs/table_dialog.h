// The dialog of a TTableContent: its heading, the table (cells selectable, hex in a fixed-pitch
// font) and, where the content asks for it, a Copy button for each row.
#pragma once

#include <QDialog>
#include <QTableWidget>

#include "app/dialogs/dialogs.h"

namespace quib {

class TTableDialog : public QDialog {
  Q_OBJECT

 public:
  TTableDialog(const TTableContent& content, QWidget* parent);

  // The table, for tests.
  [[nodiscard]] QTableWidget* Table() const { return table_; }

 private:
  QTableWidget* table_;
};

}  // namespace quib
