#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <initializer_list>

#include "UiFixture.h"
#include "core/PartTable.h"
#include "core/TimeText.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

// Mouse gestures on the real main window over sample.mp3, shown at one frame
// per column from frame 0, so that frame f lies at column WaveAreaLeft + f.
class MouseEditing : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
        st.ZoomLevel = 1;
        st.ViewFirstFrame = 0;
        ASSERT_GT(st.FrameCount, 300u);
        ASSERT_GT(G().WaveAreaRight - G().WaveAreaLeft, 400);
    }

    const ViewGeometry& G() { return Form().Geometry; }
    int X(int frame) { return G().WaveAreaLeft + frame; }
    int PlainRow() { return G().WaveAreaTop + 40; }  // inside the grab band's rows, away from the boxes
    int TickRow() { return G().WaveAreaTop + G().WaveMidY; }

    std::vector<int32_t> Cuts() const {
        return {st.CutFrames.begin() + 1, st.CutFrames.begin() + 1 + st.PartCount};
    }

    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(&Form().Client, b, {}, {x, y}); }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(&Form().Client, b, {}, {x, y});
    }
    void Move(int x, int y) { QTest::mouseMove(&Form().Client, {x, y}); }
    // What the platform delivers for a double click: press, release, double
    // click (standing for the second press), release.
    void DoubleClick(int x, int y) {
        Press(x, y);
        Release(x, y);
        QTest::mouseDClick(&Form().Client, Qt::LeftButton, {}, {x, y});
        Release(x, y);
    }

    // Lets the pending release act.
    bool WaitForRelease() {
        return WaitFor([this] { return !Form().ReleaseTimer.isActive(); }, 2000);
    }
};

TEST_F(MouseEditing, ClickPlaysFromTheClickedFrameAfterTheWait) {
    SetCuts({0, 100, 200});
    struct Case {
        int frame;
        int part;  // the last six frames of a part belong to none
    };
    for (const Case c : {Case{150, 2}, Case{196, 0}}) {
        Form().StopPlayback();
        Press(X(c.frame), PlainRow());
        Release(X(c.frame), PlainRow());
        EXPECT_EQ(st.ClickFrame, c.frame);
        EXPECT_FALSE(st.Playing) << "a release waits before it acts";
        EXPECT_TRUE(Form().ReleaseTimer.isActive());
        ASSERT_TRUE(WaitForRelease());
        EXPECT_EQ(st.PlayingPart, c.part) << c.frame;
        EXPECT_EQ(st.StartBytePos, c.frame * FrameBytes()) << c.frame;
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    }
    // Playing from part 0 ends at the first tick: part 1 begins at frame 0.
    EXPECT_TRUE(WaitFor([this] { return !st.Playing; }, 2000));
    EXPECT_EQ(st.PlayFrame, 0u);
}

TEST_F(MouseEditing, PlayButtonPlaysItsPartFromItsFirstFrame) {
    SetCuts({0, 100, 200});
    const int y = G().WaveAreaBottom - 5;
    Press(X(200) + 4, y);
    Release(X(200) + 4, y);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_TRUE(st.Playing);
    EXPECT_EQ(st.PlayingPart, 3);
    EXPECT_EQ(st.StartBytePos, 200 * FrameBytes());
}

TEST_F(MouseEditing, DoubleClickAddsACutLineAtTheFirstPressAndPlaysOnce) {
    DoubleClick(X(150), PlainRow());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    EXPECT_EQ(st.PartUsed[2], 1);
    EXPECT_EQ(Form().ListView1.topLevelItemCount(), 2);
    // The second press lay on the new line: it armed a drag, which its release ended.
    EXPECT_FALSE(st.Dragging);
    EXPECT_EQ(st.DragCut, 2);
    EXPECT_FALSE(st.DoubleClicked);
    EXPECT_EQ(st.MouseDownX, X(150));  // the second press, after the double click cleared them
    EXPECT_FALSE(st.Playing);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_TRUE(st.Playing);
    EXPECT_EQ(st.PlayingPart, 2);
    EXPECT_EQ(st.StartBytePos, 150 * FrameBytes());
}

TEST_F(MouseEditing, DoubleClickHeldIntoADragPlaysNothingBeforeTheRelease) {
    Press(X(150), PlainRow());
    Release(X(150), PlainRow());
    QTest::mouseDClick(&Form().Client, Qt::LeftButton, {}, {X(150), PlainRow()});
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    // The first release's action was dropped by the double click.
    EXPECT_FALSE(Form().ReleaseTimer.isActive());
    QTest::qWait(400);
    EXPECT_FALSE(st.Playing);
    Move(X(180), PlainRow());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 180}));
    Release(X(180), PlainRow());
    ASSERT_TRUE(WaitForRelease());
    EXPECT_TRUE(st.Playing);
    EXPECT_EQ(st.StartBytePos, 180 * FrameBytes());
}

TEST_F(MouseEditing, DoubleClickOnTheDeleteRowsRemovesTheNewLineAtOnce) {
    DoubleClick(X(150), G().WaveAreaTop + 5);
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0}));
    EXPECT_EQ(st.ClickHandled, 1);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_FALSE(st.Playing);
}

TEST_F(MouseEditing, DraggedSlotIsSortedAgainAfterEveryMove) {
    SetCuts({0, 100, 200});
    Press(X(100), PlainRow());
    EXPECT_TRUE(st.Dragging);
    EXPECT_EQ(st.DragCut, 2);
    for (int f : {210, 220, 230}) Move(X(f), PlainRow());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 220, 230}));
    // The list waits for the release.
    EXPECT_EQ(Form().ListView1.topLevelItem(1)->text(2),
              QString::fromStdString(TimeToText(true, 100 * st.FrameDuration)));
    // No line goes past FrameCount - 10.
    const int beyond = static_cast<int>(st.FrameCount) + 20;
    ASSERT_LT(X(beyond), G().WaveAreaRight);
    Move(X(beyond), PlainRow());
    const int32_t limit = static_cast<int32_t>(st.FrameCount) - 10;
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 230, limit}));
    EXPECT_EQ(st.PartFirstFrame[3], limit);
    EXPECT_EQ(st.PartLastFrame[3], static_cast<int32_t>(st.FrameCount) - 1);

    Release(X(beyond), PlainRow());
    EXPECT_FALSE(st.Dragging);
    EXPECT_EQ(st.ClickFrame, static_cast<int32_t>(st.FrameCount));  // clamped to the file's length
    ASSERT_EQ(Form().ListView1.topLevelItemCount(), 3);
    const QString begin = QString::fromStdString(TimeToText(true, 230 * st.FrameDuration));
    EXPECT_EQ(Form().ListView1.topLevelItem(1)->text(2), begin);
}

TEST_F(MouseEditing, DeleteBoxRemovesTheLineAndStopsPlayback) {
    struct Case {
        int row;
        bool drags;  // the row shared with the grab band also arms a drag
    };
    for (const Case c : {Case{5, false}, Case{11, true}}) {
        SetCuts({0, 100, 200});
        st.Dragging = false;
        st.PlayingPart = 1;
        Form().StartPlayback(1, true);
        ASSERT_TRUE(st.Playing) << messages.join("\n").toStdString();
        Press(X(100) + 2, G().WaveAreaTop + c.row);
        EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 200})) << c.row;
        EXPECT_EQ(Form().ListView1.topLevelItemCount(), 2) << c.row;
        EXPECT_EQ(st.ClickHandled, 1);
        EXPECT_FALSE(st.Playing);
        EXPECT_EQ(st.Dragging, c.drags) << c.row;
        Release(X(100) + 2, G().WaveAreaTop + c.row);
        ASSERT_TRUE(WaitForRelease());
        EXPECT_FALSE(st.Playing) << "a handled press starts no playback";
    }
}

TEST_F(MouseEditing, TheNextFileStartsItsOnePartAtFrameZero) {
    // Cut line 1 deleted with its delete box: the file now starts at cut line 2.
    SetCuts({0, 100, 200});
    Press(X(0) + 2, G().WaveAreaTop + 5);
    Release(X(0) + 2, G().WaveAreaTop + 5);
    ASSERT_TRUE(WaitForRelease());
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{100, 200}));

    ASSERT_NO_FATAL_FAILURE(Open("mono.mp3"));
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0}));
    EXPECT_EQ(st.PartFirstFrame[1], 0);
    EXPECT_EQ(st.PartLastFrame[1], static_cast<int32_t>(st.FrameCount) - 1);
}

TEST_F(MouseEditing, TickBoxTogglesOnceForAClickAndForADoubleClick) {
    // The first cut line counts even with a single part, where nothing is drawn.
    Press(X(1), TickRow());
    EXPECT_EQ(st.PartUsed[1], 0);
    Release(X(1), TickRow());
    ASSERT_TRUE(WaitForRelease());
    EXPECT_FALSE(st.Playing);

    SetCuts({0, 100, 200});
    Press(X(100) + 3, TickRow());
    Release(X(100) + 3, TickRow());
    EXPECT_EQ(st.PartUsed[2], 0);
    EXPECT_EQ(Form().ListView1.topLevelItem(1)->checkState(0), Qt::Unchecked);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_FALSE(st.Playing);

    // A double click: its first press ticks part 2 again, it adds a line at
    // the pointer just right of the ticked one, and its second press toggles
    // neither box; then playback starts as after any double click.
    DoubleClick(X(100) + 3, TickRow());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 100, 103, 200}));
    EXPECT_EQ(st.PartUsed[2], 1);
    EXPECT_EQ(st.PartUsed[3], 1);
    EXPECT_EQ(st.PartUsed[4], 1);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_TRUE(st.Playing);
    EXPECT_EQ(st.PlayingPart, 3);
}

TEST_F(MouseEditing, OverviewStripSelectsAPartAndItsDoubleClickPlaysIt) {
    SetCuts({0, 100, 200});
    const int x = G().WaveAreaLeft + static_cast<int>(150 * G().OverviewPixelsPerFrame);
    const int y = G().RulerBottom - 8;
    Press(x, y);
    EXPECT_EQ(st.SelectedPart, 2);
    ASSERT_NE(Form().ListView1.currentItem(), nullptr);
    EXPECT_EQ(Form().ListView1.indexOfTopLevelItem(Form().ListView1.currentItem()), 1);
    Release(x, y);
    QTest::mouseDClick(&Form().Client, Qt::LeftButton, {}, {x, y});
    EXPECT_TRUE(st.Playing);
    EXPECT_EQ(st.PlayingPart, 2);
    EXPECT_EQ(st.StartBytePos, 100 * FrameBytes());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 100, 200}));  // no cut line from the strip
    Release(x, y);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_EQ(st.StartBytePos, 100 * FrameBytes());  // the release outside the waveform plays nothing
}

TEST_F(MouseEditing, StrayClicksOnControlsLeaveAPendingClickAlone) {
    SetCuts({0, 100, 200});
    TForm1& f = Form();
    // Spots on controls that handle no mouse themselves: what they leave
    // unhandled travels up to the client area.
    const QPoint emptyPanelSpot(f.PanelLeft.width() - 6, 6);
    ASSERT_EQ(f.PanelLeft.childAt(emptyPanelSpot), nullptr);
    struct Case {
        QWidget* target;
        QPoint at;
        bool doubleClick;
    };
    const Case cases[] = {
        {&f.LabVolume, f.LabVolume.rect().center(), false},
        {&f.LabVolume, f.LabVolume.rect().center(), true},
        {&f.PanelLeft, emptyPanelSpot, false},
        {&f.PanelLeft, emptyPanelSpot, true},
        {&f.StBarPanel1, {10, 9}, false},
        {&f.StBar, {2, 2}, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.target->objectName().toStdString() + (c.doubleClick ? " double" : " single");
        f.StopPlayback();
        Press(X(150), PlainRow());
        Release(X(150), PlainRow());
        ASSERT_TRUE(f.ReleaseTimer.isActive());
        if (c.doubleClick) {
            QTest::mouseDClick(c.target, Qt::LeftButton, {}, c.at);
        } else {
            QTest::mousePress(c.target, Qt::LeftButton, {}, c.at);
        }
        QTest::mouseRelease(c.target, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(st.MouseDownX, X(150)) << name;
        ASSERT_TRUE(WaitForRelease());
        EXPECT_TRUE(st.Playing) << name;
        EXPECT_EQ(st.PlayingPart, 2) << name;
        EXPECT_EQ(st.StartBytePos, 150 * FrameBytes()) << name;
        EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 100, 200})) << name;
    }

    // A drag begun on the waveform still ends where the pointer is let go,
    // even over a control: the client area holds the mouse meanwhile.
    Press(X(100), PlainRow());
    ASSERT_TRUE(st.Dragging);
    Move(X(120), PlainRow());
    const QPoint overLabel = f.LabVolume.mapTo(&f.Client, f.LabVolume.rect().center());
    Release(overLabel.x(), overLabel.y());
    EXPECT_FALSE(st.Dragging);
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 120, 200}));
}

TEST_F(MouseEditing, RightClickOpensThePartMenuAsItStandsNow) {
    TForm1& f = Form();
    SetCuts({0, 100, 200});
    st.SelectedPart = 2;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Through the window, as the platform delivers it: the press raises the
    // context menu event.
    const QPoint at = f.Client.mapTo(&f, QPoint(X(150), PlainRow()));
    QTest::mouseClick(f.windowHandle(), Qt::RightButton, {}, at);
    ASSERT_TRUE(WaitFor([&] { return f.PMenu.isVisible(); }, 2000));
    EXPECT_EQ(f.pmenuPlayPart.text(), "Play Part(2)");
    EXPECT_TRUE(f.pmenuPlayPart.isEnabled());
    EXPECT_TRUE(f.pmenuClear.isEnabled());
    EXPECT_FALSE(f.pmenuStop.isEnabled());

    QTest::mouseClick(&f.PMenu, Qt::LeftButton, {}, f.PMenu.actionGeometry(&f.pmenuPlayPart).center());
    ASSERT_TRUE(WaitFor([&] { return !f.PMenu.isVisible(); }, 2000));
    EXPECT_TRUE(st.Playing) << messages.join("\n").toStdString();
    EXPECT_EQ(st.PlayingPart, 2);
    EXPECT_EQ(st.StartBytePos, 100 * FrameBytes());

    // Opened again while playing, it offers Stop, which stops.
    QTest::mouseClick(f.windowHandle(), Qt::RightButton, {}, at);
    ASSERT_TRUE(WaitFor([&] { return f.PMenu.isVisible(); }, 2000));
    EXPECT_TRUE(f.pmenuStop.isEnabled());
    QTest::mouseClick(&f.PMenu, Qt::LeftButton, {}, f.PMenu.actionGeometry(&f.pmenuStop).center());
    EXPECT_FALSE(st.Playing);
}

TEST_F(MouseEditing, ResizeCursorShowsOverLinesFromTheSecondOn) {
    SetCuts({0, 100, 200});
    Form().FormMouseMove(Qt::NoButton, {}, X(100) + 3, PlainRow());
    EXPECT_EQ(Form().Client.cursor().shape(), Qt::SizeHorCursor);
    Form().FormMouseMove(Qt::NoButton, {}, X(100) + 4, PlainRow());
    EXPECT_EQ(Form().Client.cursor().shape(), Qt::ArrowCursor);
    Form().FormMouseMove(Qt::NoButton, {}, X(0) + 1, PlainRow());
    EXPECT_EQ(Form().Client.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MouseEditing, AdditionBeyondTheLastPossiblePartIsRefusedWithAMessage) {
    st.PartCount = MaxParts;
    for (int i = 1; i <= MaxParts; ++i) {
        st.CutFrames[static_cast<size_t>(i)] = i / 10;
        st.PartUsed[static_cast<size_t>(i)] = 1;
    }
    NormalizeCuts(st, st.FrameCount);
    const std::vector<int32_t> before = Cuts();
    DoubleClick(X(300), PlainRow());
    EXPECT_EQ(st.PartCount, MaxParts);
    EXPECT_EQ(Cuts(), before);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("999")) << messages[0].toStdString();

    // Near the file's end nothing is added, silently.
    st.PartCount = 1;
    NormalizeCuts(st, st.FrameCount);
    messages.clear();
    DoubleClick(X(static_cast<int>(st.FrameCount) - 10), PlainRow());
    EXPECT_EQ(st.PartCount, 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MouseEditing, PartMenuFollowsTheSelection) {
    TForm1& f = Form();
    f.UpdatePartMenu();
    EXPECT_FALSE(f.pmenuPlayPart.isEnabled());
    EXPECT_FALSE(f.pmenuUsePart.isEnabled());
    EXPECT_FALSE(f.pmenuStop.isEnabled());
    EXPECT_FALSE(f.pmenuClear.isEnabled());
    EXPECT_FALSE(f.pmenuSplit.isEnabled());
    EXPECT_TRUE(f.pmenuExplorer.isEnabled());
    EXPECT_EQ(f.pmenuPlayPart.text(), "Play Part");

    SetCuts({0, 100, 200});
    st.SelectedPart = 3;
    st.PartUsed[3] = 1;
    st.Playing = true;
    f.PMenuPopup();
    EXPECT_EQ(f.pmenuPlayPart.text(), "Play Part(3)");
    EXPECT_EQ(f.pmenuUsePart.text(), "Use Part(3)");
    EXPECT_TRUE(f.pmenuPlayPart.isEnabled());
    EXPECT_TRUE(f.pmenuUsePart.isChecked());
    EXPECT_TRUE(f.pmenuStop.isEnabled());
    EXPECT_TRUE(f.pmenuClear.isEnabled());
    EXPECT_TRUE(f.pmenuSplit.isEnabled());
    st.Playing = false;

    f.pmenuUsePartClick();
    EXPECT_EQ(st.PartUsed[3], 0);
    EXPECT_EQ(f.ListView1.topLevelItem(2)->checkState(0), Qt::Unchecked);
    f.UpdatePartMenu();
    EXPECT_FALSE(f.pmenuUsePart.isChecked());

    // Without a selection the two items are disabled and keep their last captions.
    st.SelectedPart = 0;
    f.UpdatePartMenu();
    EXPECT_FALSE(f.pmenuPlayPart.isEnabled());
    EXPECT_FALSE(f.pmenuUsePart.isEnabled());
    EXPECT_EQ(f.pmenuPlayPart.text(), "Play Part(3)");
}

class MouseWithoutFile : public UiTest {};

TEST_F(MouseWithoutFile, ClickOrDoubleClickOnTheWaveformAsksForAFileOnce) {
    TForm1& f = Form();
    const int x = f.Geometry.WaveAreaLeft + 100;
    const int y = f.Geometry.WaveAreaTop + 40;
    QTest::mouseClick(&f.Client, Qt::LeftButton, {}, {x, y});
    QTest::qWait(400);
    EXPECT_EQ(dialogsShown, 1);

    QTest::mousePress(&f.Client, Qt::LeftButton, {}, {x, y});
    QTest::mouseRelease(&f.Client, Qt::LeftButton, {}, {x, y});
    QTest::mouseDClick(&f.Client, Qt::LeftButton, {}, {x, y});
    QTest::mouseRelease(&f.Client, Qt::LeftButton, {}, {x, y});
    QTest::qWait(400);
    EXPECT_EQ(dialogsShown, 2);
    EXPECT_EQ(st.PartCount, 0);

    // A right click opens nothing.
    QTest::mouseClick(&f.Client, Qt::RightButton, {}, {x, y});
    QTest::qWait(400);
    EXPECT_EQ(dialogsShown, 2);
}

}  // namespace
}  // namespace sarvello::testing
