#include "ui/PartListPanel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <memory>

#include "ui/ControlBuilders.h"
#include "ui/Style.h"

namespace sarvello {

PartListPanel::PartListPanel(QWidget* parent) : QFrame(parent) {
    MakePanel(*this, "PanelList", Design().PanelList);
    Place(ListView1, "ListView1", 0, 0, Design().PanelList.Width, Design().PanelList.Height);
    ListView1.setFont(SansFont(11));
    ListView1.setColumnCount(9);
    ListView1.setHeaderLabels(
        {"#", "Status", "Begin", "End", "Duration", "Filename", "Title", "Artist", "Album"});
    const int widths[9] = {40, 60, 60, 60, 60, 200, 150, 150, 150};
    for (int c = 0; c < 9; ++c) ListView1.setColumnWidth(c, widths[c]);
    ListView1.header()->setStretchLastSection(false);
    ListView1.setRootIsDecorated(false);
    ListView1.setItemsExpandable(false);
    ListView1.setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1.setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1.setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1.setAllColumnsShowFocus(true);
    // The selection stays visible when the list loses the focus.
    QPalette p = ListView1.palette();
    p.setColor(QPalette::Base, ShellPanelColor());
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    ListView1.setPalette(p);

    listViewport_ = ListView1.viewport();
    listViewport_->installEventFilter(this);
    connect(&ListView1, &QTreeWidget::itemSelectionChanged, this, &PartListPanel::RowChanged);
    connect(&ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // A check box toggled from the keyboard on a row that is not the
        // selected one: that row becomes the selected one first, as a click would.
        if (item != nullptr && !item->isSelected()) {
            ListView1.setCurrentItem(item);
            return;
        }
        emit RowChanged();
    });
}

void PartListPanel::ClearRows() {
    const QSignalBlocker block(ListView1);
    ListView1.clear();
}

void PartListPanel::AddRow(const QStringList& texts, bool ticked) {
    const QSignalBlocker block(ListView1);
    auto item = std::make_unique<QTreeWidgetItem>(texts);
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    ListView1.addTopLevelItem(item.release());  // the list owns its rows
}

void PartListPanel::ShowRowState(int p, const QString& status, bool ticked) {
    if (p < 1 || p > ListView1.topLevelItemCount()) return;
    QTreeWidgetItem* row = ListView1.topLevelItem(p - 1);
    const QSignalBlocker block(ListView1);
    row->setText(1, status);
    row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

int PartListPanel::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = ListView1.selectedItems();
    return selected.isEmpty() ? 0 : ListView1.indexOfTopLevelItem(selected.front()) + 1;
}

bool PartListPanel::RowTicked(int p) const {
    const QTreeWidgetItem* row = ListView1.topLevelItem(p - 1);
    return row != nullptr && row->checkState(0) == Qt::Checked;
}

bool PartListPanel::eventFilter(QObject* watched, QEvent* event) {
    // A press chooses its row before anything else happens to it.
    // The viewport is compared as it was when watched: while the list goes,
    // its own members are no longer there to ask.
    if (event->type() == QEvent::MouseButtonPress && watched == listViewport_) {
        QTreeWidgetItem* row = ListView1.itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (row != nullptr && !row->isSelected()) ListView1.setCurrentItem(row);
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace sarvello
