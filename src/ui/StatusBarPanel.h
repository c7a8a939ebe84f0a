#pragma once
// The status bar: the stream's facts, the file's chapters, and the progress
// of a long job with the Cancel button that stops it.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace sarvello {

class StatusBarPanel : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBarPanel(QWidget* parent);
    StatusBarPanel(const StatusBarPanel&) = delete;
    StatusBarPanel& operator=(const StatusBarPanel&) = delete;

    // Shows or hides the Cancel button at the right end of the progress bar,
    // which then gives it room; placed again after every layout.
    void ShowCancel(bool shown);
    void PlaceCancel();

    QLabel StBarPanel0{this};
    QLabel StBarPanel1{this};
    QProgressBar ProgressBar{this};
    QPushButton BtnCancelJob{this};
};

}  // namespace sarvello
