#pragma once
// The list of parts under the waveform: one row a part, ticked when the part
// is to be written, with its status, times, file name and tag texts. What the
// rows say comes from the window; the panel keeps the choice of a row.

#include <QFrame>
#include <QStringList>
#include <QTreeWidget>

namespace sarvello {

class PartListPanel : public QFrame {
    Q_OBJECT
public:
    explicit PartListPanel(QWidget* parent);
    PartListPanel(const PartListPanel&) = delete;
    PartListPanel& operator=(const PartListPanel&) = delete;

    // Without a word to the window: the rows are the window's own doing.
    void ClearRows();
    void AddRow(const QStringList& texts, bool ticked);
    // The status text and tick of row p (1 based).
    void ShowRowState(int p, const QString& status, bool ticked);
    // The selected row (1 based), 0 for none.
    int SelectedRow() const;
    bool RowTicked(int p) const;

    QTreeWidget ListView1{this};

signals:
    // Another row was chosen, or the chosen row's tick changed.
    void RowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* listViewport_ = nullptr;
};

}  // namespace sarvello
