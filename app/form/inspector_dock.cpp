#include "app/form/inspector_dock.h"

#include <QHeaderView>
#include <QTableWidget>

#include "app/platform/code_page.h"

namespace quib {

namespace {
constexpr int NameColumn = 0;
constexpr int ValueColumn = 1;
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
  ShowNothing();
}

void TInspectorDock::ShowValues(std::int32_t offset, const std::uint8_t* bytes,
                                std::int32_t available) {
  MakeTable();
  filling_ = true;
  offset_ = offset;
  const auto& fields = InspectorFields();
  for (int row = 0; row < table_->rowCount(); ++row) {
    QTableWidgetItem* value = table_->item(row, ValueColumn);
    value->setText(
        ToQString(DecodeField(fields[static_cast<std::size_t>(row)], bytes, available).text));
    value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  }
  filling_ = false;
}

void TInspectorDock::ShowNothing() {
  MakeTable();
  filling_ = true;
  offset_ = -1;
  for (int row = 0; row < table_->rowCount(); ++row) {
    QTableWidgetItem* value = table_->item(row, ValueColumn);
    value->setText(QString());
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
