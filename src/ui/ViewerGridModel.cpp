/*
 * Holds rows of texts, replaced as a whole by SetRows, and serves them to Qt views as a flat
 * table; Cell is the bounds-checked read that data also uses.
 */
#include "ui/ViewerGridModel.h"

namespace sarvello {

ViewerGridModel::ViewerGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void ViewerGridModel::SetRows(std::vector<Row> rows) {
    // The reset pair tells attached views to drop and reread every row.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QString ViewerGridModel::Cell(int row, int column) const {
    // An index out of range gives an empty string instead of reading past the vector or the array.
    if (row < 0 || column < 0 || column >= Columns || static_cast<size_t>(row) >= rows_.size()) return {};
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

int ViewerGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ViewerGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant ViewerGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return Cell(index.row(), index.column());
}

}  // namespace sarvello
