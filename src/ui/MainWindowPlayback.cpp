// Playback of the open file: starting and stopping, volume and rate, and the
// 33 ms tick that follows the play position with the cursor lines, the level
// meter and the time display, scrolls the view along and ends a part.

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

#include "desk/CutLineHits.h"
#include "desk/Zoom.h"
#include "ui/CursorLine.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

namespace sarvello {

namespace {

constexpr double MaxPlayFrequency = 100000.0;  // Hz at the rate bar's right end

}  // namespace

void TForm1::ConnectPlaybackHandlers() {
    connect(&pmenuPlayPart, &QAction::triggered, this, &TForm1::pmenuPlayPartClick);
    connect(&pmenuStop, &QAction::triggered, this, &TForm1::pmenuStopClick);
    connect(&transport_.SpdBtnPlay, &QToolButton::clicked, this, &TForm1::SpdBtnPlayClick);
    connect(&transport_.SpdBtnStop, &QToolButton::clicked, this, &TForm1::SpdBtnStopClick);
    connect(&transport_.VolumeBar, &QSlider::valueChanged, this, &TForm1::VolumeBarChange);
    connect(&transport_.RateBar, &QSlider::valueChanged, this, &TForm1::RateBarChange);
    connect(&partList_.ListView1, &QAbstractItemView::doubleClicked, this, &TForm1::ListView1DblClick);
}

void TForm1::StartPlayback(int part, bool fromPartStart) {
    // Refused while a file is being opened: the stream is being replaced.
    if (Busy()) return;
    if (St.Stream.DurationSeconds == 0.0) return;
    int64_t startFrame = Ed.Position.ClickFrame;
    if (fromPartStart) {
        if (part < 0 || part >= MaxPartSlots) return;
        startFrame = St.Parts.First(part);
    }
    Ed.Position.StartBytePos = startFrame * St.Stream.BytesPerFrame();
    Ed.Playback.PlayFrame = static_cast<uint32_t>(std::max<int64_t>(startFrame, 0));

    QCoreApplication::processEvents();
    // A failed open in between leaves nothing to play.
    if (St.Stream.DurationSeconds == 0.0) return;

    Ed.Playback.Playing = true;
    if (Ed.Position.StartBytePos >= 0) {
        Engine.ChannelSetPosition(PlayStream.Handle(), static_cast<uint64_t>(Ed.Position.StartBytePos));
    }
    Engine.ChannelSetAttribute(PlayStream.Handle(), Attribute::Volume, static_cast<float>(St.Settings.Volume) / 100.0f);
    const double rate = static_cast<double>(St.Stream.SampleRate);
    const TMyTrackBar& rateBar = transport_.RateBar;
    Ed.Position.PlayFrequency = rateBar.value() * (MaxPlayFrequency - rate) / std::max(rateBar.maximum(), 1) + rate;
    Engine.ChannelSetAttribute(PlayStream.Handle(), Attribute::Frequency, static_cast<float>(Ed.Position.PlayFrequency));
    if (!Engine.ChannelPlay(PlayStream.Handle())) {
        ShowAudioError("Error playing music!");
        Ed.Playback.Playing = false;
    }
}

void TForm1::StopPlayback() {
    if (St.Stream.DurationSeconds == 0.0) return;
    Engine.ChannelStop(PlayStream.Handle());
    Ed.Playback.Playing = false;
    Ed.Playback.PlayFrame = 0;
    DrawLevelMeter();
}

void TForm1::ShowAudioError(const QString& text) {
    // Read before the box opens: the timers keep querying the engine meanwhile.
    const int code = Engine.ErrorGetCode();
    ShowMessage(this, text + "\r\n" + "(Error code: " + QString::number(code) + ")");
}

void TForm1::VolumeBarChange() {
    St.Settings.Volume = transport_.VolumeBar.value();
    if (Engine.ChannelIsActive(PlayStream.Handle()) == 1) {
        Engine.ChannelSetAttribute(PlayStream.Handle(), Attribute::Volume, static_cast<float>(St.Settings.Volume) / 100.0f);
    }
}

void TForm1::RateBarChange() {
    const TMyTrackBar& rateBar = transport_.RateBar;
    Ed.Position.RateStep = (MaxPlayFrequency - static_cast<double>(St.Stream.SampleRate)) / std::max(rateBar.maximum(), 1);
    Ed.Position.PlayFrequency = rateBar.value() * Ed.Position.RateStep + static_cast<double>(St.Stream.SampleRate);
    if (Engine.ChannelIsActive(PlayStream.Handle()) == 1) {
        Engine.ChannelSetAttribute(PlayStream.Handle(), Attribute::Frequency,
                                   static_cast<float>(Ed.Position.PlayFrequency));
    }
}

void TForm1::SpdBtnPlayClick() {
    const int p = St.Parts.SelectedPart == 0 ? 1 : St.Parts.SelectedPart;
    transport_.RateBar.setValue(0);  // its change event restores normal speed
    Ed.Playback.PlayingPart = p;
    StartPlayback(p, true);
}

void TForm1::SpdBtnStopClick() { StopPlayback(); }

void TForm1::pmenuPlayPartClick() {
    Ed.Playback.PlayingPart = St.Parts.SelectedPart;
    StartPlayback(St.Parts.SelectedPart, true);
}

void TForm1::pmenuStopClick() { StopPlayback(); }

void TForm1::ListView1DblClick() {
    const int row = partList_.SelectedRow();
    Ed.Playback.PlayingPart = row;
    StartPlayback(row, true);
}

void TForm1::PlaybackTick() {
    const ViewGeometry& g = geometry_;
    if (Engine.ChannelIsActive(PlayStream.Handle()) == 1) {
        const uint64_t pos = Engine.ChannelGetPosition(PlayStream.Handle());
        if (pos != AudioEngine::LengthError) {
            Ed.Position.PlayBytePos = static_cast<int64_t>(std::min<uint64_t>(pos, std::numeric_limits<int64_t>::max()));
        }
        const int64_t frameBytes = St.Stream.BytesPerFrame();
        if (frameBytes > 0) {
            // The peak table is read at PlayFrame, so it never goes past the file.
            const int64_t frame =
                RoundTiesEven(static_cast<double>(Ed.Position.PlayBytePos) / static_cast<double>(frameBytes));
            Ed.Playback.PlayFrame = static_cast<uint32_t>(std::clamp<int64_t>(frame, 0, St.Stream.FrameCount));
        }
        ShowTimeLabels(Engine.ChannelBytes2Seconds(PlayStream.Handle(), static_cast<uint64_t>(Ed.Position.PlayBytePos)));
        DrawLevelMeter();

        // The lines are children of the client area, so client coordinates place them.
        if (FormLine2 != nullptr) FormLine2->setGeometry(OverviewX(g, Ed.Playback.PlayFrame), g.RulerBottom - 13, 1, 12);
        if (FormLine1 != nullptr) {
            const int32_t cursorX = FrameX(Ed.View, g, Ed.Playback.PlayFrame);
            if (g.WaveAreaLeft < cursorX && cursorX < g.WaveAreaRight) {
                FormLine1->setGeometry(cursorX, g.WaveAreaTop, 1, g.WaveAreaBottom - g.WaveAreaTop);
            } else {
                FormLine1->HideLine();
            }
        }
    }

    if (const std::optional<int32_t> position = AutoScrollPosition(Ed.View, St.Stream.FrameCount, Ed.Playback.PlayFrame, g)) {
        Ed.View.ViewFirstFrame = AutoScrollFirstFrame(Ed.View, Ed.Playback.PlayFrame);
        const int before = ScrollBar.Position();
        ScrollBar.SetPosition(*position);  // its change handler aligns the view and redraws
        // In a very long file the jump may not move the bar; the view moved all the same.
        if (ScrollBar.Position() == before) DrawWaveform();
    }

    if (Ed.Playback.Playing && St.Parts.PartCount > 1) {
        const int64_t next = int64_t{Ed.Playback.PlayingPart} + 1;
        if (next >= 0 && next < MaxPartSlots &&
            int64_t{Ed.Playback.PlayFrame} >= St.Parts.First(static_cast<int>(next))) {
            Engine.ChannelStop(PlayStream.Handle());
            Ed.Playback.Playing = false;
            Ed.Playback.PlayFrame = 0;
            // The meter clears as at Stop rather than keeping the part's last bars.
            DrawLevelMeter();
        }
    }

    if (Engine.ChannelIsActive(PlayStream.Handle()) != 1) {
        for (CursorLine* line : {FormLine1, FormLine2}) {
            if (line != nullptr) line->HideLine();
        }
        if (Ed.Playback.Playing) {
            Ed.Playback.Playing = false;
            Ed.Playback.PlayFrame = 0;
            DrawLevelMeter();
        }
    }
}

}  // namespace sarvello
