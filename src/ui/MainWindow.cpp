#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QSignalBlocker>
#include <QResizeEvent>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <exception>
#include <new>

#include "desk/FileOpening.h"
#include "session/OpenPipeline.h"
#include "core/Error.h"
#include "desk/HelpLocation.h"
#include "core/files/InputFile.h"
#include "core/settings/MusicFolder.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsLocation.h"
#include "core/mpeg/SourceAnalysis.h"
#include "core/parts/SplitModes.h"
#include "desk/StatusLine.h"
#include "core/text/TimeText.h"
#include "desk/WindowLayout.h"
#include "desk/Zoom.h"
#include "render/LevelMeter.h"
#include "render/WaveformRenderer.h"
#include "ui/ControlBuilders.h"
#include "ui/CursorLine.h"
#include "ui/Dialogs.h"
#include "ui/Pictures.h"
#include "ui/ProgramPicture.h"
#include "ui/Style.h"
#include "ui/TFormAbout.h"
#include "ui/TFormViewer.h"
#include "ui/WaitCursor.h"

namespace sarvello {

namespace {

LayoutRect RectOf(const QWidget& w) { return {w.x(), w.y(), w.width(), w.height()}; }

// Why the file cannot be read, as the command line says it; empty when it can.
// The probe alone would call a missing file one that is not MP3, and would
// wait forever on a pipe.
QString UnreadableFileMessage(const QString& path) {
    return QString::fromStdString(InputFileMessage(path.toStdString()));
}

}  // namespace

TForm1::TForm1(Editor& editor, AudioEngine& engine, const QString& settingsPath, const QString& settingsReadPath)
    : Ed(editor), St(editor.Work), Engine(engine), settingsPath_(settingsPath), settingsReadPath_(settingsReadPath) {
    if (settingsPath_.isEmpty()) {
        const std::string program = QCoreApplication::applicationFilePath().toStdString();
        const SettingsFiles files = SettingsFilesFor(program, CurrentSettingsEnvironment());
        settingsPath_ = QString::fromStdString(files.Write);
        settingsReadPath_ = QString::fromStdString(files.Read);
        // The configuration folder may not exist before the first save.
        if (files.Write != SettingsPathFor(program)) settingsFolderToMake_ = QFileInfo(settingsPath_).absolutePath();
    }
    if (settingsReadPath_.isEmpty()) settingsReadPath_ = settingsPath_;
    if (settingsFolderToMake_.isEmpty() && settingsReadPath_ != settingsPath_)
        settingsFolderToMake_ = QFileInfo(settingsPath_).absolutePath();
    setObjectName("TForm1");
    setWindowTitle("Sarvello");
    setWindowIcon(QIcon(QPixmap::fromImage(ProgramPicture())));
    setFont(WindowFont());
    setMinimumSize(800, 600);
    setAcceptDrops(true);
    resize(800, 600);
    SetBackground(*this, ShellPanelColor());
    setCentralWidget(&Client);
    setMenuBar(&MainMenu1);

    BuildMenus();
    ScrollBar.setObjectName("ScrollBar");
    Apply(ScrollBar, Design().ScrollBar);
    ScrollBar.SetLargeChange(10);
    BuildEditMenu();
    BuildOptionsMenu();
    WaveView.setObjectName("WaveView");
    MeterView.setObjectName("MeterView");

    connect(&Client, &ClientArea::Painted, this, &TForm1::FormPaint);
    connect(&Client, &ClientArea::ContextMenuRequested, this,
            [this](const QPoint&, const QPoint& globalPos) {
                if (!Busy()) PMenu.popup(globalPos);
            });
    connect(&ScrollBar, &PositionScrollBar::Change, this, &TForm1::ScrollBarChange);
    connect(&transport_.SpdBtnInc, &QToolButton::clicked, this, &TForm1::SpdBtnIncClick);
    connect(&transport_.SpdBtnDec, &QToolButton::clicked, this, &TForm1::SpdBtnDecClick);
    connect(&menuZoomIn, &QAction::triggered, this, &TForm1::SpdBtnIncClick);
    connect(&menuZoomOut, &QAction::triggered, this, &TForm1::SpdBtnDecClick);
    connect(&transport_, &TransportBar::StatusClicked, this, &TForm1::LabStatusClick);

    ConnectMouseHandlers();
    ConnectPlaybackHandlers();
    Timer33ms.setObjectName("Timer33ms");
    Timer33ms.setInterval(33);
    connect(&Timer33ms, &QTimer::timeout, this, &TForm1::Timer33msTimer);
    TimerStatus.setObjectName("TimerStatus");
    TimerStatus.setInterval(100);
    connect(&TimerStatus, &QTimer::timeout, this, &TForm1::TimerStatusTimer);
    ConnectPartHandlers();
    ConnectSplitHandlers();
    ConnectCutLineFileHandlers();
    ConnectJobHandlers();

    FormCreate();
    Timer33ms.start();
    TimerStatus.start();
    // The keys start on the waveform rather than on the first control that
    // takes the focus (Play), so that Space plays and stops from the start.
    Client.setFocus();
}

TForm1::~TForm1() {
    Timer33ms.stop();
    TimerStatus.stop();
    FormDestroy();
}

void TForm1::AttachWindows(TFormViewer* viewer, CursorLine* line1, TFormConfirm* confirm, TFormAbout* about,
                           CursorLine* line2) {
    FormViewer = viewer;
    FormLine1 = line1;
    FormConfirm = confirm;
    FormAbout = about;
    FormLine2 = line2;
    if (FormViewer != nullptr) {
        FormViewer->SetContentSource([this] {
            ViewerContent content;
            content.Rows = viewerData_.Rows(St.Frames, St.Stream.FrameCount);
            content.Summary = viewerData_.SummaryLines(St.Source, St.Stream, St.Frames);
            return content;
        });
    }
}

// ---------------------------------------------------------------------------
// Construction of the controls at their design positions.

void TForm1::BuildMenus() {
    MainMenu1.setObjectName("MainMenu1");
    menuFile.setObjectName("menuFile");
    menuHelp.setObjectName("menuHelp");
    MainMenu1.addMenu(&menuFile);
    MainMenu1.addMenu(&menuEdit);
    MainMenu1.addMenu(&menuOptions);
    MainMenu1.addMenu(&menuHelp);

    menuOpen.setObjectName("menuOpen");
    menuSplit.setObjectName("menuSplit");
    menuSaveWithChapters.setObjectName("menuSaveWithChapters");
    menuImportCutLines.setObjectName("menuImportCutLines");
    menuExportCutLines.setObjectName("menuExportCutLines");
    menuViewer.setObjectName("menuViewer");
    menuExplorer.setObjectName("menuExplorer");
    menuExit.setObjectName("menuExit");
    menuContent.setObjectName("menuContent");
    menuAbout.setObjectName("menuAbout");
    menuFile.addAction(&menuOpen);
    menuFile.addAction(&menuSplit);
    menuFile.addAction(&menuSaveWithChapters);
    menuFile.addAction(&menuImportCutLines);
    menuFile.addAction(&menuExportCutLines);
    menuFile.addAction(&menuViewer);
    menuFile.addSeparator();
    menuFile.addAction(&menuExplorer);
    menuFile.addSeparator();
    menuFile.addAction(&menuExit);
    menuHelp.addAction(&menuContent);
    menuHelp.addSeparator();
    menuHelp.addAction(&menuAbout);
    menuViewer.setVisible(false);

    connect(&menuOpen, &QAction::triggered, this, &TForm1::menuOpenClick);
    connect(&menuViewer, &QAction::triggered, this, &TForm1::menuViewerClick);
    connect(&menuExplorer, &QAction::triggered, this, &TForm1::menuExplorerClick);
    connect(&menuExit, &QAction::triggered, this, &TForm1::menuExitClick);
    connect(&menuContent, &QAction::triggered, this, &TForm1::menuContentClick);
    connect(&menuAbout, &QAction::triggered, this, &TForm1::menuAboutClick);

    PMenu.setObjectName("PMenu");
    pmenuPlayPart.setObjectName("pmenuPlayPart");
    pmenuStop.setObjectName("pmenuStop");
    pmenuUsePart.setObjectName("pmenuUsePart");
    pmenuClear.setObjectName("pmenuClear");
    pmenuSplit.setObjectName("pmenuSplit");
    pmenuExplorer.setObjectName("pmenuExplorer");
    PMenu.addAction(&pmenuPlayPart);
    PMenu.addAction(&pmenuStop);
    PMenu.addSeparator();
    PMenu.addAction(&pmenuUsePart);
    PMenu.addSeparator();
    PMenu.addAction(&pmenuClear);
    PMenu.addAction(&pmenuSplit);
    PMenu.addSeparator();
    PMenu.addAction(&pmenuExplorer);
    connect(&pmenuExplorer, &QAction::triggered, this, &TForm1::menuExplorerClick);
}

// ---------------------------------------------------------------------------
// Start and end.

void TForm1::FormCreate() {
    // Without a sound device playback fails later with its own message;
    // decoding works regardless.
    Engine.Init();

    Ed.View.ZoomLevel = 1;
    St.Stream.FrameDuration = 0.02612;
    St.Progress.DecimalSeparator = QLocale().decimalPoint().toStdString();

    lastWindowWidth_ = frameGeometry().width();
    lastWindowHeight_ = frameGeometry().height();

    LoadSettings(St.Settings, settingsReadPath_.toStdString());
    splitSettings_.ShowSilenceSettings(St.Settings.SilenceThreshold, St.Settings.SilencePause);
    transport_.VolumeBar.setValue(St.Settings.Volume);
    UpdateSplitControls();
    UpdateFileCommands();

    // The marker is looked up in the working directory, never beside the program.
    viewerMode_ = false;
    if (QFileInfo::exists("test.chk")) {
        menuViewer.setVisible(true);
        viewerMode_ = true;
    }

    baseFontSize_ = 8;  // points, as the window font's 11 pixels at 96 dpi
    baseFontName_ = QFontInfo(font()).family().toStdString();

    // The central widget gets its size from the window's layout.
    if (layout() != nullptr) layout()->activate();
    LayoutWindow();
    UpdateScrollBar();
    PaintBackground();

    if (St.Settings.OutputFolder.empty()) {
        try {
            St.Settings.OutputFolder = CreateMusicFolder();
        } catch (const SarvelloError&) {
            // Left empty: the split dialog then asks for a folder.
        }
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A job still running is asked to stop.
    if (job_ != nullptr) job_->RequestStop();
    FormCloseQuery();
    event->accept();
}

void TForm1::FormCloseQuery() {
    // A failed save is reported; the window still closes.
    try {
        if (!settingsFolderToMake_.isEmpty()) QDir().mkpath(settingsFolderToMake_);
        SaveSettings(St.Settings, settingsPath_.toStdString(), settingsReadPath_.toStdString());
    } catch (const SarvelloError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

void TForm1::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    PlayStream.Reset();
    Engine.Free();
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)) {
            DrawWaveform();
        }
    }
    QMainWindow::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Layout and drawing.

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    QueueRelayout();
}

bool TForm1::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) QueueRelayout();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange) QueueRelayout();
#endif
    return QMainWindow::event(event);
}

void TForm1::QueueRelayout() {
    // Queued rather than run inside the event: the relayout lets events run.
    if (relayoutQueued_) return;
    relayoutQueued_ = true;
    QTimer::singleShot(0, this, &TForm1::RelayoutIfResized);
}

void TForm1::RelayoutIfResized() {
    const int outerW = frameGeometry().width();
    const int outerH = frameGeometry().height();
    if (outerW != lastWindowWidth_ || outerH != lastWindowHeight_ || WaveBitmap.Ratio() != devicePixelRatioF()) {
        if (FormLine1 != nullptr) FormLine1->resize(FormLine1->width(), 0);
        QCoreApplication::processEvents();
        LayoutWindow();
        UpdateScrollBar();
        PaintBackground();
        QCoreApplication::processEvents();
        DrawWaveform();
        DrawLevelMeter();
        lastWindowWidth_ = outerW;
        lastWindowHeight_ = outerH;
    }
    // A resize while the events ran is laid out next.
    relayoutQueued_ = false;
    if (frameGeometry().size() != LaidOutSize()) QueueRelayout();
}

void TForm1::LayoutWindow() {
    LayoutInput in;
    in.ClientWidth = Client.width();
    in.ClientHeight = Client.height();
    in.StBar = RectOf(statusBar_);
    in.PanelLeft = RectOf(splitSettings_);
    in.PanelTags = RectOf(tagPanel_);
    in.PanelList = RectOf(partList_);
    in.PanelControl = RectOf(transport_);
    in.SpdBtnInc = RectOf(transport_.SpdBtnInc);
    in.SpdBtnDec = RectOf(transport_.SpdBtnDec);
    in.ScrollBar = RectOf(ScrollBar);
    in.ProgressBar = RectOf(statusBar_.ProgressBar);
    in.StatusPanel0Width = statusBar_.StBarPanel0.width();
    in.Channels = St.Stream.Channels;
    in.FrameCount = St.Stream.FrameCount;
    const WindowLayout l = ComputeWindowLayout(in);

    Apply(statusBar_, l.StBar);
    Apply(splitSettings_, l.PanelLeft);
    Apply(tagPanel_, l.PanelTags);
    Apply(partList_, l.PanelList);
    partList_.ListView1.resize(l.ListView1Width, partList_.ListView1.height());
    Apply(transport_, l.PanelControl);
    Apply(transport_.SpdBtnDec, l.SpdBtnDec);
    Apply(transport_.SpdBtnInc, l.SpdBtnInc);
    Apply(ScrollBar, l.ScrollBar);
    Apply(statusBar_.ProgressBar, l.ProgressBar);
    if (job_ != nullptr) statusBar_.PlaceCancel();
    geometry_ = l.Geometry;

    // The images are drawn at the screen's pixel density; their arithmetic stays in logical pixels.
    const double ratio = devicePixelRatioF();
    if (WaveBitmap.Width() != std::max(0, l.WaveBitmapWidth) ||
        WaveBitmap.Height() != std::max(0, l.WaveBitmapHeight) || WaveBitmap.Ratio() != ratio) {
        WaveBitmap.Resize(l.WaveBitmapWidth, l.WaveBitmapHeight, ratio);
    }
    WaveView.setGeometry(geometry_.WaveAreaLeft, geometry_.WaveAreaTop, WaveBitmap.Width(), WaveBitmap.Height());
    if (MeterBitmap.Width() != std::max(0, l.MeterBitmapWidth) ||
        MeterBitmap.Height() != std::max(0, l.MeterBitmapHeight) || MeterBitmap.Ratio() != ratio) {
        MeterBitmap.Resize(l.MeterBitmapWidth, l.MeterBitmapHeight, ratio);
    }
    MeterView.setGeometry(geometry_.MeterAreaLeft, geometry_.WaveAreaTop, MeterBitmap.Width(), MeterBitmap.Height());
}

void TForm1::PaintBackground() { Client.update(); }

void TForm1::DrawWaveform() {
    sarvello::DrawWaveform(WaveBitmap, {St.Stream, St.Peaks, St.Parts, Ed.View, St.FileLoaded}, geometry_, baseFontName_, baseFontSize_);
    WaveView.update();
}

void TForm1::DrawLevelMeter() {
    sarvello::DrawLevelMeter(MeterBitmap, St.Peaks, Ed.Playback, geometry_, frameGeometry().height());
    MeterView.update();
}

void TForm1::ShowTimeLabels(double seconds) { transport_.ShowTime(seconds); }

void TForm1::ShowStatus(const QString& text) { transport_.ShowStatus(text); }

void TForm1::UpdateScrollBar() {
    const ScrollBarSettings s = sarvello::UpdateScrollBar(Ed.View, St.Stream.FrameCount, geometry_);
    if (s.PageSizeApplies) ScrollBar.SetPageSize(s.PageSize);
    ScrollBar.SetPosition(s.Position);  // runs ScrollBarChange when the position moves
    ScrollBar.SetSmallChange(s.SmallChange);
    ScrollBar.SetLargeChange(s.LargeChange);
}

void TForm1::ScrollBarChange(int position) {
    Ed.View.ViewFirstFrame = ViewFirstFrameForPosition(Ed.View, St.Stream.FrameCount, position);
    DrawWaveform();
}

void TForm1::SpdBtnIncClick() {
    if (!ZoomIn(Ed.View)) return;
    UpdateScrollBar();
    DrawWaveform();
}

void TForm1::SpdBtnDecClick() {
    if (!ZoomOut(Ed.View, St.Stream.FrameCount, geometry_)) return;
    UpdateScrollBar();
    DrawWaveform();
}

void TForm1::FormPaint() {
    // The compositor keeps the waveform's pixels; other triggers redraw it.
    DrawLevelMeter();
    // The automatic zoom-in changes the layout and repaints. Run from inside
    // this paint event it would nest one paint in another, so it is queued to
    // run once the paint is over.
    if (!autoZoomQueued_ && !Busy() && AutoZoomInNeeded(Ed.View, St.Stream.FrameCount, geometry_)) {
        autoZoomQueued_ = true;
        QTimer::singleShot(0, this, &TForm1::AutoZoomInStep);
    }
}

void TForm1::AutoZoomInStep() {
    autoZoomQueued_ = false;
    if (Busy() || !AutoZoomInNeeded(Ed.View, St.Stream.FrameCount, geometry_)) return;
    ZoomIn(Ed.View);
    LayoutWindow();
    UpdateScrollBar();
    PaintBackground();
    DrawWaveform();
    // One level per step, until the file no longer fits into half the columns,
    // whether or not another paint event comes.
    if (AutoZoomInNeeded(Ed.View, St.Stream.FrameCount, geometry_)) {
        autoZoomQueued_ = true;
        QTimer::singleShot(0, this, &TForm1::AutoZoomInStep);
    }
}

// ---------------------------------------------------------------------------
// Timers.

void TForm1::Timer33msTimer() {
    if (!initialDrawDone_) {
        initialDrawDone_ = true;
        DrawWaveform();
    }
    PlaybackTick();
}

void TForm1::TimerStatusTimer() {
    const StatusLineUpdate u = StatusTick(St.Progress, Ed.Playback, St.Parts, St.Stream.FrameDuration, St.FileLoaded);
    if (u.ShowProgressBar) {
        statusBar_.ProgressBar.setValue(u.ProgressValue);
        statusBar_.ProgressBar.show();
        return;
    }
    statusBar_.ProgressBar.hide();
    if (u.StatusText) ShowStatus(QString::fromStdString(*u.StatusText));
    if (u.HandCursor) transport_.LabStatus.setCursor(*u.HandCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (u.ResetTimeDisplay) ShowTimeLabels(0.0);
    transport_.LabStatus0.setText(transport_.LabStatus.text());
}

// ---------------------------------------------------------------------------
// Commands.

void TForm1::LabStatusClick() {
    // Without a file the plate offers the open dialog.
    if (!St.FileLoaded && !Busy()) menuOpenClick();
}

void TForm1::menuViewerClick() {
    if (FormViewer != nullptr) FormViewer->exec();
}

void TForm1::menuExplorerClick() { OpenWithShell(QString::fromStdString(St.Settings.OutputFolder)); }

void TForm1::menuExitClick() { close(); }

QString TForm1::HelpFilePath() {
    // Named after the program file by the same rule as the settings file.
    return QString::fromStdString(HelpFilePathFor(QCoreApplication::applicationFilePath().toStdString()));
}

void TForm1::menuContentClick() {
    // The help file beside the program, else the installed manual, else the
    // source tree's; when none exists the user is told where they were looked for.
    const std::vector<std::string> places =
        HelpPlaces(QCoreApplication::applicationFilePath().toStdString(), sourceManual_.toStdString());
    const std::string help =
        HelpToOpen(places, [](const std::string& p) { return QFileInfo::exists(QString::fromStdString(p)); });
    if (help.empty()) {
        ShowMessage(this, QString::fromStdString(HelpNotFoundText(places)));
        return;
    }
    OpenWithShell(QString::fromStdString(help));
}

void TForm1::menuAboutClick() {
    if (FormAbout != nullptr) FormAbout->exec();
}

void TForm1::menuOpenClick() {
    const QString path = AskOpenFileName(this, QString::fromStdString(St.Settings.LastOpenFolder));
    if (path.isEmpty()) return;
    OpenFile(path);
}

void TForm1::ShowClosedFile() {
    // The play stream reads the bytes CloseFile frees.
    PlayStream.Reset();
    CloseEditorFile(Ed);
    UpdateEditMenu();
    setWindowTitle("Sarvello");
    statusBar_.StBarPanel0.clear();
    ShowChapterCount();
    RefreshPartList();
    ClearTagPanel();
    ScrollBar.SetPosition(0);
    UpdateScrollBar();
    LayoutWindow();
    DrawWaveform();
    UpdateSplitControls();
    UpdateFileCommands();
    ShowStatus("Open a file");
}

bool TForm1::OpenFile(const QString& path) {
    if (Busy()) return false;
    // Refused before anything of the open file changes.
    if (const QString problem = UnreadableFileMessage(path); !problem.isEmpty()) {
        ShowMessage(this, problem);
        return false;
    }
    opening_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{opening_};
    WaitCursor cursor;

    StopPlayback();
    const QString statusBefore = transport_.LabStatus.text();
    ShowStatus("Opening file");
    cursor.On();

    // The file opens into a session of its own on the job's thread; the open
    // one stays as it is until the new one is complete.
    FileOpening opening(St);
    FileOpeningReports reports;
    reports.Progress = [this](double percent) { PostJobProgress(percent); };
    reports.Status = [this](const std::string& text) { PostJobStatus(text); };
    reports.AfterStage = [this](OpenStage stage) {
        if (stage == OpenStage::Walk) PostJobStatus("Calculating Peaks");
    };
    reports.Viewer = viewerMode_;
    const std::string file = path.toStdString();
    const JobOutcome outcome =
        RunJob([&](const BackgroundJob& job) { RunFileOpening(opening, file, Engine, job, reports); });
    cursor.Off();

    if (outcome.Error) {
        // A stop the user asked for ends the open with JobStopped, or with
        // whatever the stage it stopped threw first.
        const bool stopped = outcome.StopRequested;
        // A refused or stopped open leaves the open file as it was; a failure
        // once the file was taken leaves no file open, as the new one was
        // meant to replace it.
        if (!stopped && opening.Accepted) {
            ShowClosedFile();
        } else {
            ShowStatus(St.FileLoaded ? statusBefore : QString("Open a file"));
        }
        if (!stopped) ShowMessage(this, JobErrorText(outcome.Error));
        return false;
    }

    // The play stream reads FileData in place: it must be gone before the
    // bytes it reads are replaced.
    PlayStream.Reset();
    TakeOpenedFile(Ed, opening);
    if (viewerMode_) viewerData_ = std::move(opening.Viewer);
    setWindowTitle(path);
    statusBar_.StBarPanel0.setText(QString::fromStdString(StreamInfoText(St.Stream)));
    ClearTagPanel();
    // A file with a tag of either kind shows it; one without shows an empty panel.
    if (St.Source.HasId3v1 || Ed.SourceTexts != TagFields{}) ShowPartTags(1);
    ShowTimeLabels(St.Stream.DurationSeconds);
    Ed.View.ZoomLevel = InitialZoomLevel(St.Stream.FrameCount, geometry_);
    RefreshPartList();

    splitSettings_.SpinEditParts.setValue(2);
    if (const auto texts = SetTimeFromParts(St.Stream.DurationSeconds, 2)) {
        splitSettings_.EditTimeMM.setText(QString::fromStdString(texts->Minutes));
        splitSettings_.EditTimeSS.setText(QString::fromStdString(texts->Seconds));
    }

    ScrollBar.SetPosition(0);
    Ed.View.ViewFirstFrame = 0;
    UpdateScrollBar();
    LayoutWindow();
    DrawWaveform();
    UpdateSplitControls();
    UpdateFileCommands();

    PlayStream =
        ScopedStream(Engine, Engine.StreamCreateMemory(St.Source.FileData.data(), St.Source.FileData.size(), false));
    UpdateEditMenu();
    ShowChapterCount();

    for (CursorLine* line : {FormLine1, FormLine2}) {
        if (line == nullptr) continue;
        line->HideLine();
        line->show();
    }
    St.Settings.LastOpenFolder = QFileInfo(path).absolutePath().toStdString();
    return true;
}

}  // namespace sarvello
