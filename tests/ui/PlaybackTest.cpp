#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "UiFixture.h"
#include "audio/ScopedEnv.h"
#include "core/PartTable.h"
#include "core/Zoom.h"
#include "ui/CursorLine.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

// Playback through the real engine on SDL's dummy driver, which plays in real
// time; the 33 ms timer runs while the tests wait.
class Playback : public UiTest {
protected:
    // The frame the engine has reached, also after a stop.
    int64_t EngineFrame() {
        return static_cast<int64_t>(Form().Engine.ChannelGetPosition(Form().PlayStream.Handle())) / FrameBytes();
    }
    float EngineAttribute(Attribute a) {
        float value = -1.0f;
        EXPECT_TRUE(Form().Engine.ChannelGetAttribute(Form().PlayStream.Handle(), a, value));
        return value;
    }
    static bool Hidden(const CursorLine* line) { return line->height() == 0 && line->x() == -1; }
};

TEST_F(Playback, PlayStartsPartOneAtNormalSpeedAndTheCursorsFollow) {
    TForm1& f = Form();
    f.SpdBtnPlay.click();  // no file: nothing happens
    EXPECT_FALSE(st.Playing);
    EXPECT_TRUE(messages.isEmpty());

    Open("sample.mp3");
    f.RateBar.setValue(30);
    f.SpdBtnPlay.click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_TRUE(st.Playing);
    EXPECT_EQ(st.PlayingPart, 1);
    EXPECT_EQ(st.StartBytePos, 0);
    EXPECT_EQ(f.RateBar.value(), 0);
    EXPECT_EQ(st.PlayFrequency, 44100.0);
    EXPECT_EQ(EngineAttribute(Attribute::Frequency), 44100.0f);

    ASSERT_TRUE(WaitFor([this] { return st.PlayFrame >= 10; }, 3000));
    f.TimerStatusTimer();
    EXPECT_EQ(f.LabStatus.text(), "Playing the file");

    f.PlaybackTick();
    const ViewGeometry& g = f.Geometry;
    const int64_t cursorX =
        g.WaveAreaLeft + RoundTiesEven((double(st.PlayFrame) - st.ViewFirstFrame) / FramesPerPixel(st));
    EXPECT_EQ(f.FormLine1->x(), cursorX);
    EXPECT_EQ(f.FormLine1->y(), g.WaveAreaTop);
    EXPECT_EQ(f.FormLine1->height(), g.WaveAreaBottom - g.WaveAreaTop);
    EXPECT_EQ(f.FormLine2->x(), g.WaveAreaLeft + RoundTiesEven(st.PlayFrame * g.OverviewPixelsPerFrame));
    EXPECT_EQ(f.FormLine2->y(), g.RulerBottom - 13);
    EXPECT_EQ(f.FormLine2->height(), 12);
    EXPECT_NE(f.LabTimeHms.text() + f.LabTimeMs.text(), "0:00:00:000");

    // A play position outside the visible span hides the waveform cursor only.
    st.ViewFirstFrame = static_cast<int32_t>(st.PlayFrame) + 50;
    f.PlaybackTick();
    EXPECT_TRUE(Hidden(f.FormLine1));
    EXPECT_FALSE(Hidden(f.FormLine2));
    st.ViewFirstFrame = 0;

    f.SpdBtnStop.click();
    EXPECT_FALSE(st.Playing);
    EXPECT_EQ(st.PlayFrame, 0u);
    EXPECT_EQ(f.Engine.ChannelIsActive(f.PlayStream.Handle()), 0);
    f.PlaybackTick();
    EXPECT_TRUE(Hidden(f.FormLine1));
    EXPECT_TRUE(Hidden(f.FormLine2));
}

TEST_F(Playback, APartStopsAtTheNextPartAndTheLastPartRunsToTheEnd) {
    TForm1& f = Form();
    Open("sample.mp3");
    SetCuts({0, 100, 130, 350});
    f.RateBar.setValue(100);  // faster, to keep the test short; the list and menu keep the rate

    f.ListView1.setCurrentItem(f.ListView1.topLevelItem(1));
    f.ListView1DblClick();
    EXPECT_EQ(st.PlayingPart, 2);
    EXPECT_EQ(st.StartBytePos, 100 * FrameBytes());
    ASSERT_TRUE(st.Playing) << messages.join("\n").toStdString();
    f.TimerStatusTimer();
    EXPECT_EQ(f.LabStatus.text(), "Playing Part(2)");

    ASSERT_TRUE(WaitFor([this] { return !st.Playing; }, 3000));
    EXPECT_EQ(st.PlayFrame, 0u);
    EXPECT_EQ(f.Engine.ChannelIsActive(f.PlayStream.Handle()), 0);
    EXPECT_GE(EngineFrame(), 129);  // not before the part's end (rounding may say 129.5)
    EXPECT_LT(EngineFrame(), 200);  // and long before the file's end

    st.SelectedPart = 4;
    f.pmenuPlayPartClick();
    EXPECT_EQ(st.PlayingPart, 4);
    EXPECT_EQ(f.RateBar.value(), 100);
    EXPECT_EQ(st.StartBytePos, 350 * FrameBytes());
    ASSERT_TRUE(WaitFor([this] { return !st.Playing; }, 3000));
    EXPECT_GE(EngineFrame(), static_cast<int64_t>(st.FrameCount) - 2);
    QTest::qWait(50);
    EXPECT_TRUE(Hidden(f.FormLine1));
    EXPECT_TRUE(Hidden(f.FormLine2));
}

TEST_F(Playback, VolumeAndRateReachTheEngineAlsoWhilePlaying) {
    TForm1& f = Form();
    Open("sample.mp3");
    f.VolumeBar.setValue(50);
    f.RateBar.setValue(50);
    EXPECT_EQ(st.Volume, 50);
    EXPECT_DOUBLE_EQ(st.RateStep, 559.0);
    st.PlayingPart = 1;
    f.StartPlayback(1, true);
    ASSERT_TRUE(st.Playing) << messages.join("\n").toStdString();
    EXPECT_EQ(st.PlayFrequency, 72050.0);
    EXPECT_EQ(EngineAttribute(Attribute::Frequency), 72050.0f);
    EXPECT_EQ(EngineAttribute(Attribute::Volume), 0.5f);

    f.RateBar.setValue(100);
    f.VolumeBar.setValue(20);
    EXPECT_EQ(st.PlayFrequency, 100000.0);
    EXPECT_EQ(EngineAttribute(Attribute::Frequency), 100000.0f);
    EXPECT_EQ(EngineAttribute(Attribute::Volume), 0.2f);
    EXPECT_EQ(st.Volume, 20);

    // A file of another rate plays at its own speed with the bar at 0.
    Open("mpeg1_48k.mp3");
    f.SpdBtnPlay.click();
    ASSERT_TRUE(st.Playing) << messages.join("\n").toStdString();
    EXPECT_EQ(st.PlayFrequency, 48000.0);
    EXPECT_EQ(EngineAttribute(Attribute::Frequency), 48000.0f);
}

TEST_F(Playback, ViewJumpsWhenThePlayPositionNearsTheRightEdge) {
    TForm1& f = Form();
    Open("sample.mp3");
    // A longer file than the fixture, so that the band lies inside it at one
    // frame per column; the peak table is shorter and is read with bounds checks.
    st.FrameCount = 4000;
    st.ZoomLevel = 1;
    const int32_t c = f.Geometry.WaveAreaRight - f.Geometry.WaveAreaLeft;
    struct Case {
        int32_t distance;
        bool jumps;
    };
    for (const Case k : {Case{c - 101, false}, Case{c - 100, true}, Case{c - 91, true}, Case{c - 90, false}}) {
        st.ViewFirstFrame = 1000;
        f.ScrollBar.SetPosition(2500);  // 1000 of 4000 frames
        ASSERT_EQ(st.ViewFirstFrame, 1000);
        st.PlayFrame = static_cast<uint32_t>(1000 + k.distance);
        f.PlaybackTick();
        if (k.jumps) {
            const int32_t first = static_cast<int32_t>(st.PlayFrame) - 32;
            EXPECT_EQ(f.ScrollBar.Position(), RoundTiesEven(10000.0 * first / 4000)) << k.distance;
            EXPECT_EQ(st.ViewFirstFrame, ViewFirstFrameForPosition(st, st.FrameCount, f.ScrollBar.Position())) << k.distance;
            EXPECT_NEAR(st.ViewFirstFrame, first, 1) << k.distance;
        } else {
            EXPECT_EQ(st.ViewFirstFrame, 1000) << k.distance;
            EXPECT_EQ(f.ScrollBar.Position(), 2500) << k.distance;
        }
    }
}

TEST_F(Playback, ClearStopsPlaybackFromTheButtonAndTheMenu) {
    TForm1& f = Form();
    Open("sample.mp3");
    struct Case {
        const char* name;
        std::function<void()> clear;
    };
    const Case cases[] = {
        {"button", [&] { QTest::mouseClick(&f.SpdBtnClear, Qt::LeftButton); }},
        {"menu", [&] { f.pmenuClear.trigger(); }},
    };
    for (const Case& c : cases) {
        SetCuts({0, 100, 200});
        f.SpdBtnPlay.click();
        ASSERT_TRUE(st.Playing) << messages.join("\n").toStdString();
        ASSERT_TRUE(WaitFor([this] { return st.PlayFrame >= 5; }, 3000));
        c.clear();
        EXPECT_FALSE(st.Playing) << c.name;
        EXPECT_EQ(f.Engine.ChannelIsActive(f.PlayStream.Handle()), 0) << c.name;
        EXPECT_EQ(st.PartCount, 1) << c.name;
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
    Form().SpdBtnPlay.click();
    const QString expected =
        QString("Error playing music!\r\n(Error code: %1)").arg(static_cast<int>(AudioError::NoDevice));
    EXPECT_EQ(messages, QStringList{expected});
    EXPECT_FALSE(st.Playing);
    // The rest keeps working: stopping, and the tick.
    Form().StopPlayback();
    Form().PlaybackTick();
    EXPECT_FALSE(st.Playing);
}

}  // namespace
}  // namespace sarvello::testing
