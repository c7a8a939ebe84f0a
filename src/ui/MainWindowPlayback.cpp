// Playback of the open file: starting and stopping, volume and rate, and the
// 33 ms tick that follows the play position with the cursor lines, the level
// meter and the time display, scrolls the view along and ends a part.

#include <QCoreApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CutLineHits.h"
#include "core/Zoom.h"
#include "ui/CursorLine.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

namespace sarvello {

namespace {

constexpr double MaxPlayFrequency = 100000.0;  // Hz at the rate bar's right end

int64_t BytesPerFrame(const State& s) {
    return int64_t{s.SamplesPerFrame} * 2 * int64_t{s.Channels};
}

}  // namespace

void TForm1::ConnectPlaybackHandlers() {
    connect(&Client, &ClientArea::MouseDown, this, [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        FormMouseDown(e->button(), e->modifiers(), p.x(), p.y());
    });
    connect(&Client, &ClientArea::MouseMove, this, [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        FormMouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
    });
    connect(&Client, &ClientArea::MouseUp, this, [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        FormMouseUp(e->button(), e->modifiers(), p.x(), p.y());
    });
    // The second press of a double click arrives as this event alone. It
    // stands for the double click and for that press, in this order, so the
    // press already sees the cut line the double click added.
    connect(&Client, &ClientArea::DoubleClicked, this, [this](QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        if (e->button() == Qt::LeftButton) FormDblClick();
        FormMouseDown(e->button(), e->modifiers(), p.x(), p.y());
    });

    ReleaseTimer.setObjectName("ReleaseTimer");
    ReleaseTimer.setSingleShot(true);
    ReleaseTimer.setInterval(300);
    connect(&ReleaseTimer, &QTimer::timeout, this, &TForm1::FinishRelease);

    pmenuUsePart.setCheckable(true);
    connect(&PMenu, &QMenu::aboutToShow, this, &TForm1::PMenuPopup);
    connect(&pmenuPlayPart, &QAction::triggered, this, &TForm1::pmenuPlayPartClick);
    connect(&pmenuStop, &QAction::triggered, this, &TForm1::pmenuStopClick);
    connect(&pmenuUsePart, &QAction::triggered, this, &TForm1::pmenuUsePartClick);

    connect(&SpdBtnPlay, &QToolButton::clicked, this, &TForm1::SpdBtnPlayClick);
    connect(&SpdBtnStop, &QToolButton::clicked, this, &TForm1::SpdBtnStopClick);
    connect(&VolumeBar, &QSlider::valueChanged, this, &TForm1::VolumeBarChange);
    connect(&RateBar, &QSlider::valueChanged, this, &TForm1::RateBarChange);
    connect(&ListView1, &QAbstractItemView::doubleClicked, this, &TForm1::ListView1DblClick);
}

void TForm1::StartPlayback(int part, bool fromPartStart) {
    // Refused while a file is being opened: the stream is being replaced.
    if (Busy()) return;
    if (St.DurationSeconds == 0.0) return;
    int64_t startFrame = St.ClickFrame;
    if (fromPartStart) {
        if (part < 0 || part >= MaxPartSlots) return;
        startFrame = St.PartFirstFrame[static_cast<size_t>(part)];
    }
    St.StartBytePos = startFrame * BytesPerFrame(St);
    St.PlayFrame = static_cast<uint32_t>(std::max<int64_t>(startFrame, 0));

    QCoreApplication::processEvents();
    // A failed open in between leaves nothing to play.
    if (St.DurationSeconds == 0.0) return;

    St.Playing = true;
    if (St.StartBytePos >= 0) Engine.ChannelSetPosition(PlayStream.Handle(), static_cast<uint64_t>(St.StartBytePos));
    Engine.ChannelSetAttribute(PlayStream.Handle(), Attribute::Volume, static_cast<float>(St.Volume) / 100.0f);
    const double rate = static_cast<double>(St.SampleRate);
    St.PlayFrequency = RateBar.value() * (MaxPlayFrequency - rate) / std::max(RateBar.maximum(), 1) + rate;
    Engine.ChannelSetAttribute(PlayStream.Handle(), Attribute::Frequency, static_cast<float>(St.PlayFrequency));
    if (!Engine.ChannelPlay(PlayStream.Handle())) {
        ShowAudioError("Error playing music!");
        St.Playing = false;
    }
}

void TForm1::StopPlayback() {
    if (St.DurationSeconds == 0.0) return;
    Engine.ChannelStop(PlayStream.Handle());
    St.Playing = false;
    St.PlayFrame = 0;
    DrawLevelMeter();
}

void TForm1::ShowAudioError(const QString& text) {
    // Read before the box opens: the timers keep querying the engine meanwhile.
    const int code = Engine.ErrorGetCode();
    ShowMessage(this, text + "\r\n" + "(Error code: " + QString::number(code) + ")");
}

void TForm1::VolumeBarChange() {
    St.Volume = VolumeBar.value();
    if (Engine.ChannelIsActive(PlayStream.Handle()) == 1) {
        Engine.ChannelSetAttribute(PlayStream.Handle(), Attribute::Volume, static_cast<float>(St.Volume) / 100.0f);
    }
}

void TForm1::RateBarChange() {
    St.RateStep = (MaxPlayFrequency - static_cast<double>(St.SampleRate)) / std::max(RateBar.maximum(), 1);
    St.PlayFrequency = RateBar.value() * St.RateStep + static_cast<double>(St.SampleRate);
    if (Engine.ChannelIsActive(PlayStream.Handle()) == 1) {
        Engine.ChannelSetAttribute(PlayStream.Handle(), Attribute::Frequency, static_cast<float>(St.PlayFrequency));
    }
}

void TForm1::SpdBtnPlayClick() {
    if (Busy()) return;
    const int p = St.SelectedPart == 0 ? 1 : St.SelectedPart;
    RateBar.setValue(0);  // its change event restores normal speed
    St.PlayingPart = p;
    StartPlayback(p, true);
}

void TForm1::SpdBtnStopClick() { StopPlayback(); }

void TForm1::pmenuPlayPartClick() {
    if (Busy()) return;
    St.PlayingPart = St.SelectedPart;
    StartPlayback(St.SelectedPart, true);
}

void TForm1::pmenuStopClick() { StopPlayback(); }

void TForm1::ListView1DblClick() {
    if (Busy()) return;
    const QList<QTreeWidgetItem*> selected = ListView1.selectedItems();
    const int row = selected.isEmpty() ? 0 : ListView1.indexOfTopLevelItem(selected.front()) + 1;
    St.PlayingPart = row;
    StartPlayback(row, true);
}

void TForm1::PlaybackTick() {
    const ViewGeometry& g = Geometry;
    if (Engine.ChannelIsActive(PlayStream.Handle()) == 1) {
        const uint64_t pos = Engine.ChannelGetPosition(PlayStream.Handle());
        if (pos != AudioEngine::LengthError) {
            St.PlayBytePos = static_cast<int64_t>(std::min<uint64_t>(pos, std::numeric_limits<int64_t>::max()));
        }
        const int64_t frameBytes = BytesPerFrame(St);
        if (frameBytes > 0) {
            // The peak table is read at PlayFrame, so it never goes past the file.
            const int64_t frame = RoundTiesEven(static_cast<double>(St.PlayBytePos) / static_cast<double>(frameBytes));
            St.PlayFrame = static_cast<uint32_t>(std::clamp<int64_t>(frame, 0, St.FrameCount));
        }
        ShowTimeLabels(Engine.ChannelBytes2Seconds(PlayStream.Handle(), static_cast<uint64_t>(St.PlayBytePos)));
        DrawLevelMeter();

        // The lines are children of the client area, so client coordinates place them.
        if (FormLine2 != nullptr) FormLine2->setGeometry(OverviewX(g, St.PlayFrame), g.RulerBottom - 13, 1, 12);
        if (FormLine1 != nullptr) {
            const int32_t cursorX = FrameX(St, g, St.PlayFrame);
            if (g.WaveAreaLeft < cursorX && cursorX < g.WaveAreaRight) {
                FormLine1->setGeometry(cursorX, g.WaveAreaTop, 1, g.WaveAreaBottom - g.WaveAreaTop);
            } else {
                FormLine1->HideLine();
            }
        }
    }

    if (const std::optional<int32_t> position = AutoScrollPosition(St, St.FrameCount, St.PlayFrame, g)) {
        St.ViewFirstFrame = AutoScrollFirstFrame(St, St.PlayFrame);
        const int before = ScrollBar.Position();
        ScrollBar.SetPosition(*position);  // its change handler aligns the view and redraws
        // In a very long file the jump may not move the bar; the view moved all the same.
        if (ScrollBar.Position() == before) DrawWaveform();
    }

    if (St.Playing && St.PartCount > 1) {
        const int64_t next = int64_t{St.PlayingPart} + 1;
        if (next >= 0 && next < MaxPartSlots &&
            int64_t{St.PlayFrame} >= St.PartFirstFrame[static_cast<size_t>(next)]) {
            Engine.ChannelStop(PlayStream.Handle());
            St.Playing = false;
            St.PlayFrame = 0;
        }
    }

    if (Engine.ChannelIsActive(PlayStream.Handle()) != 1) {
        for (CursorLine* line : {FormLine1, FormLine2}) {
            if (line != nullptr) line->HideLine();
        }
        if (St.Playing) {
            St.Playing = false;
            St.PlayFrame = 0;
        }
    }
}

}  // namespace sarvello
