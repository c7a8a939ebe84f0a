/*
 * Declares a flat table model whose width is FrameViewerData's column count and whose rows are
 * fixed-size arrays of texts.
 */
#pragma once
// The frame viewer's table: a fixed number of rows of ten texts.

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

#include "core/mpeg/FrameViewerData.h"

namespace sarvello {

class ViewerGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Tied to FrameViewerData, so each row holds exactly one text per viewer column.
    static constexpr int Columns = FrameViewerData::ColumnCount;
    using Row = std::array<QString, Columns>;

    explicit ViewerGridModel(QObject* parent = nullptr);

    void SetRows(std::vector<Row> rows);
    QString Cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // The rows this model owns, replaced only as a whole by SetRows.
    std::vector<Row> rows_;
};

}  // namespace sarvello
