/*
 * Checks what the main window does at start-up and around it: default and stored settings, and
 * writing the settings file on exit or close. It also covers the frame viewer that a marker file
 * offers, help and folder requests sent through the shell hook, the About box, the progress timer,
 * layout after a resize, redraw on restore, and the automatic zoom that runs after painting. The
 * fixture's Restart rebuilds the windows over a fresh Session with the same settings file,
 * standing in for a new program start. WriteSettings and ReadSettings reach that file directly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QTextStream>

#include "UiFixture.h"
#include "core/mpeg/FrameViewerData.h"
#include "desk/HelpLocation.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

class Startup : public UiTest {
protected:
    // New windows over a fresh state, as a new start of the program.
    void Restart() {
        // The old windows go first, then the state is replaced, and only then do new windows read
        // the settings file.
        windows.reset();
        st = Session{};
        windows = std::make_unique<ProgramWindows>(editor, SettingsFile());
    }
    void WriteSettings(const QString& text) {
        QFile f(SettingsFile());
        // Truncating leaves the file holding exactly the given text.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    QString ReadSettings() {
        QFile f(SettingsFile());
        // An empty string comes back when the file cannot be read, so later "contains" checks
        // fail.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(Startup, FirstStartUsesDefaultsAndExitWritesThem) {
    TForm1& f = Form();
    TMyTrackBar& VolumeBar = Find<TMyTrackBar>(f, "VolumeBar");
    QSpinBox& SpinEditThresh = Find<QSpinBox>(f, "SpinEditThresh");
    QSpinBox& SpinEditRelease = Find<QSpinBox>(f, "SpinEditRelease");
    QAction& menuExit = Find<QAction>(f, "menuExit");
    // The defaults with no settings file: zoom level 1, volume 50, threshold 10, release 1000, and
    // the music folder.
    EXPECT_EQ(editor.View.ZoomLevel, 1);
    EXPECT_DOUBLE_EQ(st.Stream.FrameDuration, 0.02612);
    EXPECT_EQ(VolumeBar.value(), 50);
    EXPECT_EQ(SpinEditThresh.value(), 10);
    EXPECT_EQ(SpinEditRelease.value(), 1000);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    EXPECT_EQ(QString::fromStdString(st.Settings.OutputFolder), music);
    // The music folder is created at start when it is missing.
    EXPECT_TRUE(QFileInfo(music).isDir());  // created when missing
    EXPECT_FALSE(st.FileLoaded);
    EXPECT_FALSE(f.BaseFontName().empty());
    EXPECT_EQ(f.BaseFontSize(), 8);

    // Exit writes the settings file, including the defaults never changed.
    menuExit.trigger();
    const QString saved = ReadSettings();
    EXPECT_TRUE(saved.contains("Volume=50")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Threshold=10")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Release=1000")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Output Folder=" + music)) << saved.toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Startup, StoredSettingsReachTheControlsEvenOutsideTheirLimits) {
    // Threshold 500 lies beyond the spin box's own limits, yet both the control and the setting
    // must take it unchanged.
    WriteSettings("[Settings]\nVolume=30\nThreshold=500\nRelease=400\nOutput Folder=" + dir.path() + "\n");
    Restart();
    TMyTrackBar& VolumeBar = Find<TMyTrackBar>(Form(), "VolumeBar");
    QSpinBox& SpinEditThresh = Find<QSpinBox>(Form(), "SpinEditThresh");
    QSpinBox& SpinEditRelease = Find<QSpinBox>(Form(), "SpinEditRelease");
    EXPECT_EQ(VolumeBar.value(), 30);
    EXPECT_EQ(SpinEditThresh.value(), 500);
    EXPECT_EQ(st.Settings.SilenceThreshold, 500);
    EXPECT_EQ(SpinEditRelease.value(), 400);
    EXPECT_EQ(QString::fromStdString(st.Settings.OutputFolder), dir.path());
}

// A read-only preset read at start-up: its values show, and closing the
// window writes the copy in the configuration folder (made on the way) and
// leaves the preset as it was.
TEST_F(Startup, AReadOnlyPresetAppliesAndTheCopyIsWritten) {
    // A preset beside the program, made read-only for everyone before start.
    const QString preset = dir.filePath("bin/Quenlor.ini");
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    {
        QFile f(preset);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\nVolume=15\n");
    }
    QFile(preset).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The copy's folders do not exist yet; writing the copy has to create them.
    const QString copy = dir.filePath("config/Sarvello/Quenlor.ini");
    windows.reset();
    st = Session{};
    // The third argument is the preset read at start. The second is where the settings are
    // written.
    windows = std::make_unique<ProgramWindows>(editor, copy, preset);
    EXPECT_EQ(Control<TMyTrackBar>("VolumeBar").value(), 15);
    Control<TMyTrackBar>("VolumeBar").setValue(35);
    Form().show();
    // Closing writes the changed volume to the copy with no error message.
    EXPECT_TRUE(Form().close());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Volume=35\n"));
    QFile kept(preset);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The preset keeps its original bytes.
    EXPECT_EQ(kept.readAll(), "[Settings]\nVolume=15\n");
}

TEST_F(Startup, FailedSaveIsReportedAndTheWindowStillCloses) {
    // A settings path inside a folder that does not exist cannot be written.
    windows.reset();
    st = Session{};
    // Its parent folders are missing, so saving fails.
    windows = std::make_unique<ProgramWindows>(editor, dir.filePath("missing/folder/Quenlor.ini"));
    TForm1& f = Form();
    f.show();
    EXPECT_TRUE(f.close());
    // Exactly one message names the settings file, and the window closes anyway.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Quenlor.ini")) << messages[0].toStdString();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Startup, ViewerIsOfferedOnlyWithTheMarkerInTheWorkingDirectory) {
    const QString before = QDir::currentPath();
    QTemporaryDir withMarker, without;
    {
        QFile marker(withMarker.filePath("test.chk"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    // The marker is looked for in the working directory when the windows are made.
    ASSERT_TRUE(QDir::setCurrent(withMarker.path()));
    Restart();
    EXPECT_TRUE(Form().ViewerMode());
    EXPECT_TRUE(Find<QAction>(Form(), "menuViewer").isVisible());

    // A marker beside the program does not count.
    const QString besideProgram = QCoreApplication::applicationDirPath() + "/test.chk";
    // A marker is made beside the program only when none is there, so an existing one is never
    // deleted.
    const bool madeBeside = !QFileInfo::exists(besideProgram);
    if (madeBeside) {
        QFile marker(besideProgram);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir::setCurrent(without.path()));
    Restart();
    // The windows have already checked for the marker, so it can go at once.
    if (madeBeside) QFile::remove(besideProgram);
    EXPECT_FALSE(Form().ViewerMode());
    EXPECT_FALSE(Find<QAction>(Form(), "menuViewer").isVisible());
    // Puts back the working directory for the tests that follow.
    QDir::setCurrent(before);
}

TEST_F(Startup, ViewerShowsTheWalkOfTheOpenFile) {
    const QString before = QDir::currentPath();
    QTemporaryDir work;
    {
        QFile marker(work.filePath("test.chk"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    Restart();
    // Viewer mode is fixed when the windows are made, so the directory is restored right away.
    QDir::setCurrent(before);
    TForm1& f = Form();
    ASSERT_TRUE(f.OpenFile(DataFile("cbr_noinfo.mp3")));

    TFormViewer& v = windows->FormViewer;
    v.show();
    EXPECT_EQ(v.windowTitle(), "FormViewer");
    // Row 0 holds the column names. Row 1 describes frame 0: its offset, its size as the gap to
    // the next offset, and its first header byte.
    EXPECT_EQ(v.GridModel.rowCount(), 1004);
    EXPECT_EQ(v.GridModel.columnCount(), 10);
    EXPECT_EQ(v.GridModel.Cell(0, 0), "FrmPos");
    EXPECT_EQ(v.GridModel.Cell(0, 9), "gain22");
    EXPECT_EQ(v.GridModel.Cell(1, 0), QString::number(st.Frames.FrameOffsets[0]));
    EXPECT_EQ(v.GridModel.Cell(1, 1), QString::number(st.Frames.FrameOffsets[1] - st.Frames.FrameOffsets[0]));
    EXPECT_EQ(v.GridModel.Cell(1, 2), "255");  // first header byte
    // The last rows are left empty.
    EXPECT_TRUE(v.GridModel.Cell(1002, 0).isEmpty());
    EXPECT_TRUE(v.Memo1.toPlainText().contains("First Frame Pos - ")) << v.Memo1.toPlainText().toStdString();
    // The memo reports the frame count that the stream holds.
    EXPECT_TRUE(v.Memo1.toPlainText().contains(QString("Real Frames - %1").arg(st.Stream.FrameCount)));
    v.BtnClose.click();
    EXPECT_FALSE(v.isVisible());
}

TEST_F(Startup, HelpAndExplorerGoThroughTheShell) {
    QAction& menuContent = Find<QAction>(Form(), "menuContent");
    QAction& menuExplorer = Find<QAction>(Form(), "menuExplorer");
    QAction& pmenuExplorer = Find<QAction>(Form(), "pmenuExplorer");
    const QString help = TForm1::HelpFilePath();
    EXPECT_TRUE(help.endsWith("/test_ui.chm")) << help.toStdString();

    // With no help file present, the request must fall back to another manual.
    QFile::remove(help);
    // Without a help file or an installed manual, the source tree's manual.
    menuContent.trigger();
    // Without an installed manual either, the source tree's manual is sent to the shell.
    EXPECT_EQ(shellRequests, QStringList{QString::fromStdString(SourceTreeManualPath())});
    EXPECT_TRUE(messages.isEmpty());
    shellRequests.clear();
    {
        QFile file(help);
        // An empty file at the help path is enough for it to be chosen.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    menuContent.trigger();
    QFile::remove(help);
    EXPECT_EQ(shellRequests, QStringList{help});

    shellRequests.clear();
    st.Settings.OutputFolder = dir.path().toStdString();
    // Both explorer commands send the output folder to the shell.
    menuExplorer.trigger();
    pmenuExplorer.trigger();
    EXPECT_EQ(shellRequests, QStringList({dir.path(), dir.path()}));
}

TEST_F(Startup, AboutBox) {
    TFormAbout& a = windows->FormAbout;
    EXPECT_EQ(a.windowTitle(), "About Sarvello");
    EXPECT_EQ(a.Lab1.text(), "Sarvello 2.3");
    EXPECT_EQ(a.Lab0.text(), "Sarvello 2.3");
    EXPECT_EQ(a.Lab1.font().pixelSize(), 23);
    EXPECT_TRUE(a.Lab1.font().bold());
    EXPECT_EQ(a.Lab1.palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(a.Lab0.palette().color(QPalette::WindowText), QColor(192, 192, 192));
    // Lab0 is a grey copy of the title set one pixel right and down, as a shadow.
    EXPECT_EQ(a.Lab0.pos(), a.Lab1.pos() + QPoint(1, 1));
    EXPECT_EQ(a.ImageAbout.pixmap().size(), QSize(48, 48));
    EXPECT_EQ(a.BtnOK.text(), "OK");
    a.show();
    // The designed size, with the window shown at 96 dpi.
    EXPECT_EQ(a.size(), QSize(376, 286));  // 96 dpi: the designed size
    a.BtnOK.click();
    EXPECT_FALSE(a.isVisible());
}

TEST_F(Startup, StatusTimerShowsProgressAndLeavesTheTextAlone) {
    QLabel& LabStatus = Find<QLabel>(Form(), "LabStatus");
    QProgressBar& ProgressBar = Find<QProgressBar>(Form(), "ProgressBar");
    QLabel& LabStatus0 = Find<QLabel>(Form(), "LabStatus0");
    LabStatus.setText("Calculating Peaks - 12.0%");
    st.Progress.ProgressPercent = 12.5;
    // WaitFor pumps events for up to 1000 ms, so the status timer gets its turn.
    WaitFor([&] { return !ProgressBar.isHidden(); }, 1000);
    EXPECT_FALSE(ProgressBar.isHidden());
    // 12.5 percent shows as 12, and the label's own text is left untouched.
    EXPECT_EQ(ProgressBar.value(), 12);
    EXPECT_EQ(LabStatus.text(), "Calculating Peaks - 12.0%");

    // At zero the bar hides and both status labels return to "Open a file".
    st.Progress.ProgressPercent = 0.0;
    WaitFor([&] { return ProgressBar.isHidden(); }, 1000);
    EXPECT_TRUE(ProgressBar.isHidden());
    EXPECT_EQ(LabStatus.text(), "Open a file");
    EXPECT_EQ(LabStatus0.text(), "Open a file");
}

TEST_F(Startup, ResizeLaysTheWindowOutAgain) {
    TForm1& f = Form();
    ClientArea& client = Find<ClientArea>(f, "ClientArea");
    QStatusBar& StBar = Find<QStatusBar>(f, "StBar");
    QToolButton& SpdBtnDec = Find<QToolButton>(f, "SpdBtnDec");
    PositionScrollBar& ScrollBar = Find<PositionScrollBar>(f, "ScrollBar");
    QFrame& PanelList = Find<QFrame>(f, "PanelList");
    QFrame& PanelTags = Find<QFrame>(f, "PanelTags");
    BitmapView& WaveView = Find<BitmapView>(f, "WaveView");
    BitmapView& MeterView = Find<BitmapView>(f, "MeterView");
    QFrame& PanelControl = Find<QFrame>(f, "PanelControl");
    QProgressBar& ProgressBar = Find<QProgressBar>(f, "ProgressBar");
    f.show();
    // Events are pumped so the first layout is done before the resize.
    Pump(50);
    f.resize(1100, 760);
    // The resize is laid out once the events in hand are handled.
    WaitFor([&] { return f.LaidOutSize() == f.frameGeometry().size(); }, 1000);
    EXPECT_TRUE(f.InitialDrawDone());
    EXPECT_EQ(f.LaidOutSize().width(), f.frameGeometry().width());
    EXPECT_EQ(f.LaidOutSize().height(), f.frameGeometry().height());
    // The client area spans the whole window width.
    const int W = client.width(), H = client.height();
    EXPECT_EQ(W, 1100);
    // The status bar is 19 pixels high at the bottom, and the waveform view is 60 pixels narrower
    // than the client, both its widget and its image.
    EXPECT_EQ(StBar.geometry(), QRect(0, H - 19, W, 19));
    EXPECT_EQ(SpdBtnDec.x(), W - 25 - 2);
    EXPECT_EQ(ScrollBar.x() + ScrollBar.width(), f.Geometry().WaveAreaRight);
    EXPECT_EQ(PanelList.x() + PanelList.width(), PanelTags.x());
    EXPECT_EQ(WaveView.geometry(), QRect(20, 0, W - 60, ScrollBar.y() - 1));
    EXPECT_EQ(WaveView.Shown().width(), W - 60);
    EXPECT_EQ(MeterView.Shown().height(), PanelControl.y() - 1);
    // The progress bar runs from x 401 to 2 pixels short of the right edge.
    EXPECT_EQ(ProgressBar.geometry(), QRect(401, 4, W - 401 - 2, 13));
}

TEST_F(Startup, RestoreFromMinimisedRedrawsTheWaveform) {
    TForm1& f = Form();
    BitmapView& WaveView = Find<BitmapView>(f, "WaveView");
    ASSERT_TRUE(f.OpenFile(DataFile("sample.mp3")));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Pump(50);
    // wave refers to the view's live image, so it follows later redraws, while drawn is a fixed
    // copy.
    const QImage& wave = WaveView.Shown();
    const QImage drawn = wave.copy();

    // The view moves without a redraw; the state changes arrive as events
    // while the calls run, and the 33 ms timer, which redraws after a resize,
    // gets no turn in between.
    editor.View.ViewFirstFrame = 100;
    f.showMinimized();
    EXPECT_EQ(wave, drawn) << "minimising draws nothing";
    f.showNormal();
    EXPECT_NE(wave, drawn) << "restoring draws the view as it is now";
}

TEST_F(Startup, AutomaticZoomInRunsAfterThePaintNotInsideIt) {
    // No file: every paint zooms in one level until level 1.
    TForm1& f = Form();
    ClientArea& client = Find<ClientArea>(f, "ClientArea");
    f.show();
    Pump(50);
    editor.View.ZoomLevel = 5;
    // repaint() paints at once. The zoom is unchanged right after, so the zoom step runs after the
    // paint rather than inside it.
    client.repaint();
    EXPECT_EQ(editor.View.ZoomLevel, 5);  // nothing changed inside the paint event
    // Pumping events lets the zoom steps run one level at a time, down to level 1.
    Pump(100);
    EXPECT_EQ(editor.View.ZoomLevel, 1);

    // The same through real paint events of the window.
    editor.View.ZoomLevel = 4;
    // A second start from level 4 reaches level 1 the same way.
    client.repaint();
    Pump(100);
    EXPECT_EQ(editor.View.ZoomLevel, 1);
}

}  // namespace
}  // namespace sarvello::testing
