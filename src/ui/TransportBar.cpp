/*
 * Builds the transport bar's controls at fixed positions and keeps its two display plates drawn at
 * the screen's pixel density. The constructor places every child and draws the plates once; event
 * redraws them when the bar changes screen or pixel ratio, and DrawPlates skips a plate whose
 * pixmap already fits. A left click on the status text or on its plate is caught by the event
 * filter installed on both and becomes StatusClicked. ShowStatus and ShowTime only change label
 * texts and sizes.
 */
#include "ui/TransportBar.h"

#include <QMouseEvent>
#include <algorithm>

#include "ui/ControlBuilders.h"
#include "ui/Pictures.h"
#include "ui/Style.h"
#include "ui/TimeDisplay.h"

namespace sarvello {

TransportBar::TransportBar(QWidget* parent) : QFrame(parent) {
    // The labels are sized to their texts in the window font, which the
    // window sets only once its panels exist.
    setFont(WindowFont());
    MakePanel(*this, "PanelControl", Design().PanelControl);

    MakeSpeedButton(SpdBtnPlay, "SpdBtnPlay", "Play", QString(), 8, 8, 60, 25);
    SpdBtnPlay.setIcon(PlayGlyph());
    MakeSpeedButton(SpdBtnStop, "SpdBtnStop", "Stop", QString(), 78, 8, 60, 25);
    SpdBtnStop.setIcon(StopGlyph());

    PlaceLabel(LabVolume, "LabVolume", "Volume", 156, 1);
    PlaceLabel(LabRate, "LabRate", "Rate", 234, 2);

    ImageStatus.setObjectName("ImageStatus");
    ImageStatus.setGeometry(280, 3, 221, 38);

    PlaceLabel(LabStatus0, "LabStatus0", "Open a File", 293, 11);
    SetTextColor(LabStatus0, QColor(192, 192, 192));
    // Built but kept hidden; the status text that shows is LabStatus below.
    LabStatus0.hide();

    LabStatus.setObjectName("LabStatus");
    LabStatus.setFont(SerifFont(16, true));
    SetTextColor(LabStatus, Qt::black);
    LabStatus.setText("Open a File");
    // Wide enough for every status text over the plate.
    LabStatus.setGeometry(292, 12, 500 - 292, 20);
    LabStatus.setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ImageTime.setObjectName("ImageTime");
    ImageTime.setGeometry(510, 3, 131, 38);
    // The plates are drawn only after their geometry is set, since DisplayPlate takes each label's
    // width and height.
    DrawPlates();

    LabTimeHms.setFont(SerifFont(24, true));
    SetTextColor(LabTimeHms, Qt::black);
    LabTimeHms.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceLabel(LabTimeHms, "LabTimeHms", "0:00:00", 528, 10);

    LabTimeMs.setObjectName("LabTimeMs");
    LabTimeMs.setFont(SansFont(11, true));
    LabTimeMs.setText(":000");
    LabTimeMs.setGeometry(604, 20, 34, 14);
    LabTimeMs.setAlignment(Qt::AlignLeft | Qt::AlignTop);

    MakeSpeedButton(SpdBtnSplit, "SpdBtnSplit", "Split", "Split & Save", 650, 10, 68, 25);
    SpdBtnSplit.setFont(SansFont(13, true));
    SpdBtnSplit.setIcon(SplitGlyph());
    MakeSpeedButton(SpdBtnInc, "SpdBtnInc", "+", "Zoom In Time", Design().SpdBtnInc);
    SpdBtnInc.setFont(SansFont(16, true));
    SpdBtnInc.setToolButtonStyle(Qt::ToolButtonTextOnly);
    MakeSpeedButton(SpdBtnDec, "SpdBtnDec", "-", "Zoom Out Time", Design().SpdBtnDec);
    SpdBtnDec.setFont(SansFont(16, true));
    SpdBtnDec.setToolButtonStyle(Qt::ToolButtonTextOnly);

    VolumeBar.setObjectName("VolumeBar");
    VolumeBar.setToolTip("Playback Volume");
    VolumeBar.setGeometry(140, 12, 80, 25);
    VolumeBar.setMaximum(100);
    VolumeBar.show();

    RateBar.setObjectName("RateBar");
    RateBar.setToolTip("Playback Rate");
    RateBar.setGeometry(220, 12, 60, 25);
    RateBar.setMaximum(100);
    // The rate bar starts at 0 of 100; no start value is set for the volume bar here.
    RateBar.setValue(0);
    RateBar.show();

    // Both are filtered, so a click on the text or on the plate around it reaches eventFilter.
    LabStatus.installEventFilter(this);
    ImageStatus.installEventFilter(this);
}

void TransportBar::ShowStatus(const QString& text) {
    // The width becomes the larger of the text's size hint and the room up to x 500: at x 292 a
    // short text keeps 208, and a hint of 260 gives 260.
    LabStatus.setText(text);
    // The label grows with its text, as over the plate there is room to the right.
    LabStatus.resize(std::max(LabStatus.sizeHint().width(), 500 - LabStatus.x()), LabStatus.height());
}

void TransportBar::ShowTime(double seconds) { sarvello::ShowTime(LabTimeHms, LabTimeMs, seconds); }

void TransportBar::DrawPlates() {
    const double ratio = devicePixelRatioF();
    for (QLabel* plate : {&ImageStatus, &ImageTime}) {
        // A plate is redrawn only when its pixmap is empty or was drawn for another ratio, so
        // repeated screen events cost nothing.
        if (plate->pixmap().devicePixelRatio() == ratio && !plate->pixmap().isNull()) continue;
        plate->setPixmap(DisplayPlate(plate->width(), plate->height(), ratio));
    }
}

bool TransportBar::event(QEvent* event) {
    // On a screen of another pixel density the plates are drawn again for it.
    if (event->type() == QEvent::ScreenChangeInternal) DrawPlates();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // With Qt before 6.6 only the screen change above leads to a redraw.
    if (event->type() == QEvent::DevicePixelRatioChange) DrawPlates();
#endif
    return QFrame::event(event);
}

bool TransportBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        (watched == &LabStatus || watched == &ImageStatus)) {
        emit StatusClicked();
        // Returning true consumes the release, so neither the label nor the plate handles it
        // further.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace sarvello
