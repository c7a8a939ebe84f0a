#pragma once
// The bar under the waveform: play and stop, the volume and rate bars, the
// status plate, the time display, the split button and the zoom buttons.

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QToolButton>

#include "ui/TMyTrackBar.h"

namespace sarvello {

class TransportBar : public QFrame {
    Q_OBJECT
public:
    explicit TransportBar(QWidget* parent);
    TransportBar(const TransportBar&) = delete;
    TransportBar& operator=(const TransportBar&) = delete;

    // The status over the plate.
    void ShowStatus(const QString& text);
    // The play position in the big time display.
    void ShowTime(double seconds);

    QToolButton SpdBtnPlay{this};
    QToolButton SpdBtnStop{this};
    QLabel LabVolume{this};
    TMyTrackBar VolumeBar{this};
    QLabel LabRate{this};
    TMyTrackBar RateBar{this};
    QLabel ImageStatus{this};
    QLabel LabStatus0{this};
    QLabel LabStatus{this};
    QLabel ImageTime{this};
    QLabel LabTimeHms{this};
    QLabel LabTimeMs{this};
    QToolButton SpdBtnSplit{this};
    QToolButton SpdBtnInc{this};
    QToolButton SpdBtnDec{this};

signals:
    // A left click on the status plate or its text.
    void StatusClicked();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The status plate and the time display's plate at the screen's pixel density.
    void DrawPlates();
};

}  // namespace sarvello
