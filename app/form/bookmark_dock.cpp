/*
 * Shows a bookmark list as a three-column table and turns clicks and keys on it into signals. Row
 * i shows item i of the list last given to ShowBookmarks, so a row number is the index each signal
 * carries. No bookmark is changed here: whoever receives a signal changes the list and hands it
 * back to ShowBookmarks, which rebuilds the rows.
 */
#include "app/form/bookmark_dock.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

#include "app/dump/mark_colours.h"
#include "app/platform/code_page.h"
#include "core/text/conversions.h"

namespace quib {

TBookmarkDock::TBookmarkDock(QWidget* parent)
    : QDockWidget(parent), table_(new QTableWidget(this)) {
  // QMainWindow's saveState and restoreState know a dock by its object name, so this string has to
  // stay the same between runs.
  setObjectName(QStringLiteral("BookmarkDock"));
  table_->setColumnCount(3);
  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // The colour column is a swatch a line high, narrower than a header section would be.
  table_->horizontalHeader()->setMinimumSectionSize(1);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Key presses go to the focused table, not to the dock around it; the filter lets eventFilter
  // see them first.
  table_->installEventFilter(this);
  setWidget(table_);
  const auto index = [](int row) { return static_cast<std::size_t>(row); };
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this, index](int row, int column) {
    if (column == NameColumn) {
      emit RenameRequested(index(row));
    } else if (column == PlaceColumn) {
      emit GoRequested(index(row));
    }
  });
  connect(table_, &QTableWidget::cellClicked, this, [this, index](int row, int column) {
    if (column == ColourColumn) emit RecolourRequested(index(row));
  });
}

void TBookmarkDock::ShowBookmarks(const TBookmarkList& bookmarks) {
  // Read before the row count changes, since removing rows can move the table's cursor; -1 when
  // there is none.
  const int current = table_->currentRow();
  const auto& items = bookmarks.Items();
  table_->setRowCount(static_cast<int>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TBookmark& b = items[i];
    const int row = static_cast<int>(i);
    auto* swatch = new QTableWidgetItem();
    swatch->setBackground(BookmarkColour(b.Colour, table_->palette()));
    // The table owns its items and deletes the one a cell held before, so filling the rows again
    // leaks nothing.
    table_->setItem(row, ColourColumn, swatch);
    std::string place = OffsetToHex(b.Offset);
    // The end shown is the last byte, not the one after it: offset 16 with length 4 shows 16 to
    // 19, in hex. A length of 1 shows a single offset.
    if (b.Length > 1) place += "-" + OffsetToHex(b.Offset + (b.Length - 1));
    table_->setItem(row, PlaceColumn, new QTableWidgetItem(ToQString(place)));
    table_->setItem(row, NameColumn, new QTableWidgetItem(ToQString(b.Name)));
  }
  table_->setColumnWidth(ColourColumn, table_->fontMetrics().height());
  table_->resizeColumnToContents(PlaceColumn);
  // Keeps the row number, not the bookmark. After the last of five rows is removed, row 4 no
  // longer exists and the cursor is left as the table has it.
  if (current >= 0 && current < table_->rowCount()) table_->setCurrentCell(current, PlaceColumn);
}

// Returning true ends the key here, so the table does not handle it as well. Without a current row
// the key passes on, as there is no index to send.
bool TBookmarkDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = table_->currentRow();
    if (row >= 0 && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
      emit RemoveRequested(static_cast<std::size_t>(row));
      return true;
    }
    if (row >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      emit GoRequested(static_cast<std::size_t>(row));
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}

}  // namespace quib
