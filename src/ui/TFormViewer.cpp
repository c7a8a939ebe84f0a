/*
 * Builds the modal frame viewer, which holds a read-only table backed by its model, a summary text
 * and a Close button. A content source set through SetContentSource is called on every show. Fill
 * turns the result into grid rows, with the column titles in row 0, and into summary lines.
 */
#include "ui/TFormViewer.h"

#include <QHeaderView>
#include <algorithm>

#include "ui/Style.h"

namespace sarvello {

TFormViewer::TFormViewer(QWidget* owner) : QDialog(owner) {
    setObjectName("FormViewer");
    setWindowTitle("FormViewer");
    setModal(true);
    setFont(WindowFont());
    SetBackground(*this, ShellPanelColor());
    resize(900, 600);

    SGrid1.setObjectName("SGrid1");
    SGrid1.setModel(&GridModel);
    SGrid1.setGeometry(8, 8, 640, 584);
    // Both headers are hidden because row 0 carries the column titles as data.
    SGrid1.horizontalHeader()->hide();
    SGrid1.verticalHeader()->hide();
    SGrid1.verticalHeader()->setMinimumSectionSize(16);
    SGrid1.verticalHeader()->setDefaultSectionSize(16);
    SGrid1.horizontalHeader()->setDefaultSectionSize(60);
    // With no edit trigger, cells can be selected but never edited.
    SGrid1.setEditTriggers(QAbstractItemView::NoEditTriggers);

    Memo1.setObjectName("Memo1");
    Memo1.setGeometry(656, 8, 236, 540);
    SetEditBackground(Memo1);

    BtnClose.setObjectName("BtnClose");
    BtnClose.setText("Close");
    BtnClose.setGeometry(736, 560, 75, 25);
    connect(&BtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// The source is only stored here. It runs in showEvent, so the data is rebuilt on every show.
void TFormViewer::SetContentSource(std::function<ViewerContent()> source) {
    source_ = std::move(source);
}

void TFormViewer::showEvent(QShowEvent* event) {
    // Without a source, the grid shows only the titles and the summary stays empty.
    Fill(source_ ? source_() : ViewerContent{});
    QDialog::showEvent(event);
}

void TFormViewer::Fill(const ViewerContent& content) {
    // All GridRows rows exist whether they are filled or not, so the table keeps its size.
    std::vector<ViewerGridModel::Row> rows(GridRows);
    for (size_t c = 0; c < ViewerGridModel::Columns; ++c) rows[0][c] = FrameViewerData::ColumnTitles[c];
    // Rows 1 to 1001 hold frames 0 to 1000; the last two rows stay empty.
    const size_t dataRows = std::min(content.Rows.size(), static_cast<size_t>(GridRows - 3));
    for (size_t r = 0; r < dataRows; ++r) {
        for (size_t c = 0; c < ViewerGridModel::Columns; ++c) {
            // Content row r lands one row lower in the grid, below the titles.
            rows[r + 1][c] = QString::fromStdString(content.Rows[r][c]);
        }
    }
    GridModel.SetRows(std::move(rows));

    // The summary is cleared first because each show appends it anew.
    Memo1.clear();
    for (const std::string& line : content.Summary) Memo1.appendPlainText(QString::fromStdString(line));
}

}  // namespace sarvello
