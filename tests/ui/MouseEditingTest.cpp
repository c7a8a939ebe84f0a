#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <QTreeWidget>
#include <functional>
#include <initializer_list>

#include "UiFixture.h"
#include "core/parts/PartTable.h"
#include "core/text/TimeText.h"
#include "desk/Zoom.h"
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
        editor.View.ZoomLevel = 1;
        editor.View.ViewFirstFrame = 0;
        ASSERT_GT(st.Stream.FrameCount, 300u);
        ASSERT_GT(G().WaveAreaRight - G().WaveAreaLeft, 400);
    }

    const ViewGeometry& G() { return Form().Geometry(); }
    int X(int frame) { return G().WaveAreaLeft + frame; }
    int PlainRow() { return G().WaveAreaTop + 40; }  // inside the grab band's rows, away from the boxes
    int TickRow() { return G().WaveAreaTop + G().WaveMidY; }

    std::vector<int32_t> Cuts() const {
        return {st.Parts.CutFrames.begin() + 1, st.Parts.CutFrames.begin() + 1 + st.Parts.PartCount};
    }
    const PlaybackState& Playback() { return Form().Playback(); }
    const PlayPosition& Position() { return Form().Position(); }
    const MouseGesture& Gesture() { return Form().Gesture(); }
    QTreeWidget& List() { return Control<QTreeWidget>("ListView1"); }
    void Stop() { Control<QAbstractButton>("SpdBtnStop").click(); }

    // Copies of the fixture end to end, longer than the view at one frame per
    // column, open and shown at level 1 from frame 0.
    void OpenCopies(int copies) {
        QFile sample(DataFile("sample.mp3"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        const QByteArray bytes = sample.readAll();
        QFile longer(dir.filePath("copies.mp3"));
        ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
        for (int i = 0; i < copies; ++i) longer.write(bytes);
        longer.close();
        ASSERT_TRUE(Form().OpenFile(longer.fileName())) << messages.join("\n").toStdString();
        TForm1& f = Form();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        while (editor.View.ZoomLevel > 1) Control<QAbstractButton>("SpdBtnInc").click();
        ASSERT_EQ(editor.View.ViewFirstFrame, 0);
    }
    // The wheel turned at a point of the client area, delivered to the window as the platform does.
    void Wheel(QPoint clientPoint, int delta, Qt::KeyboardModifiers mods) {
        TForm1& f = Form();
        const QPoint at = Client().mapTo(&f, clientPoint);
        QWheelEvent e(at, f.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f.windowHandle(), &e);
    }

    // Lets the pending release act.
    bool WaitForRelease() {
        return WaitFor([this] { return !ReleaseTimer().isActive(); }, 2000);
    }

    // Opens the part menu with a right click on the waveform, as the platform
    // delivers it to the window: the press raises the context menu event.
    QMenu& OpenPartMenu() {
        TForm1& f = Form();
        QMenu& menu = Control<QMenu>("PMenu");
        if (!f.isVisible()) {
            f.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        }
        const QPoint at = Client().mapTo(&f, QPoint(X(150), PlainRow()));
        QTest::mouseClick(f.windowHandle(), Qt::RightButton, {}, at);
        EXPECT_TRUE(WaitFor([&] { return menu.isVisible(); }, 2000));
        return menu;
    }
    void ClosePartMenu(QMenu& menu) {
        menu.close();
        EXPECT_TRUE(WaitFor([&] { return !menu.isVisible(); }, 2000));
    }
};

TEST_F(MouseEditing, ClickPlaysFromTheClickedFrameAfterTheWait) {
    SetCuts({0, 100, 200});
    struct Case {
        int frame;
        int part;  // the last six frames of a part belong to none
    };
    for (const Case c : {Case{150, 2}, Case{196, 0}}) {
        Stop();
        Press(X(c.frame), PlainRow());
        Release(X(c.frame), PlainRow());
        EXPECT_EQ(Position().ClickFrame, c.frame);
        EXPECT_FALSE(Playback().Playing) << "a release waits before it acts";
        EXPECT_TRUE(ReleaseTimer().isActive());
        ASSERT_TRUE(WaitForRelease());
        EXPECT_EQ(Playback().PlayingPart, c.part) << c.frame;
        EXPECT_EQ(Position().StartBytePos, c.frame * FrameBytes()) << c.frame;
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    }
    // Playing from part 0 ends at the first tick: part 1 begins at frame 0.
    EXPECT_TRUE(WaitFor([this] { return !Playback().Playing; }, 2000));
    EXPECT_EQ(Playback().PlayFrame, 0u);
}

TEST_F(MouseEditing, PlayButtonPlaysItsPartFromItsFirstFrame) {
    SetCuts({0, 100, 200});
    const int y = G().WaveAreaBottom - 5;
    Press(X(200) + 4, y);
    Release(X(200) + 4, y);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_TRUE(Playback().Playing);
    EXPECT_EQ(Playback().PlayingPart, 3);
    EXPECT_EQ(Position().StartBytePos, 200 * FrameBytes());
}

TEST_F(MouseEditing, DoubleClickAddsACutLineAtTheFirstPressAndPlaysOnce) {
    DoubleClick(X(150), PlainRow());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    EXPECT_EQ(st.Parts.PartUsed[2], 1);
    EXPECT_EQ(List().topLevelItemCount(), 2);
    // The second press lay on the new line: it armed a drag, which its release ended.
    EXPECT_FALSE(Gesture().Dragging);
    EXPECT_EQ(Gesture().DragCut, 2);
    EXPECT_FALSE(Gesture().DoubleClicked);
    EXPECT_EQ(Gesture().MouseDownX, X(150));  // the second press, after the double click cleared them
    EXPECT_FALSE(Playback().Playing);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_TRUE(Playback().Playing);
    EXPECT_EQ(Playback().PlayingPart, 2);
    EXPECT_EQ(Position().StartBytePos, 150 * FrameBytes());
}

TEST_F(MouseEditing, DoubleClickHeldIntoADragPlaysNothingBeforeTheRelease) {
    Press(X(150), PlainRow());
    Release(X(150), PlainRow());
    QTest::mouseDClick(&Client(), Qt::LeftButton, {}, {X(150), PlainRow()});
    ASSERT_EQ(Cuts(), (std::vector<int32_t>{0, 150}));
    // The first release's action was dropped by the double click.
    EXPECT_FALSE(ReleaseTimer().isActive());
    QTest::qWait(400);
    EXPECT_FALSE(Playback().Playing);
    Move(X(180), PlainRow());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 180}));
    Release(X(180), PlainRow());
    ASSERT_TRUE(WaitForRelease());
    EXPECT_TRUE(Playback().Playing);
    EXPECT_EQ(Position().StartBytePos, 180 * FrameBytes());
}

TEST_F(MouseEditing, DoubleClickOnTheDeleteRowsRemovesTheNewLineAtOnce) {
    DoubleClick(X(150), G().WaveAreaTop + 5);
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0}));
    EXPECT_EQ(Gesture().ClickHandled, 1);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_FALSE(Playback().Playing);
}

// The table is sorted again after every move, and the dragged line stays
// under the pointer when it passes its neighbour (its part's record with it).
TEST_F(MouseEditing, DraggedLineIsSortedAgainAfterEveryMove) {
    SetCuts({0, 100, 200});
    Press(X(100), PlainRow());
    EXPECT_TRUE(Gesture().Dragging);
    EXPECT_EQ(Gesture().DragCut, 2);
    for (int f : {210, 220, 230}) Move(X(f), PlainRow());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 200, 230}));
    EXPECT_EQ(Gesture().DragCut, 3);
    // The list waits for the release.
    EXPECT_EQ(List().topLevelItem(1)->text(2),
              QString::fromStdString(TimeToText(true, 100 * st.Stream.FrameDuration)));
    // No line goes past FrameCount - 10.
    const int beyond = static_cast<int>(st.Stream.FrameCount) + 20;
    ASSERT_LT(X(beyond), G().WaveAreaRight);
    Move(X(beyond), PlainRow());
    const int32_t limit = static_cast<int32_t>(st.Stream.FrameCount) - 10;
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 200, limit}));
    EXPECT_EQ(st.Parts.PartFirstFrame[3], limit);
    EXPECT_EQ(st.Parts.PartLastFrame[3], static_cast<int32_t>(st.Stream.FrameCount) - 1);

    Release(X(beyond), PlainRow());
    EXPECT_FALSE(Gesture().Dragging);
    EXPECT_EQ(Position().ClickFrame, static_cast<int32_t>(st.Stream.FrameCount));  // clamped to the file's length
    ASSERT_EQ(List().topLevelItemCount(), 3);
    const QString begin = QString::fromStdString(TimeToText(true, 200 * st.Stream.FrameDuration));
    EXPECT_EQ(List().topLevelItem(1)->text(2), begin);
}

TEST_F(MouseEditing, DeleteBoxRemovesTheLineAndStopsPlayback) {
    struct Case {
        int row;
        bool drags;  // the row shared with the grab band also arms a drag
    };
    for (const Case c : {Case{5, false}, Case{11, true}}) {
        SetCuts({0, 100, 200});
        Control<QAbstractButton>("SpdBtnPlay").click();
        ASSERT_TRUE(Playback().Playing) << messages.join("\n").toStdString();
        ASSERT_EQ(Playback().PlayingPart, 1);
        Press(X(100) + 2, G().WaveAreaTop + c.row);
        EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 200})) << c.row;
        EXPECT_EQ(List().topLevelItemCount(), 2) << c.row;
        EXPECT_EQ(Gesture().ClickHandled, 1);
        EXPECT_FALSE(Playback().Playing);
        EXPECT_EQ(Gesture().Dragging, c.drags) << c.row;
        Release(X(100) + 2, G().WaveAreaTop + c.row);
        ASSERT_TRUE(WaitForRelease());
        EXPECT_FALSE(Playback().Playing) << "a handled press starts no playback";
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
    EXPECT_EQ(st.Parts.PartFirstFrame[1], 0);
    EXPECT_EQ(st.Parts.PartLastFrame[1], static_cast<int32_t>(st.Stream.FrameCount) - 1);
}

TEST_F(MouseEditing, TickBoxTogglesOnceForAClickAndForADoubleClick) {
    // The first cut line counts even with a single part, where nothing is drawn.
    Press(X(1), TickRow());
    EXPECT_EQ(st.Parts.PartUsed[1], 0);
    Release(X(1), TickRow());
    ASSERT_TRUE(WaitForRelease());
    EXPECT_FALSE(Playback().Playing);

    SetCuts({0, 100, 200});
    Press(X(100) + 3, TickRow());
    Release(X(100) + 3, TickRow());
    EXPECT_EQ(st.Parts.PartUsed[2], 0);
    EXPECT_EQ(List().topLevelItem(1)->checkState(0), Qt::Unchecked);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_FALSE(Playback().Playing);

    // A double click: its first press ticks part 2 again, it adds a line at
    // the pointer just right of the ticked one, and its second press toggles
    // neither box; then playback starts as after any double click.
    DoubleClick(X(100) + 3, TickRow());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 100, 103, 200}));
    EXPECT_EQ(st.Parts.PartUsed[2], 1);
    EXPECT_EQ(st.Parts.PartUsed[3], 1);
    EXPECT_EQ(st.Parts.PartUsed[4], 1);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_TRUE(Playback().Playing);
    EXPECT_EQ(Playback().PlayingPart, 3);
}

TEST_F(MouseEditing, OverviewStripSelectsAPartAndItsDoubleClickPlaysIt) {
    SetCuts({0, 100, 200});
    const int x = G().WaveAreaLeft + static_cast<int>(150 * G().OverviewPixelsPerFrame);
    const int y = G().RulerBottom - 8;
    Press(x, y);
    EXPECT_EQ(st.Parts.SelectedPart, 2);
    ASSERT_NE(List().currentItem(), nullptr);
    EXPECT_EQ(List().indexOfTopLevelItem(List().currentItem()), 1);
    Release(x, y);
    QTest::mouseDClick(&Client(), Qt::LeftButton, {}, {x, y});
    EXPECT_TRUE(Playback().Playing);
    EXPECT_EQ(Playback().PlayingPart, 2);
    EXPECT_EQ(Position().StartBytePos, 100 * FrameBytes());
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 100, 200}));  // no cut line from the strip
    Release(x, y);
    ASSERT_TRUE(WaitForRelease());
    EXPECT_EQ(Position().StartBytePos, 100 * FrameBytes());  // the release outside the waveform plays nothing
}

TEST_F(MouseEditing, StrayClicksOnControlsLeaveAPendingClickAlone) {
    SetCuts({0, 100, 200});
    QWidget& panelLeft = Control<QWidget>("PanelLeft");
    QWidget& labVolume = Control<QWidget>("LabVolume");
    // Spots on controls that handle no mouse themselves: what they leave
    // unhandled travels up to the client area.
    const QPoint emptyPanelSpot(panelLeft.width() - 6, 6);
    ASSERT_EQ(panelLeft.childAt(emptyPanelSpot), nullptr);
    struct Case {
        QWidget* target;
        QPoint at;
        bool doubleClick;
    };
    const Case cases[] = {
        {&labVolume, labVolume.rect().center(), false},
        {&labVolume, labVolume.rect().center(), true},
        {&panelLeft, emptyPanelSpot, false},
        {&panelLeft, emptyPanelSpot, true},
        {&Control<QWidget>("StBarPanel1"), {10, 9}, false},
        {&Control<QWidget>("StBar"), {2, 2}, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.target->objectName().toStdString() + (c.doubleClick ? " double" : " single");
        Stop();
        Press(X(150), PlainRow());
        Release(X(150), PlainRow());
        ASSERT_TRUE(ReleaseTimer().isActive());
        if (c.doubleClick) {
            QTest::mouseDClick(c.target, Qt::LeftButton, {}, c.at);
        } else {
            QTest::mousePress(c.target, Qt::LeftButton, {}, c.at);
        }
        QTest::mouseRelease(c.target, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(Gesture().MouseDownX, X(150)) << name;
        ASSERT_TRUE(WaitForRelease());
        EXPECT_TRUE(Playback().Playing) << name;
        EXPECT_EQ(Playback().PlayingPart, 2) << name;
        EXPECT_EQ(Position().StartBytePos, 150 * FrameBytes()) << name;
        EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 100, 200})) << name;
    }

    // A drag begun on the waveform still ends where the pointer is let go,
    // even over a control: the client area holds the mouse meanwhile.
    Press(X(100), PlainRow());
    ASSERT_TRUE(Gesture().Dragging);
    Move(X(120), PlainRow());
    const QPoint overLabel = labVolume.mapTo(&Client(), labVolume.rect().center());
    Release(overLabel.x(), overLabel.y());
    EXPECT_FALSE(Gesture().Dragging);
    EXPECT_EQ(Cuts(), (std::vector<int32_t>{0, 120, 200}));
}

TEST_F(MouseEditing, RightClickOpensThePartMenuAsItStandsNow) {
    SetCuts({0, 100, 200});
    st.Parts.SelectedPart = 2;
    QMenu& menu = OpenPartMenu();
    QAction& playPart = Control<QAction>("pmenuPlayPart");
    QAction& stop = Control<QAction>("pmenuStop");
    EXPECT_EQ(playPart.text(), "Play Part(2)");
    EXPECT_TRUE(playPart.isEnabled());
    EXPECT_TRUE(Control<QAction>("pmenuClear").isEnabled());
    EXPECT_FALSE(stop.isEnabled());

    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&playPart).center());
    ASSERT_TRUE(WaitFor([&] { return !menu.isVisible(); }, 2000));
    EXPECT_TRUE(Playback().Playing) << messages.join("\n").toStdString();
    EXPECT_EQ(Playback().PlayingPart, 2);
    EXPECT_EQ(Position().StartBytePos, 100 * FrameBytes());

    // Opened again while playing, it offers Stop, which stops.
    OpenPartMenu();
    EXPECT_TRUE(stop.isEnabled());
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&stop).center());
    EXPECT_FALSE(Playback().Playing);
}

TEST_F(MouseEditing, ResizeCursorShowsOverLinesFromTheSecondOn) {
    SetCuts({0, 100, 200});
    // Moves without a button, through the window as the platform delivers them.
    TForm1& f = Form();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto hover = [&](int x) { QTest::mouseMove(f.windowHandle(), Client().mapTo(&f, QPoint(x, PlainRow()))); };
    hover(X(100) + 3);
    EXPECT_EQ(Client().cursor().shape(), Qt::SizeHorCursor);
    hover(X(100) + 4);
    EXPECT_EQ(Client().cursor().shape(), Qt::ArrowCursor);
    hover(X(0) + 1);
    EXPECT_EQ(Client().cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MouseEditing, AdditionBeyondTheLastPossiblePartIsRefusedWithAMessage) {
    st.Parts.PartCount = MaxParts;
    for (int i = 1; i <= MaxParts; ++i) {
        st.Parts.CutFrames[static_cast<size_t>(i)] = i / 10;
        st.Parts.PartUsed[static_cast<size_t>(i)] = 1;
    }
    NormalizeCuts(st.Parts, st.Stream.FrameCount);
    const std::vector<int32_t> before = Cuts();
    DoubleClick(X(300), PlainRow());
    EXPECT_EQ(st.Parts.PartCount, MaxParts);
    EXPECT_EQ(Cuts(), before);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("999")) << messages[0].toStdString();

    // Near the file's end nothing is added, silently.
    st.Parts.PartCount = 1;
    NormalizeCuts(st.Parts, st.Stream.FrameCount);
    messages.clear();
    DoubleClick(X(static_cast<int>(st.Stream.FrameCount) - 10), PlainRow());
    EXPECT_EQ(st.Parts.PartCount, 1);
    EXPECT_TRUE(messages.isEmpty());
}

// The wheel over the waveform, delivered to the window as the platform does:
// turning scrolls the view along the file, with Ctrl it zooms; elsewhere
// (the split panel) it does neither.
TEST_F(MouseEditing, WheelScrollsTheViewAndWithCtrlZooms) {
    ASSERT_NO_FATAL_FAILURE(OpenCopies(3));
    auto wheel = [this](QPoint clientPoint, int delta, Qt::KeyboardModifiers mods) { Wheel(clientPoint, delta, mods); };
    const QPoint wave(X(200), PlainRow());
    wheel(wave, -120, Qt::NoModifier);
    const int32_t scrolled = editor.View.ViewFirstFrame;
    EXPECT_GT(scrolled, 0) << "turning down moves later into the file";
    EXPECT_GT(Control<PositionScrollBar>("ScrollBar").Position(), 0) << "the scroll bar follows";
    wheel(wave, 120, Qt::NoModifier);
    EXPECT_LT(editor.View.ViewFirstFrame, scrolled);
    EXPECT_EQ(editor.View.ZoomLevel, 1);

    wheel(wave, -120, Qt::ControlModifier);
    EXPECT_EQ(editor.View.ZoomLevel, 2) << "Ctrl and turning down zooms out";
    wheel(wave, 60, Qt::ControlModifier);
    EXPECT_EQ(editor.View.ZoomLevel, 2) << "half a notch is not yet a step";
    wheel(wave, 60, Qt::ControlModifier);
    EXPECT_EQ(editor.View.ZoomLevel, 1);

    const QWidget& panel = Control<QWidget>("PanelLeft");
    const int32_t first = editor.View.ViewFirstFrame;
    wheel(panel.geometry().center(), -120, Qt::ControlModifier);
    wheel(panel.geometry().center(), -120, Qt::NoModifier);
    EXPECT_EQ(editor.View.ZoomLevel, 1);
    EXPECT_EQ(editor.View.ViewFirstFrame, first);
}

// Ctrl and the wheel zoom around the pointer: the frame under it stays under
// it, out and in again, and the scroll bar follows without moving the view.
TEST_F(MouseEditing, CtrlWheelZoomsAroundTheFrameUnderThePointer) {
    // Long enough that two frames per column do not show it whole.
    ASSERT_NO_FATAL_FAILURE(OpenCopies(8));
    const int column = 300;
    const QPoint at(X(column), PlainRow());
    // Away from the file's start, so that zooming out does not stop at it.
    Wheel(at, -120 * 8, Qt::NoModifier);
    const int32_t first = editor.View.ViewFirstFrame;
    ASSERT_GE(first, column);
    const int32_t anchor = first + column;
    auto frameAtPointer = [&] { return editor.View.ViewFirstFrame + column * FramesPerPixel(editor.View); };

    Wheel(at, -120, Qt::ControlModifier);
    ASSERT_EQ(editor.View.ZoomLevel, 2);
    EXPECT_LE(frameAtPointer(), anchor);
    EXPECT_GT(frameAtPointer() + 2, anchor) << "the anchor stays in the pointer's column";
    EXPECT_EQ(Control<PositionScrollBar>("ScrollBar").Position(),
              UpdateScrollBar(editor.View, st.Stream.FrameCount, G()).Position);

    Wheel(at, 120, Qt::ControlModifier);
    ASSERT_EQ(editor.View.ZoomLevel, 1);
    EXPECT_EQ(frameAtPointer(), anchor - anchor % 2) << "back at one frame per column, at the column's first frame";
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(MouseEditing, PartMenuFollowsTheSelection) {
    QAction& playPart = Control<QAction>("pmenuPlayPart");
    QAction& usePart = Control<QAction>("pmenuUsePart");
    QAction& stop = Control<QAction>("pmenuStop");
    QAction& clear = Control<QAction>("pmenuClear");
    QAction& split = Control<QAction>("pmenuSplit");
    QMenu& menu = OpenPartMenu();
    EXPECT_FALSE(playPart.isEnabled());
    EXPECT_FALSE(usePart.isEnabled());
    EXPECT_FALSE(stop.isEnabled());
    EXPECT_FALSE(clear.isEnabled());
    EXPECT_FALSE(split.isEnabled());
    EXPECT_TRUE(Control<QAction>("pmenuExplorer").isEnabled());
    EXPECT_EQ(playPart.text(), "Play Part");
    ClosePartMenu(menu);

    SetCuts({0, 100, 200});
    st.Parts.SelectedPart = 3;
    Control<QAbstractButton>("SpdBtnPlay").click();
    ASSERT_TRUE(Playback().Playing) << messages.join("\n").toStdString();
    OpenPartMenu();
    EXPECT_EQ(playPart.text(), "Play Part(3)");
    EXPECT_EQ(usePart.text(), "Use Part(3)");
    EXPECT_TRUE(playPart.isEnabled());
    EXPECT_TRUE(usePart.isChecked());
    EXPECT_TRUE(stop.isEnabled());
    EXPECT_TRUE(clear.isEnabled());
    EXPECT_TRUE(split.isEnabled());
    Stop();

    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&usePart).center());
    ASSERT_TRUE(WaitFor([&] { return !menu.isVisible(); }, 2000));
    EXPECT_EQ(st.Parts.PartUsed[3], 0);
    EXPECT_EQ(List().topLevelItem(2)->checkState(0), Qt::Unchecked);
    OpenPartMenu();
    EXPECT_FALSE(usePart.isChecked());
    ClosePartMenu(menu);

    // Without a selection the two items are disabled and keep their last captions.
    st.Parts.SelectedPart = 0;
    OpenPartMenu();
    EXPECT_FALSE(playPart.isEnabled());
    EXPECT_FALSE(usePart.isEnabled());
    EXPECT_EQ(playPart.text(), "Play Part(3)");
    ClosePartMenu(menu);
}

class MouseWithoutFile : public UiTest {};

TEST_F(MouseWithoutFile, ClickOrDoubleClickOnTheWaveformAsksForAFileOnce) {
    const int x = Form().Geometry().WaveAreaLeft + 100;
    const int y = Form().Geometry().WaveAreaTop + 40;
    QTest::mouseClick(&Client(), Qt::LeftButton, {}, {x, y});
    QTest::qWait(400);
    EXPECT_EQ(dialogsShown, 1);

    DoubleClick(x, y);
    QTest::qWait(400);
    EXPECT_EQ(dialogsShown, 2);
    EXPECT_EQ(st.Parts.PartCount, 0);

    // A right click opens nothing.
    QTest::mouseClick(&Client(), Qt::RightButton, {}, {x, y});
    QTest::qWait(400);
    EXPECT_EQ(dialogsShown, 2);
}

}  // namespace
}  // namespace sarvello::testing
