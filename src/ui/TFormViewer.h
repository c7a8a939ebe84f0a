#pragma once
// The diagnostic frame table: offsets, lengths, header bytes and global gains of
// the first frames, and a short summary of the file. Filled every time it is shown.

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/mpeg/FrameViewerData.h"
#include "ui/ViewerGridModel.h"

namespace sarvello {

struct ViewerContent {
    std::vector<std::array<std::string, FrameViewerData::ColumnCount>> Rows;  // data rows, frame 0 first
    std::vector<std::string> Summary;
};

class TFormViewer : public QDialog {
    Q_OBJECT
public:
    explicit TFormViewer(QWidget* owner);

    void SetContentSource(std::function<ViewerContent()> source);

    static constexpr int GridRows = 1004;

    ViewerGridModel GridModel{this};
    QTableView SGrid1{this};
    QPlainTextEdit Memo1{this};
    QPushButton BtnClose{this};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill(const ViewerContent& content);
    std::function<ViewerContent()> source_;
};

}  // namespace sarvello
