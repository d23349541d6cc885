/*
 * Shows rows of text in a read-only table, with an optional heading and an optional last column of
 * buttons that copy one cell of their row. The constructor does all the work and keeps no
 * reference to the content: cells and button texts are copies. The columns are sized after the
 * cells are filled, and the dialog's width is computed from them last.
 */
#include "app/dialogs/table_dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/platform/code_page.h"

namespace quib {

TTableDialog::TTableDialog(const TTableContent& content, QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)) {
  setWindowTitle(ToQString(content.Title));
  auto* layout = new QVBoxLayout(this);
  if (!content.Heading.empty()) {
    auto* heading = new QLabel(ToQString(content.Heading), this);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(heading);
  }
  // An index outside the columns turns copying off: with three columns, -1 and 3 both do. With a
  // valid one the table gets a fourth column, index 3, for the buttons.
  const bool copies =
      content.CopyColumn >= 0 && content.CopyColumn < static_cast<int>(content.Columns.size());
  const int columns = static_cast<int>(content.Columns.size()) + (copies ? 1 : 0);
  table_->setColumnCount(columns);
  // Qt counts rows in int, so rows beyond INT_MAX are left out.
  table_->setRowCount(static_cast<int>(std::min<std::size_t>(content.Rows.size(), INT_MAX)));
  QStringList headers;
  for (const std::string& column : content.Columns) headers << ToQString(column);
  if (copies) headers << QString();
  table_->setHorizontalHeaderLabels(headers);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  for (int row = 0; row < table_->rowCount(); ++row) {
    const std::vector<std::string>& cells = content.Rows[static_cast<std::size_t>(row)];
    // A short row leaves its remaining cells without an item, hence the null checks below; cells
    // beyond the table's columns are dropped.
    for (int column = 0; column < static_cast<int>(cells.size()) && column < columns; ++column) {
      table_->setItem(row, column,
                      new QTableWidgetItem(ToQString(cells[static_cast<std::size_t>(column)])));
    }
    if (copies) {
      auto* copy = new QPushButton(ToQString(content.CopyCaption), table_);
      const QString text = table_->item(row, content.CopyColumn) != nullptr
                               ? table_->item(row, content.CopyColumn)->text()
                               : QString();
      // The first cell is added to the name because the buttons share one caption and would sound
      // alike in a screen reader.
      copy->setAccessibleName(
          ToQString(content.CopyCaption) + QLatin1Char(' ') +
          (table_->item(row, 0) != nullptr ? table_->item(row, 0)->text() : QString()));
      connect(copy, &QPushButton::clicked, this,
              [text] { QGuiApplication::clipboard()->setText(text); });
      table_->setCellWidget(row, columns - 1, copy);
    }
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // As wide as the table's columns, within the screen.
  int width = table_->frameWidth() * 2 + 8;
  for (int column = 0; column < columns; ++column) width += table_->columnWidth(column);
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  // At most nine tenths of the screen: 1728 of 1920 pixels.
  const int most = screen != nullptr ? screen->availableGeometry().width() * 9 / 10 : width;
  resize(std::min(width + layout->contentsMargins().left() * 2, most), sizeHint().height());
}

}  // namespace quib
