#include "app/form/inspector_dock.h"

#include <QEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <array>

#include "app/platform/code_page.h"

namespace quib {

namespace {
constexpr int NameColumn = 0;
constexpr int ValueColumn = 1;

// Bytes whose values are among the longest texts each field gives: the extreme integers, floats
// with seventeen digits and three-digit exponents, times far from 1970, invalid sequences.
constexpr std::array<std::array<std::uint8_t, 8>, 10> WideValueBytes = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80},
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x81, 0x92, 0x83, 0xA4, 0x95, 0xB6, 0xC7, 0x88},
    {0x88, 0xC7, 0xB6, 0x95, 0xA4, 0x83, 0x92, 0x81},
    {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
    {0xC0, 0x80, 0xED, 0xA0, 0x80, 0x00, 0xD8, 0x00},
    {0xF4, 0x90, 0x80, 0x80, 0x00, 0xDC, 0xDC, 0x00},
    {0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0x00},
}};
}  // namespace

TInspectorDock::TInspectorDock(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QStringLiteral("Inspector"));
  hide();
}

QTableWidget* TInspectorDock::Table() {
  MakeTable();
  return table_;
}

void TInspectorDock::showEvent(QShowEvent* event) {
  MakeTable();
  QDockWidget::showEvent(event);
  WidenForValues();
}

void TInspectorDock::MakeTable() {
  if (table_ != nullptr) return;
  table_ = new QTableWidget(this);
  const auto& fields = InspectorFields();
  table_->setObjectName(QStringLiteral("InspectorTable"));
  table_->setColumnCount(2);
  table_->setRowCount(static_cast<int>(fields.size()));
  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // A value is read whole on one line; one cut short still shows whole in its tooltip.
  table_->setWordWrap(false);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  for (int row = 0; row < table_->rowCount(); ++row) {
    auto* name =
        new QTableWidgetItem(QString::fromLatin1(FieldName(fields[static_cast<std::size_t>(row)])));
    name->setFlags(Qt::ItemIsEnabled);
    table_->setItem(row, NameColumn, name);
    table_->setItem(row, ValueColumn, new QTableWidgetItem);
  }
  table_->resizeColumnToContents(NameColumn);
  setWidget(table_);
  connect(table_, &QTableWidget::itemChanged, this, &TInspectorDock::ItemChanged);
  FitValueColumn();
  ShowNothing();
}

void TInspectorDock::changeEvent(QEvent* event) {
  QDockWidget::changeEvent(event);
  // The table has taken the font already: a widget's children get it before the widget itself.
  if (event->type() != QEvent::FontChange || table_ == nullptr) return;
  table_->resizeColumnToContents(NameColumn);
  FitValueColumn();
  WidenForValues();
}

int TInspectorDock::ValueColumnNeeds() {
  // What the values need, not what the column has: the last column stretches to a wide dock's
  // edge, and a width read from it would widen the dock again at every value.
  QHeaderView* header = table_->horizontalHeader();
  header->setStretchLastSection(false);
  table_->resizeColumnToContents(ValueColumn);
  const int needs = table_->columnWidth(ValueColumn);
  header->setStretchLastSection(true);
  return needs;
}

void TInspectorDock::FitValueColumn() {
  // Measured over wide values, so that the dock keeps its width as the cursor moves.
  filling_ = true;
  const auto& fields = InspectorFields();
  QStringList shown;
  for (int row = 0; row < table_->rowCount(); ++row) {
    shown.append(table_->item(row, ValueColumn)->text());
  }
  int widest = 0;
  for (const auto& bytes : WideValueBytes) {
    for (int row = 0; row < table_->rowCount(); ++row) {
      table_->item(row, ValueColumn)
          ->setText(ToQString(DecodeField(fields[static_cast<std::size_t>(row)], bytes.data(),
                                          static_cast<std::int32_t>(bytes.size()))
                                  .text));
    }
    widest = std::max(widest, ValueColumnNeeds());
  }
  for (int row = 0; row < table_->rowCount(); ++row) {
    table_->item(row, ValueColumn)->setText(shown[row]);
  }
  // The values shown may be wider than the samples.
  widest = std::max(widest, ValueColumnNeeds());
  filling_ = false;
  valueWidth_ = widest;
  table_->setColumnWidth(ValueColumn, widest);
}

int TInspectorDock::WantedWidth() const {
  if (table_ == nullptr) return 0;
  return table_->columnWidth(NameColumn) + valueWidth_ + 2 * table_->frameWidth() +
         table_->verticalScrollBar()->sizeHint().width() + (width() - table_->width());
}

void TInspectorDock::WidenForValues() {
  auto* window = qobject_cast<QMainWindow*>(parentWidget());
  if (window == nullptr || isHidden() || isFloating()) return;
  const int wanted = WantedWidth();
  if (width() < wanted) window->resizeDocks({this}, {wanted}, Qt::Horizontal);
}

void TInspectorDock::ShowValues(TFileOffset offset, const std::uint8_t* bytes,
                                std::int32_t available) {
  MakeTable();
  filling_ = true;
  offset_ = offset;
  const auto& fields = InspectorFields();
  for (int row = 0; row < table_->rowCount(); ++row) {
    QTableWidgetItem* value = table_->item(row, ValueColumn);
    const QString text =
        ToQString(DecodeField(fields[static_cast<std::size_t>(row)], bytes, available).text);
    value->setText(text);
    value->setToolTip(text);
    value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  }
  filling_ = false;
  // A value wider than any measured before widens the column and, if there is room, the dock.
  const int before = valueWidth_;
  valueWidth_ = std::max(valueWidth_, ValueColumnNeeds());
  table_->setColumnWidth(ValueColumn, valueWidth_);
  if (valueWidth_ > before) WidenForValues();
}

void TInspectorDock::ShowNothing() {
  MakeTable();
  filling_ = true;
  offset_ = -1;
  for (int row = 0; row < table_->rowCount(); ++row) {
    QTableWidgetItem* value = table_->item(row, ValueColumn);
    value->setText(QString());
    value->setToolTip(QString());
    value->setFlags(Qt::ItemIsEnabled);
  }
  filling_ = false;
}

void TInspectorDock::ItemChanged(QTableWidgetItem* item) {
  if (filling_ || item->column() != ValueColumn || offset_ < 0) return;
  emit FieldEdited(InspectorFields()[static_cast<std::size_t>(item->row())],
                   FromQString(item->text()));
}

}  // namespace quib
