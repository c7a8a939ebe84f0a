#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "UiFixture.h"
#include "ui/BitmapView.h"
#include "support/ScopedEnv.h"
#include "core/parts/PartTable.h"
#include "desk/Zoom.h"
#include "ui/CursorLine.h"
#include "ui/MainWindow.h"
#include "ui/TMyTrackBar.h"

namespace sarvello::testing {
namespace {

// Playback through the real engine on SDL's dummy driver, which plays in real
// time; the 33 ms timer runs while the tests wait.
class Playback : public UiTest {
protected:
    const PlaybackState& Playing() { return Form().Playback(); }
    const PlayPosition& Position() { return Form().Position(); }
    QAbstractButton& Button(const char* name) { return Control<QAbstractButton>(name); }
    TMyTrackBar& RateBar() { return Control<TMyTrackBar>("RateBar"); }
    TMyTrackBar& VolumeBar() { return Control<TMyTrackBar>("VolumeBar"); }
    QLabel& Status() { return Control<QLabel>("LabStatus"); }

    // The frame the engine has reached, also after a stop.
    int64_t EngineFrame() {
        return static_cast<int64_t>(Engine().ChannelGetPosition(Form().PlayStreamHandle())) / FrameBytes();
    }
    float EngineAttribute(Attribute a) {
        float value = -1.0f;
        EXPECT_TRUE(Engine().ChannelGetAttribute(Form().PlayStreamHandle(), a, value));
        return value;
    }
    static bool Hidden(const CursorLine* line) { return line->height() == 0 && line->x() == -1; }
    // Lets the 33 ms timer tick a few times.
    static void Ticks() { QTest::qWait(100); }

    // A click on the waveform at column x, and the wait until its release acts.
    void ClickWaveform(int x) {
        const ViewGeometry& g = Form().Geometry();
        QTest::mouseClick(&Client(), Qt::LeftButton, {}, {x, g.WaveAreaTop + 40});
        ASSERT_TRUE(WaitFor([this] { return !ReleaseTimer().isActive(); }, 2000));
    }
};

TEST_F(Playback, PlayStartsPartOneAtNormalSpeedAndTheCursorsFollow) {
    Button("SpdBtnPlay").click();  // no file: nothing happens
    EXPECT_FALSE(Playing().Playing);
    EXPECT_TRUE(messages.isEmpty());

    Open("sample.mp3");
    RateBar().setValue(30);
    Button("SpdBtnPlay").click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_TRUE(Playing().Playing);
    EXPECT_EQ(Playing().PlayingPart, 1);
    EXPECT_EQ(Position().StartBytePos, 0);
    EXPECT_EQ(RateBar().value(), 0);
    EXPECT_EQ(Position().PlayFrequency, 44100.0);
    EXPECT_EQ(EngineAttribute(Attribute::Frequency), 44100.0f);

    ASSERT_TRUE(WaitFor([this] { return Playing().PlayFrame >= 10; }, 3000));
    // The status tick follows.
    WaitFor([this] { return Status().text() == "Playing the file"; }, 1000);
    EXPECT_EQ(Status().text(), "Playing the file");

    // The lines stand where the last tick found the play position.
    const ViewGeometry& g = Form().Geometry();
    const CursorLine* line1 = &windows->FormLine1;
    const CursorLine* line2 = &windows->FormLine2;
    const int64_t cursorX =
        g.WaveAreaLeft + RoundTiesEven((double(Playing().PlayFrame) - editor.View.ViewFirstFrame) / FramesPerPixel(editor.View));
    EXPECT_EQ(line1->x(), cursorX);
    EXPECT_EQ(line1->y(), g.WaveAreaTop);
    EXPECT_EQ(line1->height(), g.WaveAreaBottom - g.WaveAreaTop);
    EXPECT_EQ(line2->x(), g.WaveAreaLeft + RoundTiesEven(Playing().PlayFrame * g.OverviewPixelsPerFrame));
    EXPECT_EQ(line2->y(), g.RulerBottom - 13);
    EXPECT_EQ(line2->height(), 12);
    EXPECT_NE(Control<QLabel>("LabTimeHms").text() + Control<QLabel>("LabTimeMs").text(), "0:00:00:000");

    // A play position outside the visible span hides the waveform cursor only.
    editor.View.ViewFirstFrame = static_cast<int32_t>(Playing().PlayFrame) + 50;
    Ticks();
    EXPECT_TRUE(Hidden(line1));
    EXPECT_FALSE(Hidden(line2));
    editor.View.ViewFirstFrame = 0;

    Button("SpdBtnStop").click();
    EXPECT_FALSE(Playing().Playing);
    EXPECT_EQ(Playing().PlayFrame, 0u);
    EXPECT_EQ(Engine().ChannelIsActive(Form().PlayStreamHandle()), 0);
    Ticks();
    EXPECT_TRUE(Hidden(line1));
    EXPECT_TRUE(Hidden(line2));
}

TEST_F(Playback, APartStopsAtTheNextPartAndTheLastPartRunsToTheEnd) {
    Open("sample.mp3");
    SetCuts({0, 100, 130, 350});
    RateBar().setValue(100);  // faster, to keep the test short; the list and menu keep the rate

    const QImage idleMeter = Control<BitmapView>("MeterView").Shown().copy();
    bool meterShowedBars = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { meterShowedBars = meterShowedBars || Control<BitmapView>("MeterView").Shown() != idleMeter; });
    watch.start(5);
    // A double click on the second row.
    QTreeWidget& list = Control<QTreeWidget>("ListView1");
    const QPoint row = list.visualRect(list.model()->index(1, 3)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(Playing().PlayingPart, 2);
    EXPECT_EQ(Position().StartBytePos, 100 * FrameBytes());
    ASSERT_TRUE(Playing().Playing) << messages.join("\n").toStdString();
    WaitFor([this] { return Status().text() == "Playing Part(2)"; }, 1000);
    EXPECT_EQ(Status().text(), "Playing Part(2)");

    ASSERT_TRUE(WaitFor([this] { return !Playing().Playing; }, 3000));
    EXPECT_EQ(Playing().PlayFrame, 0u);
    EXPECT_EQ(Engine().ChannelIsActive(Form().PlayStreamHandle()), 0);
    // The level meter clears as at Stop: its bars stay on no longer.
    EXPECT_TRUE(meterShowedBars);
    EXPECT_EQ(Control<BitmapView>("MeterView").Shown(), idleMeter);
    EXPECT_GE(EngineFrame(), 129);  // not before the part's end (rounding may say 129.5)
    EXPECT_LT(EngineFrame(), 200);  // and long before the file's end

    st.Parts.SelectedPart = 4;
    Control<QAction>("pmenuPlayPart").trigger();
    EXPECT_EQ(Playing().PlayingPart, 4);
    EXPECT_EQ(RateBar().value(), 100);
    EXPECT_EQ(Position().StartBytePos, 350 * FrameBytes());
    ASSERT_TRUE(WaitFor([this] { return !Playing().Playing; }, 3000));
    EXPECT_GE(EngineFrame(), static_cast<int64_t>(st.Stream.FrameCount) - 2);
    QTest::qWait(50);
    EXPECT_TRUE(Hidden(&windows->FormLine1));
    EXPECT_TRUE(Hidden(&windows->FormLine2));
}

TEST_F(Playback, VolumeAndRateReachTheEngineAlsoWhilePlaying) {
    Open("sample.mp3");
    VolumeBar().setValue(50);
    RateBar().setValue(50);
    EXPECT_EQ(st.Settings.Volume, 50);
    EXPECT_DOUBLE_EQ(Position().RateStep, 559.0);
    // A click on the waveform plays from there and keeps the rate.
    ClickWaveform(Form().Geometry().WaveAreaLeft + 100);
    ASSERT_TRUE(Playing().Playing) << messages.join("\n").toStdString();
    EXPECT_EQ(Position().PlayFrequency, 72050.0);
    EXPECT_EQ(EngineAttribute(Attribute::Frequency), 72050.0f);
    EXPECT_EQ(EngineAttribute(Attribute::Volume), 0.5f);

    RateBar().setValue(100);
    VolumeBar().setValue(20);
    EXPECT_EQ(Position().PlayFrequency, 100000.0);
    EXPECT_EQ(EngineAttribute(Attribute::Frequency), 100000.0f);
    EXPECT_EQ(EngineAttribute(Attribute::Volume), 0.2f);
    EXPECT_EQ(st.Settings.Volume, 20);

    // A file of another rate plays at its own speed with the bar at 0.
    Open("mpeg1_48k.mp3");
    Button("SpdBtnPlay").click();
    ASSERT_TRUE(Playing().Playing) << messages.join("\n").toStdString();
    EXPECT_EQ(Position().PlayFrequency, 48000.0);
    EXPECT_EQ(EngineAttribute(Attribute::Frequency), 48000.0f);
}

TEST_F(Playback, ViewJumpsWhenThePlayPositionNearsTheRightEdge) {
    // Three copies of the fixture end to end: long enough to play past the band
    // at one frame per column.
    QFile sample(DataFile("sample.mp3"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray bytes = sample.readAll();
    QFile longer(dir.filePath("three.mp3"));
    ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
    longer.write(bytes + bytes + bytes);
    longer.close();
    ASSERT_TRUE(Form().OpenFile(longer.fileName())) << messages.join("\n").toStdString();
    editor.View.ZoomLevel = 1;
    const ViewGeometry& g = Form().Geometry();
    const int32_t c = g.WaveAreaRight - g.WaveAreaLeft;
    PositionScrollBar& bar = Control<PositionScrollBar>("ScrollBar");
    struct Case {
        int32_t distance;
        bool jumps;
    };
    for (const Case k : {Case{c - 101, false}, Case{c - 100, true}, Case{c - 91, true}, Case{c - 90, false}}) {
        Button("SpdBtnStop").click();
        editor.View.ViewFirstFrame = 0;
        bar.SetPosition(0);
        // The play position is held at the frame clicked: the file counts as
        // ending there, and no position goes past the file's end.
        const int32_t n = k.distance;
        ASSERT_LT(n + 20, static_cast<int32_t>(st.Frames.FrameOffsets.size()));
        st.Stream.FrameCount = static_cast<uint32_t>(n);
        ClickWaveform(g.WaveAreaLeft + k.distance);
        ASSERT_TRUE(Playing().Playing) << messages.join("\n").toStdString();
        ASSERT_EQ(Position().ClickFrame, k.distance);
        if (k.jumps) {
            ASSERT_TRUE(WaitFor([&] { return bar.Position() != 0; }, 2000)) << k.distance;
            const int32_t first = static_cast<int32_t>(Playing().PlayFrame) - 32;
            EXPECT_EQ(first, k.distance - 32);
            EXPECT_EQ(bar.Position(), RoundTiesEven(10000.0 * first / n)) << k.distance;
            EXPECT_EQ(editor.View.ViewFirstFrame, ViewFirstFrameForPosition(editor.View, st.Stream.FrameCount, bar.Position())) << k.distance;
            EXPECT_NEAR(editor.View.ViewFirstFrame, first, 1) << k.distance;
        } else {
            Ticks();
            EXPECT_EQ(Playing().PlayFrame, static_cast<uint32_t>(k.distance));
            EXPECT_EQ(editor.View.ViewFirstFrame, 0) << k.distance;
            EXPECT_EQ(bar.Position(), 0) << k.distance;
        }
    }
    Button("SpdBtnStop").click();
}

TEST_F(Playback, ClearStopsPlaybackFromTheButtonAndTheMenu) {
    Open("sample.mp3");
    struct Case {
        const char* name;
        std::function<void()> clear;
    };
    const Case cases[] = {
        {"button", [&] { QTest::mouseClick(&Button("SpdBtnClear"), Qt::LeftButton); }},
        {"menu", [&] { Control<QAction>("pmenuClear").trigger(); }},
    };
    for (const Case& c : cases) {
        SetCuts({0, 100, 200});
        Button("SpdBtnPlay").click();
        ASSERT_TRUE(Playing().Playing) << messages.join("\n").toStdString();
        ASSERT_TRUE(WaitFor([this] { return Playing().PlayFrame >= 5; }, 3000));
        c.clear();
        EXPECT_FALSE(Playing().Playing) << c.name;
        EXPECT_EQ(Engine().ChannelIsActive(Form().PlayStreamHandle()), 0) << c.name;
        EXPECT_EQ(st.Parts.PartCount, 1) << c.name;
        // The engine stays stopped: the position no longer moves.
        const int64_t stoppedAt = EngineFrame();
        QTest::qWait(100);
        EXPECT_EQ(EngineFrame(), stoppedAt) << c.name;
    }
}

TEST_F(Playback, WithoutASoundDevicePlayReportsTheEngineError) {
    // Set before the engine opens a device: only the first play does that.
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    Open("sample.mp3");
    Button("SpdBtnPlay").click();
    const QString expected =
        QString("Error playing music!\r\n(Error code: %1)").arg(static_cast<int>(AudioError::NoDevice));
    EXPECT_EQ(messages, QStringList{expected});
    EXPECT_FALSE(Playing().Playing);
    // The rest keeps working: stopping, and the tick.
    Button("SpdBtnStop").click();
    Ticks();
    EXPECT_FALSE(Playing().Playing);
}

}  // namespace
}  // namespace sarvello::testing
