#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "UiFixture.h"
#include "desk/Zoom.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

class OpenSequence : public UiTest {};

// The finest level at which n frames fit the columns, at most 10, computed
// here independently of the zoom code.
int16_t ExpectedInitialLevel(uint32_t n, const ViewGeometry& g) {
    const int64_t columns = g.WaveAreaRight - g.WaveAreaLeft - 1;
    int16_t level = 1;
    while (level < 10 && static_cast<int64_t>(n) > (int64_t{1} << (level - 1)) * columns) ++level;
    return level;
}

TEST_F(OpenSequence, OpensAFileStageByStage) {
    TForm1& f = Form();
    QTreeWidget& ListView1 = Find<QTreeWidget>(f, "ListView1");
    QLabel& StBarPanel0 = Find<QLabel>(f, "StBarPanel0");
    PositionScrollBar& ScrollBar = Find<PositionScrollBar>(f, "ScrollBar");
    QSpinBox& SpinEditParts = Find<QSpinBox>(f, "SpinEditParts");
    QLineEdit& EditTimeMM = Find<QLineEdit>(f, "EditTimeMM");
    QLineEdit& EditTimeSS = Find<QLineEdit>(f, "EditTimeSS");
    QLabel& LabTimeHms = Find<QLabel>(f, "LabTimeHms");
    QLabel& LabStatus = Find<QLabel>(f, "LabStatus");
    QLabel& LabStatus0 = Find<QLabel>(f, "LabStatus0");
    QLabel& LabTimeMs = Find<QLabel>(f, "LabTimeMs");
    BitmapView& WaveView = Find<BitmapView>(f, "WaveView");
    const QString path = DataFile("sample.mp3");
    ASSERT_TRUE(f.OpenFile(path)) << messages.join("\n").toStdString();

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(f.windowTitle(), path);
    EXPECT_EQ(st.Source.SourcePath, path.toStdString());
    EXPECT_TRUE(st.FileLoaded);
    EXPECT_EQ(st.Parts.PartCount, 1);
    EXPECT_EQ(st.Parts.PartUsed[1], 1);
    EXPECT_EQ(st.Parts.PartSaved[1], 0);
    EXPECT_EQ(st.Parts.SelectedPart, 0);
    EXPECT_GT(st.Stream.FrameCount, 300u);
    EXPECT_EQ(st.Frames.FrameOffsets.size(), st.Stream.FrameCount);
    EXPECT_EQ(st.Peaks.PeakMaxLeft.size(), 2 * st.Stream.FrameCount + 11);
    EXPECT_EQ(st.Progress.ProgressPercent, 0.0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_NE(f.PlayStreamHandle(), 0u);
    EXPECT_EQ(ListView1.topLevelItemCount(), 0);  // a single part shows no rows

    // Stream information in the first status bar panel.
    EXPECT_TRUE(StBarPanel0.text().startsWith("MPEG-1   Layer3   128kbps   ")) << StBarPanel0.text().toStdString();
    EXPECT_TRUE(StBarPanel0.text().contains("   44100Hz   00:1")) << StBarPanel0.text().toStdString();

    // Some peaks were measured: the file is not silent throughout.
    int16_t loudest = 0;
    for (uint32_t j = 0; j < st.Stream.FrameCount; ++j) loudest = std::max(loudest, st.Peaks.PeakMaxLeft[j]);
    EXPECT_GT(loudest, 1000);

    // Zoom and view.
    EXPECT_EQ(editor.View.ZoomLevel, ExpectedInitialLevel(st.Stream.FrameCount, f.Geometry()));
    EXPECT_EQ(editor.View.ViewFirstFrame, 0);
    EXPECT_EQ(ScrollBar.Position(), 0);
    EXPECT_EQ(ScrollBar.PageSize(), 10000);  // the whole file fits: the thumb fills the track
    EXPECT_DOUBLE_EQ(f.Geometry().OverviewPixelsPerFrame,
                     (f.Geometry().WaveAreaRight - f.Geometry().WaveAreaLeft - 1) / double(st.Stream.FrameCount));
    EXPECT_DOUBLE_EQ(f.Geometry().WaveYScale, f.Geometry().WaveAreaBottom / 131068.0);

    // Half the file's length preset into the equal-time fields.
    EXPECT_EQ(SpinEditParts.value(), 2);
    EXPECT_EQ(EditTimeMM.text(), "00");
    EXPECT_EQ(EditTimeSS.text(), QString("%1").arg(static_cast<int>(std::nearbyint(st.Stream.DurationSeconds / 2)), 2, 10, QChar('0')));

    // The big display shows the duration until the next status tick, which
    // says "Ready" and resets the display.
    EXPECT_NE(LabTimeHms.text(), "0:00:00");
    WaitFor([&] { return LabStatus.text() == "Ready"; }, 1000);
    EXPECT_EQ(LabStatus.text(), "Ready");
    EXPECT_EQ(LabStatus0.text(), "Ready");
    EXPECT_EQ(LabTimeHms.text(), "0:00:00");
    EXPECT_EQ(LabTimeMs.text(), ":000");
    EXPECT_EQ(LabStatus.cursor().shape(), Qt::ArrowCursor);

    // The waveform was drawn: a trace pixel in the trace colours somewhere in the upper channel.
    const QImage& wave = WaveView.Shown();
    int tracePixels = 0;
    for (int x = 1; x < wave.width(); ++x) {
        for (int y = 0; y < f.Geometry().WaveMidY; ++y) {
            if (wave.pixel(x, y) == qRgb(50, 50, 80)) ++tracePixels;
        }
    }
    EXPECT_GT(tracePixels, 100);
}

TEST_F(OpenSequence, RefusedFilesShowTheMessageAndLoadNothing) {
    TForm1& f = Form();
    QLabel& LabStatus = Find<QLabel>(f, "LabStatus");
    // A missing file is named as such (KeyboardUndo.AMissingFileIsNamedAndTheOpenFileStays).
    for (const char* name : {"text.mp3", "layer2.mp3", "adts.mp3", "wav_renamed.mp3", "empty.mp3",
                             "short50.mp3", "random.mp3"}) {
        messages.clear();
        const QString path = DataFile(name);
        EXPECT_FALSE(f.OpenFile(path)) << name;
        EXPECT_EQ(messages, QStringList{"It is not a MP3 file!"}) << name;
        EXPECT_FALSE(st.FileLoaded) << name;
        EXPECT_EQ(st.Parts.PartCount, 0) << name;
        EXPECT_EQ(st.Stream.FrameCount, 0u) << name;
        EXPECT_EQ(LabStatus.text(), "Open a file") << name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << name;
        EXPECT_EQ(f.windowTitle(), "Sarvello") << name;  // the caption stays as it was
    }
    WaitFor([&] { return LabStatus.cursor().shape() == Qt::PointingHandCursor; }, 1000);
    EXPECT_EQ(LabStatus.text(), "Open a file");
    EXPECT_EQ(LabStatus.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(OpenSequence, FailureAfterTheProbeLeavesNoHalfLoadedFile) {
    // Decoders play this file, but every header carries an emphasis code, so
    // the first-frame search finds no frame. It comes after a good file, whose
    // stream over the old bytes must not survive the new load.
    TForm1& f = Form();
    QLabel& LabStatus = Find<QLabel>(f, "LabStatus");
    QLabel& StBarPanel0 = Find<QLabel>(f, "StBarPanel0");
    ASSERT_TRUE(f.OpenFile(DataFile("sample.mp3")));
    st.Parts.PartSaved[1] = 1;
    messages.clear();

    EXPECT_FALSE(f.OpenFile(DataFile("emphasis.mp3")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages[0], "It is not a MP3 file!");
    EXPECT_FALSE(messages[0].isEmpty());
    EXPECT_FALSE(st.FileLoaded);
    EXPECT_EQ(st.Parts.PartCount, 0);
    EXPECT_EQ(st.Stream.FrameCount, 0u);
    EXPECT_EQ(st.Stream.DurationSeconds, 0.0);
    EXPECT_EQ(Form().PlayStreamHandle(), 0u);
    EXPECT_EQ(Engine().StreamCount(), 0u);
    EXPECT_EQ(LabStatus.text(), "Open a file");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(StBarPanel0.text().isEmpty());

    // A good file opens again afterwards, with its one part not yet written.
    messages.clear();
    ASSERT_TRUE(f.OpenFile(DataFile("cbr_noinfo.mp3")));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(st.Parts.PartSaved[1], 0);
    EXPECT_EQ(st.Parts.WrittenPartCount, 0);
    EXPECT_EQ(Engine().StreamCount(), 1u);  // the play stream only
}

TEST_F(OpenSequence, CommandsThatWouldReenterAreRefusedWhileItRuns) {
    TForm1& f = Form();
    QAction& menuOpen = Find<QAction>(f, "menuOpen");
    QLabel& LabStatus = Find<QLabel>(f, "LabStatus");
    QToolButton& SpdBtnDec = Find<QToolButton>(f, "SpdBtnDec");
    QToolButton& SpdBtnInc = Find<QToolButton>(f, "SpdBtnInc");
    // Runs from the event processing of the load or the peak pass.
    bool nestedOpen = true;
    int16_t levelSeen = 0;
    int nestedRuns = 0;
    QTimer::singleShot(0, &f, [&] {
        ++nestedRuns;
        EXPECT_TRUE(f.Busy());
        nestedOpen = f.OpenFile(DataFile("cbr_noinfo.mp3"));
        menuOpen.trigger();
        QTest::mouseClick(&LabStatus, Qt::LeftButton);
        levelSeen = editor.View.ZoomLevel;
        SpdBtnDec.click();
        SpdBtnInc.click();
        EXPECT_EQ(editor.View.ZoomLevel, levelSeen);
    });
    ASSERT_TRUE(f.OpenFile(DataFile("sample.mp3")));
    EXPECT_EQ(nestedRuns, 1);
    EXPECT_FALSE(nestedOpen);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(f.windowTitle(), DataFile("sample.mp3"));
    EXPECT_FALSE(f.Busy());
}

// Runs `during` once from the window's events while the open runs, as soon
// as the peak pass shows its status. Returns the status texts seen meanwhile.
QStringList OpenWithCommandsDuringThePeakPass(TForm1& f, const QString& path, bool& opened,
                                              const std::function<void()>& during) {
    QStringList seen;
    bool done = false;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QString text = Find<QLabel>(f, "LabStatus").text();
        if (seen.isEmpty() || seen.back() != text) seen << text;
        if (!done && text.startsWith("Calculating Peaks")) {
            done = true;
            during();
        }
    });
    sampler.start(0);
    opened = f.OpenFile(path);
    return seen;
}

TEST_F(OpenSequence, PlayPrepareSplitOpenAndMouseEditingAreRefusedWhileItRuns) {
    TForm1& f = Form();
    QRadioButton& RBtnByParts = Find<QRadioButton>(f, "RBtnByParts");
    QSpinBox& SpinEditParts = Find<QSpinBox>(f, "SpinEditParts");
    QAction& menuOpen = Find<QAction>(f, "menuOpen");
    QLabel& LabStatus = Find<QLabel>(f, "LabStatus");
    QToolButton& SpdBtnPlay = Find<QToolButton>(f, "SpdBtnPlay");
    QToolButton& SpdBtnPrepare = Find<QToolButton>(f, "SpdBtnPrepare");
    QToolButton& SpdBtnSplit = Find<QToolButton>(f, "SpdBtnSplit");
    QAction& menuSplit = Find<QAction>(f, "menuSplit");
    ClientArea& client = Find<ClientArea>(f, "ClientArea");
    QTimer& releaseTimer = Find<QTimer>(f, "ReleaseTimer");
    RBtnByParts.click();
    SpinEditParts.setValue(3);
    const ViewGeometry& g = f.Geometry();
    const QPoint wave(g.WaveAreaLeft + 150, g.WaveAreaTop + 40);
    bool ran = false;
    bool opened = false;
    OpenWithCommandsDuringThePeakPass(f, DataFile("sample.mp3"), opened, [&] {
        ran = true;
        ASSERT_TRUE(f.Busy());
        // The window keeps what was open (nothing here) until the new file is complete.
        ASSERT_FALSE(st.FileLoaded);
        // Open: the menu, the status text and the empty waveform's invitation.
        menuOpen.trigger();
        QTest::mouseClick(&LabStatus, Qt::LeftButton);
        // Play, Prepare and Split through their buttons.
        QTest::mouseClick(&SpdBtnPlay, Qt::LeftButton);
        EXPECT_FALSE(f.Playback().Playing);
        QTest::mouseClick(&SpdBtnPrepare, Qt::LeftButton);
        EXPECT_EQ(st.Parts.PartCount, 0);
        QTest::mouseClick(&SpdBtnSplit, Qt::LeftButton);
        menuSplit.trigger();
        // Mouse editing: a click and a double click on the waveform.
        const MouseGesture before = f.Gesture();
        QTest::mousePress(&client, Qt::LeftButton, {}, wave);
        QTest::mouseRelease(&client, Qt::LeftButton, {}, wave);
        QTest::mouseDClick(&client, Qt::LeftButton, {}, wave);
        QTest::mouseRelease(&client, Qt::LeftButton, {}, wave);
        EXPECT_EQ(f.Gesture().MouseDownX, before.MouseDownX);
        EXPECT_EQ(f.Gesture().MouseDownY, before.MouseDownY);
        EXPECT_EQ(st.Parts.PartCount, 0);
        EXPECT_FALSE(releaseTimer.isActive());
    });
    ASSERT_TRUE(ran);
    ASSERT_TRUE(opened) << messages.join("\n").toStdString();
    QTest::qWait(400);  // a release that slipped through would act by now
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_FALSE(f.Playback().Playing);
    EXPECT_EQ(st.Parts.PartCount, 1);
    EXPECT_EQ(f.windowTitle(), DataFile("sample.mp3"));
}

TEST_F(OpenSequence, PeakProgressShowsTheUsersDecimalSeparator) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    windows.reset();
    st = Session{};
    windows = std::make_unique<ProgramWindows>(editor, SettingsFile());
    QLocale::setDefault(before);
    bool opened = false;
    const QStringList seen = OpenWithCommandsDuringThePeakPass(Form(), DataFile("sample.mp3"), opened, [] {});
    ASSERT_TRUE(opened) << messages.join("\n").toStdString();
    const QStringList percents = seen.filter("Calculating Peaks - ");
    ASSERT_FALSE(percents.isEmpty()) << seen.join(" | ").toStdString();
    for (const QString& text : percents) {
        EXPECT_TRUE(QRegularExpression("^Calculating Peaks - \\d+,\\d%$").match(text).hasMatch()) << text.toStdString();
    }
}

TEST_F(OpenSequence, TheOpenFileStaysWholeUntilTheNextIsComplete) {
    // The next file opens aside on the job's thread: all the while the open
    // file's bytes and the play stream reading them in place stay as they
    // are; the take-over then frees the old stream with the old bytes.
    TForm1& f = Form();
    ASSERT_TRUE(f.OpenFile(DataFile("sample.mp3")));
    const uint32_t oldStream = f.PlayStreamHandle();
    ASSERT_NE(oldStream, 0u);
    const uint8_t* oldBytes = st.Source.FileData.data();
    int looksWhileBusy = 0, changedWhileBusy = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &f, [&] {
        if (!f.Busy()) return;
        ++looksWhileBusy;
        if (st.Source.FileData.data() != oldBytes || f.PlayStreamHandle() != oldStream) ++changedWhileBusy;
    });
    poll.start(0);
    ASSERT_TRUE(f.OpenFile(DataFile("cbr_noinfo.mp3")));
    poll.stop();
    EXPECT_GT(looksWhileBusy, 0);
    EXPECT_EQ(changedWhileBusy, 0);
    EXPECT_NE(f.PlayStreamHandle(), 0u);
    EXPECT_NE(f.PlayStreamHandle(), oldStream);
    EXPECT_EQ(Engine().StreamCount(), 1u);  // the new play stream only
}

TEST_F(OpenSequence, CancelledDialogChangesNothing) {
    TForm1& f = Form();
    QAction& menuOpen = Find<QAction>(f, "menuOpen");
    ASSERT_TRUE(f.OpenFile(DataFile("sample.mp3")));
    const uint32_t frames = st.Stream.FrameCount;
    nextDialogAnswer.clear();
    menuOpen.trigger();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(st.FileLoaded);
    EXPECT_EQ(st.Stream.FrameCount, frames);
    EXPECT_EQ(f.windowTitle(), DataFile("sample.mp3"));
    EXPECT_NE(f.PlayStreamHandle(), 0u);
}

TEST_F(OpenSequence, StatusClickOpensOnlyWhileNoFileIsLoaded) {
    TForm1& f = Form();
    QLabel& ImageStatus = Find<QLabel>(f, "ImageStatus");
    QLabel& LabStatus = Find<QLabel>(f, "LabStatus");
    // The picture shows below and left of the text; its corner is its own.
    const QPoint pictureOnly(4, ImageStatus.height() - 4);
    ASSERT_FALSE(LabStatus.geometry().contains(ImageStatus.geometry().topLeft() + pictureOnly));
    struct Case {
        QWidget* target;
        QPoint at;
        const char* answer;
    };
    for (const Case c : {Case{&ImageStatus, pictureOnly, "cbr_info.mp3"}, Case{&LabStatus, {10, 8}, "sample.mp3"}}) {
        ASSERT_NO_FATAL_FAILURE(Open("cbr_noinfo.mp3"));
        QTest::mouseClick(c.target, Qt::LeftButton, {}, c.at);  // a file is loaded: nothing happens
        EXPECT_EQ(dialogsShown, 0) << c.answer;

        // Without a file the click asks for one and opens it. A file that
        // fails after the probe leaves none open.
        f.OpenFile(DataFile("emphasis.mp3"));
        ASSERT_FALSE(st.FileLoaded);
        messages.clear();
        nextDialogAnswer = DataFile(c.answer);
        QTest::mouseClick(c.target, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(dialogsShown, 1) << c.answer;
        EXPECT_TRUE(st.FileLoaded) << c.answer;
        EXPECT_EQ(st.Source.SourcePath, DataFile(c.answer).toStdString());
        // Another button does nothing.
        QTest::mouseClick(c.target, Qt::RightButton, {}, c.at);
        EXPECT_EQ(dialogsShown, 1) << c.answer;
        dialogsShown = 0;
    }
}

TEST_F(OpenSequence, TagPanelShowsTheSourceTag) {
    TForm1& f = Form();
    QLabel& LabPartName = Find<QLabel>(f, "LabPartName");
    QLineEdit& EditTrack = Find<QLineEdit>(f, "EditTrack");
    QComboBox& CmbBoxGenre = Find<QComboBox>(f, "CmbBoxGenre");
    ASSERT_TRUE(f.OpenFile(DataFile("id3v1_1.mp3")));
    EXPECT_TRUE(st.Source.HasId3v1);
    EXPECT_EQ(LabPartName.text(), "Original File");
    EXPECT_EQ(EditTrack.text(), "7");
    EXPECT_EQ(CmbBoxGenre.currentText(), "Rock");  // genre 17
    EXPECT_FALSE(f.TagsEdited());

    ASSERT_TRUE(f.OpenFile(DataFile("cbr_noinfo.mp3")));
    EXPECT_TRUE(LabPartName.text().isEmpty());
    EXPECT_TRUE(EditTrack.text().isEmpty());
    EXPECT_EQ(CmbBoxGenre.currentIndex(), -1);
}

// A longer file made with the public encoder: about 2300 frames, which need a
// coarser level than 1 in an 800-pixel window.
QString MakeLongFile(const QString& dir) {
    const QString wav = dir + "/long.wav", mp3 = dir + "/long.mp3";
    QProcess sox;
    sox.start("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "60", "sine", "440"});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0) return {};
    QProcess lame;
    lame.start("lame", {"--quiet", "-t", "-b", "32", wav, mp3});
    if (!lame.waitForFinished(60000) || lame.exitCode() != 0) return {};
    return mp3;
}

TEST_F(OpenSequence, LongFileOpensAtACoarserLevelAndScrolls) {
    const QString path = MakeLongFile(dir.path());
    if (path.isEmpty()) GTEST_SKIP() << "sox or lame is not available";
    TForm1& f = Form();
    PositionScrollBar& ScrollBar = Find<PositionScrollBar>(f, "ScrollBar");
    QToolButton& SpdBtnInc = Find<QToolButton>(f, "SpdBtnInc");
    QToolButton& SpdBtnDec = Find<QToolButton>(f, "SpdBtnDec");
    ASSERT_TRUE(f.OpenFile(path)) << messages.join("\n").toStdString();
    const uint32_t n = st.Stream.FrameCount;
    const int32_t columns = f.Geometry().WaveAreaRight - f.Geometry().WaveAreaLeft - 1;
    ASSERT_GT(n, static_cast<uint32_t>(2 * columns));
    ASSERT_LE(n, static_cast<uint32_t>(4 * columns));
    EXPECT_EQ(editor.View.ZoomLevel, 3);
    EXPECT_EQ(ScrollBar.PageSize(), 10000);
    EXPECT_EQ(st.Stream.Channels, 1);
    EXPECT_DOUBLE_EQ(f.Geometry().WaveYScale, f.Geometry().WaveAreaBottom / 65534.0);

    // Zoom in: the thumb shrinks to the visible share of the file and the
    // user's reach ends at Max - page + 1.
    SpdBtnInc.click();
    EXPECT_EQ(editor.View.ZoomLevel, 2);
    const int page = static_cast<int>(std::nearbyint(2.0 * 10000.0 * columns / n));
    EXPECT_EQ(ScrollBar.PageSize(), page);
    EXPECT_EQ(ScrollBar.maximum(), 10000 - page + 1);
    EXPECT_EQ(ScrollBar.SmallChange(), 2);
    EXPECT_EQ(ScrollBar.LargeChange(), 20);

    // Dragging the thumb to its end moves the view to a multiple of 2 frames.
    ScrollBar.setValue(ScrollBar.maximum());
    EXPECT_EQ(ScrollBar.Position(), 10000 - page + 1);
    const int64_t expected = 2 * std::llround(std::nearbyint(double(n) * (10000 - page + 1) / (2.0 * 10000)));
    EXPECT_EQ(editor.View.ViewFirstFrame, expected);

    // Zooming out again brings the end of the file to the right edge or the
    // view back to the start; the view never goes negative.
    SpdBtnDec.click();
    EXPECT_EQ(editor.View.ZoomLevel, 3);
    EXPECT_GE(editor.View.ViewFirstFrame, 0);
    SpdBtnDec.click();  // the whole file fits at level 3: nothing happens
    EXPECT_EQ(editor.View.ZoomLevel, 3);
}

}  // namespace
}  // namespace sarvello::testing
