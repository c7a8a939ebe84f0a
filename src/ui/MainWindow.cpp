#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QMouseEvent>
#include <QStandardPaths>
#include <algorithm>
#include <exception>
#include <new>

#include "core/Error.h"
#include "core/WindowLayout.h"
#include "ui/CursorLine.h"
#include "ui/Dialogs.h"
#include "ui/Pictures.h"
#include "ui/ProgramPicture.h"
#include "ui/Style.h"
#include "ui/TFormAbout.h"
#include "ui/TFormViewer.h"

namespace sarvello {

namespace {

constexpr int StatusBarHeight = 19;

void Place(QWidget& w, const char* name, int left, int top, int width, int height) {
    w.setObjectName(name);
    w.setGeometry(left, top, width, height);
}

void PlaceLabel(QLabel& l, const char* name, const QString& text, int left, int top) {
    l.setObjectName(name);
    l.setText(text);
    l.adjustSize();
    l.move(left, top);
}

void MakeSpeedButton(QToolButton& b, const char* name, const QString& caption, const QString& hint,
                     int left, int top, int width, int height) {
    Place(b, name, left, top, width, height);
    b.setText(caption);
    b.setToolTip(hint);
    b.setAutoRaise(false);
    b.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void MakePanel(QFrame& f, const char* name, int left, int top, int width, int height) {
    Place(f, name, left, top, width, height);
    f.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f.setLineWidth(1);
    SetBackground(f, PanelColor());
}

// A spin edit whose value changes only through its arrows.
void MakeSpinEdit(QSpinBox& s, const char* name, int min, int max, int step, int value, int left,
                  int top, int width) {
    Place(s, name, left, top, width, 21);
    s.setRange(min, max);
    s.setSingleStep(step);
    s.setValue(value);
    if (QLineEdit* edit = s.findChild<QLineEdit*>()) edit->setReadOnly(true);
    SetEditBackground(s);
}

void MakeEdit(QLineEdit& e, const char* name, int left, int top, int width) {
    Place(e, name, left, top, width, 21);
    SetEditBackground(e);
}

LayoutRect RectOf(const QWidget& w) { return {w.x(), w.y(), w.width(), w.height()}; }

void Apply(QWidget& w, const LayoutRect& r) { w.setGeometry(r.Left, r.Top, r.Width, r.Height); }

// Restores the arrow cursor on every way out of the open sequence.
class WaitCursor {
public:
    WaitCursor() = default;
    ~WaitCursor() { Off(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void On() {
        if (on_) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        on_ = true;
    }
    void Off() {
        if (!on_) return;
        QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = false;
};

}  // namespace

TForm1::TForm1(State& state) : St(state) {
    setObjectName("TForm1");
    setWindowTitle("Sarvello");
    setWindowIcon(QIcon(QPixmap::fromImage(ProgramPicture())));
    setFont(WindowFont());
    setMinimumSize(800, 600);
    resize(800, 600);
    SetBackground(*this, PanelColor());
    setCentralWidget(&Client);
    setMenuBar(&MainMenu1);

    BuildMenus();
    BuildControlPanel();
    ScrollBar.setObjectName("ScrollBar");
    ScrollBar.setGeometry(5, 217, 782, 16);
    ScrollBar.SetLargeChange(10);
    BuildSplitPanel();
    BuildListPanel();
    BuildTagPanel();
    BuildStatusBar();
    WaveView.setObjectName("WaveView");
    MeterView.setObjectName("MeterView");

    connect(&Client, &ClientArea::Painted, this, &TForm1::FormPaint);
    connect(&Client, &ClientArea::ContextMenuRequested, this,
            [this](const QPoint&, const QPoint& globalPos) { PMenu.popup(globalPos); });
    connect(&ScrollBar, &PositionScrollBar::Change, this, &TForm1::ScrollBarChange);
    connect(&SpdBtnInc, &QToolButton::clicked, this, &TForm1::SpdBtnIncClick);
    connect(&SpdBtnDec, &QToolButton::clicked, this, &TForm1::SpdBtnDecClick);
    LabStatus.installEventFilter(this);
    ImageStatus.installEventFilter(this);

    Timer33ms.setObjectName("Timer33ms");
    Timer33ms.setInterval(33);
    connect(&Timer33ms, &QTimer::timeout, this, &TForm1::Timer33msTimer);
    TimerStatus.setObjectName("TimerStatus");
    TimerStatus.setInterval(100);
    connect(&TimerStatus, &QTimer::timeout, this, &TForm1::TimerStatusTimer);

    FormCreate();
    Timer33ms.start();
    TimerStatus.start();
}

TForm1::~TForm1() {
    Timer33ms.stop();
    TimerStatus.stop();
    FormDestroy();
}

void TForm1::AttachWindows(TFormViewer* viewer, CursorLine* line1, TFormAbout* about, CursorLine* line2) {
    FormViewer = viewer;
    FormLine1 = line1;
    FormAbout = about;
    FormLine2 = line2;
}

// ---------------------------------------------------------------------------
// Construction of the controls at their design positions.

void TForm1::BuildMenus() {
    MainMenu1.setObjectName("MainMenu1");
    menuFile.setObjectName("menuFile");
    menuHelp.setObjectName("menuHelp");
    MainMenu1.addMenu(&menuFile);
    MainMenu1.addMenu(&menuHelp);

    menuOpen.setObjectName("menuOpen");
    menuSplit.setObjectName("menuSplit");
    menuViewer.setObjectName("menuViewer");
    menuExplorer.setObjectName("menuExplorer");
    menuExit.setObjectName("menuExit");
    menuContent.setObjectName("menuContent");
    menuAbout.setObjectName("menuAbout");
    menuFile.addAction(&menuOpen);
    menuFile.addAction(&menuSplit);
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

void TForm1::BuildControlPanel() {
    MakePanel(PanelControl, "PanelControl", 0, 238, 783, 43);

    MakeSpeedButton(SpdBtnPlay, "SpdBtnPlay", "Play", QString(), 8, 8, 60, 25);
    SpdBtnPlay.setIcon(PlayGlyph());
    MakeSpeedButton(SpdBtnStop, "SpdBtnStop", "Stop", QString(), 78, 8, 60, 25);
    SpdBtnStop.setIcon(StopGlyph());

    PlaceLabel(LabVolume, "LabVolume", "Volume", 156, 1);
    PlaceLabel(LabRate, "LabRate", "Rate", 234, 2);

    ImageStatus.setObjectName("ImageStatus");
    ImageStatus.setPixmap(DisplayPlate(221, 38));
    ImageStatus.setGeometry(280, 3, 221, 38);

    PlaceLabel(LabStatus0, "LabStatus0", "Open a File", 293, 11);
    SetTextColor(LabStatus0, QColor(192, 192, 192));
    LabStatus0.hide();

    LabStatus.setObjectName("LabStatus");
    LabStatus.setFont(SerifFont(16, true));
    SetTextColor(LabStatus, Qt::black);
    LabStatus.setText("Open a File");
    // Wide enough for every status text over the plate.
    LabStatus.setGeometry(292, 12, 500 - 292, 20);
    LabStatus.setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ImageTime.setObjectName("ImageTime");
    ImageTime.setPixmap(DisplayPlate(131, 38));
    ImageTime.setGeometry(510, 3, 131, 38);

    LabTimeHms.setObjectName("LabTimeHms");
    LabTimeHms.setFont(SerifFont(24, true));
    SetTextColor(LabTimeHms, Qt::black);
    LabTimeHms.setText("0:00:00");
    LabTimeHms.setGeometry(528, 10, 76, 28);
    LabTimeHms.setAlignment(Qt::AlignLeft | Qt::AlignTop);

    LabTimeMs.setObjectName("LabTimeMs");
    LabTimeMs.setFont(SansFont(11, true));
    LabTimeMs.setText(":000");
    LabTimeMs.setGeometry(604, 20, 34, 14);
    LabTimeMs.setAlignment(Qt::AlignLeft | Qt::AlignTop);

    MakeSpeedButton(SpdBtnSplit, "SpdBtnSplit", "Split", "Split & Save", 650, 10, 68, 25);
    SpdBtnSplit.setFont(SansFont(13, true));
    SpdBtnSplit.setIcon(SplitGlyph());
    MakeSpeedButton(SpdBtnInc, "SpdBtnInc", "+", "Zoom In Time", 726, 10, 25, 24);
    SpdBtnInc.setFont(SansFont(16, true));
    SpdBtnInc.setToolButtonStyle(Qt::ToolButtonTextOnly);
    MakeSpeedButton(SpdBtnDec, "SpdBtnDec", "-", "Zoom Out Time", 752, 10, 25, 24);
    SpdBtnDec.setFont(SansFont(16, true));
    SpdBtnDec.setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TForm1::BuildSplitPanel() {
    MakePanel(PanelLeft, "PanelLeft", 2, 282, 207, 239);

    PlaceLabel(LabSplitSettings, "LabSplitSettings", "Split Settings", 8, 5);
    QFont bold = WindowFont();
    bold.setBold(true);
    LabSplitSettings.setFont(bold);
    LabSplitSettings.adjustSize();

    Place(RBtnVisual, "RBtnVisual", 8, 24, 190, 18);
    RBtnVisual.setText("Visual Splitting");
    RBtnVisual.setChecked(true);

    Place(RBtnByParts, "RBtnByParts", 8, 48, 124, 18);
    RBtnByParts.setText("Split into equal parts");
    MakeSpinEdit(SpinEditParts, "SpinEditParts", 2, 200, 1, 2, 138, 46, 58);

    Place(RBtnByTime, "RBtnByTime", 8, 74, 190, 18);
    RBtnByTime.setText("Split into equal time");
    MakeEdit(EditTimeMM, "EditTimeMM", 26, 95, 32);
    EditTimeMM.setText("00");
    PlaceLabel(LabTimeMM, "LabTimeMM", "min", 62, 99);
    MakeEdit(EditTimeSS, "EditTimeSS", 92, 95, 32);
    EditTimeSS.setText("01");
    PlaceLabel(LabTimeSS, "LabTimeSS", "sec", 128, 99);

    Place(RBtnBySilence, "RBtnBySilence", 8, 124, 190, 18);
    RBtnBySilence.setText("Split by silence");
    PlaceLabel(LabThreshold, "LabThreshold", "Threshold,%", 26, 149);
    MakeSpinEdit(SpinEditThresh, "SpinEditThresh", 1, 100, 1, 1, 112, 145, 64);
    PlaceLabel(LabTRelease, "LabTRelease", "Pause,ms", 26, 174);
    MakeSpinEdit(SpinEditRelease, "SpinEditRelease", 200, 5000, 200, 200, 112, 170, 64);

    MakeSpeedButton(SpdBtnClear, "SpdBtnClear", "Clear", "Clear Cut Lines", 8, 204, 90, 27);
    SpdBtnClear.setIcon(ClearGlyph());
    MakeSpeedButton(SpdBtnPrepare, "SpdBtnPrepare", "Prepare", "Prepare Cut Lines", 108, 204, 90, 27);
    SpdBtnPrepare.setIcon(PrepareGlyph());
}

void TForm1::BuildListPanel() {
    MakePanel(PanelList, "PanelList", 208, 282, 311, 239);
    Place(ListView1, "ListView1", 0, 0, 311, 239);
    ListView1.setFont(SansFont(11));
    ListView1.setColumnCount(9);
    ListView1.setHeaderLabels(
        {"#", "Status", "Begin", "End", "Duration", "Filename", "Title", "Artist", "Album"});
    const int widths[9] = {40, 60, 60, 60, 60, 200, 150, 150, 150};
    for (int c = 0; c < 9; ++c) ListView1.setColumnWidth(c, widths[c]);
    ListView1.header()->setStretchLastSection(false);
    ListView1.setRootIsDecorated(false);
    ListView1.setItemsExpandable(false);
    ListView1.setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1.setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1.setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1.setAllColumnsShowFocus(true);
    // The selection stays visible when the list loses the focus.
    QPalette p = ListView1.palette();
    p.setColor(QPalette::Base, PanelColor());
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    ListView1.setPalette(p);
}

void TForm1::BuildTagPanel() {
    MakePanel(PanelTags, "PanelTags", 522, 282, 260, 239);
    QFont bold = WindowFont();
    bold.setBold(true);

    PlaceLabel(LabTags, "LabTags", "ID3 Tags:", 8, 5);
    LabTags.setFont(bold);
    LabTags.adjustSize();
    Place(LabPartName, "LabPartName", 80, 5, 172, 14);

    const int labelX = 8, editX = 62, editW = 190;
    PlaceLabel(LabTitle, "LabTitle", "Title", labelX, 30);
    MakeEdit(EditTitle, "EditTitle", editX, 26, editW);
    PlaceLabel(LabArtist, "LabArtist", "Artist", labelX, 55);
    MakeEdit(EditArtist, "EditArtist", editX, 51, editW);
    PlaceLabel(LabAlbum, "LabAlbum", "Album", labelX, 80);
    MakeEdit(EditAlbum, "EditAlbum", editX, 76, editW);
    PlaceLabel(LabGenre, "LabGenre", "Genre", labelX, 105);
    Place(CmbBoxGenre, "CmbBoxGenre", editX, 101, editW, 21);
    CmbBoxGenre.setEditable(false);
    SetEditBackground(CmbBoxGenre);
    PlaceLabel(LabYear, "LabYear", "Year", labelX, 130);
    MakeEdit(EditYear, "EditYear", editX, 126, 50);
    PlaceLabel(LabTrack, "LabTrack", "Track #", 130, 130);
    MakeEdit(EditTrack, "EditTrack", 192, 126, 60);
    PlaceLabel(LabComment, "LabComment", "Comment", labelX, 155);
    MakeEdit(EditComment, "EditComment", editX, 151, editW);

    Place(BtnTagsSet, "BtnTagsSet", 177, 203, 75, 27);
    BtnTagsSet.setText("Set");
    BtnTagsSet.setToolTip("Set ID3 Tags");
}

void TForm1::BuildStatusBar() {
    StBar.setObjectName("StBar");
    StBar.setSizeGripEnabled(false);
    StBar.setGeometry(0, 600 - StatusBarHeight, 800, StatusBarHeight);
    Place(StBarPanel0, "StBarPanel0", 0, 0, 400, StatusBarHeight);
    Place(StBarPanel1, "StBarPanel1", 400, 0, 1000, StatusBarHeight);
    for (QLabel* panel : {&StBarPanel0, &StBarPanel1}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setContentsMargins(2, 0, 2, 0);
    }
    ProgressBar.setObjectName("ProgressBar");
}

// ---------------------------------------------------------------------------
// Start and end.

void TForm1::FormCreate() {
    // PENDING(audio): initialise the audio engine (default device, 44100 Hz); result ignored.

    St.ZoomLevel = 1;
    St.FrameDuration = 0.02612;

    SetBackground(PanelControl, PanelColor());
    SetBackground(PanelLeft, PanelColor());
    SetBackground(PanelTags, PanelColor());
    ListView1.clear();

    VolumeBar.setObjectName("VolumeBar");
    VolumeBar.setToolTip("Playback Volume");
    VolumeBar.setGeometry(140, 12, 80, 25);
    VolumeBar.setMaximum(100);
    VolumeBar.show();

    RateBar.setObjectName("RateBar");
    RateBar.setToolTip("Playback Rate");
    RateBar.setGeometry(220, 12, 60, 25);
    RateBar.setMaximum(100);
    RateBar.setValue(0);
    RateBar.show();

    ProgressBar.setValue(0);
    ProgressBar.setGeometry(ProgressBar.x(), 4, ProgressBar.width(), StBar.height() - 4 - 2);
    ProgressBar.setRange(0, 100);
    ProgressBar.setTextVisible(false);
    ProgressBar.hide();

    LastWindowWidth = frameGeometry().width();
    LastWindowHeight = frameGeometry().height();

    // PENDING(parts): FillGenreList.
    // PENDING(parts): LoadSettings, then the silence spin edits from the settings.
    VolumeBar.setValue(St.Volume);
    // PENDING(next): UpdateSplitControls.

    // The marker is looked up in the working directory, never beside the program.
    St.ViewerMode = false;
    if (QFileInfo::exists("test.chk")) {
        menuViewer.setVisible(true);
        St.ViewerMode = true;
    }

    BaseFontSize = 8;
    BaseFontName = font().family().toStdString();

    // The central widget gets its size from the window's layout.
    if (layout() != nullptr) layout()->activate();
    LayoutWindow();
    UpdateScrollBar();
    PaintBackground();

    SetTextColor(BtnTagsSet, QColor(100, 100, 100));

    if (St.OutputFolder.empty()) {
        const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        if (!music.isEmpty() && QDir().mkpath(music)) St.OutputFolder = music.toStdString();
    }

    NewerWindows = true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    event->accept();
}

void TForm1::FormCloseQuery() {
    // PENDING(parts): SaveSettings; a failure is reported and the window still closes.
}

void TForm1::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // PENDING(audio): free the probe, decode and play streams, then the engine.
}

// ---------------------------------------------------------------------------
// Layout and drawing.

void TForm1::LayoutWindow() {
    LayoutInput in;
    in.ClientWidth = Client.width();
    in.ClientHeight = Client.height();
    in.StBar = RectOf(StBar);
    in.PanelLeft = RectOf(PanelLeft);
    in.PanelTags = RectOf(PanelTags);
    in.PanelList = RectOf(PanelList);
    in.PanelControl = RectOf(PanelControl);
    in.SpdBtnInc = RectOf(SpdBtnInc);
    in.SpdBtnDec = RectOf(SpdBtnDec);
    in.ScrollBar = RectOf(ScrollBar);
    in.ProgressBar = RectOf(ProgressBar);
    in.StatusPanel0Width = StBarPanel0.width();
    in.Channels = St.Channels;
    in.FrameCount = St.FrameCount;
    const WindowLayout l = ComputeWindowLayout(in);

    Apply(StBar, l.StBar);
    Apply(PanelLeft, l.PanelLeft);
    Apply(PanelTags, l.PanelTags);
    Apply(PanelList, l.PanelList);
    ListView1.resize(l.ListView1Width, ListView1.height());
    Apply(PanelControl, l.PanelControl);
    Apply(SpdBtnDec, l.SpdBtnDec);
    Apply(SpdBtnInc, l.SpdBtnInc);
    Apply(ScrollBar, l.ScrollBar);
    Apply(ProgressBar, l.ProgressBar);
    Geometry = l.Geometry;

    const int waveW = std::max(0, l.WaveBitmapWidth), waveH = std::max(0, l.WaveBitmapHeight);
    if (WaveBitmap.width() != waveW || WaveBitmap.height() != waveH) {
        WaveBitmap = QImage(waveW, waveH, QImage::Format_RGB32);
        WaveBitmap.fill(PanelColor());
    }
    WaveView.setGeometry(Geometry.WaveAreaLeft, Geometry.WaveAreaTop, waveW, waveH);

    const int meterW = std::max(0, l.MeterBitmapWidth), meterH = std::max(0, l.MeterBitmapHeight);
    if (MeterBitmap.width() != meterW || MeterBitmap.height() != meterH) {
        MeterBitmap = QImage(meterW, meterH, QImage::Format_RGB32);
        MeterBitmap.fill(PanelColor());
    }
    MeterView.setGeometry(Geometry.MeterAreaLeft, Geometry.WaveAreaTop, meterW, meterH);
}

void TForm1::PaintBackground() { Client.update(); }

void TForm1::DrawWaveform() {
    if (WaveBitmap.isNull()) return;
    // The peak table may lag the frame count while a file is being opened.
    // PENDING(render): DrawWaveform into WaveBitmap.
    WaveView.update();
}

void TForm1::DrawLevelMeter() {
    if (MeterBitmap.isNull()) return;
    // PENDING(render): DrawLevelMeter into MeterBitmap.
    MeterView.update();
}

void TForm1::ShowTimeLabels(double seconds) {
    (void)seconds;
    // PENDING(analysis): the texts of LabTimeHms and LabTimeMs.
}

void TForm1::ShowStatus(const QString& text) { LabStatus.setText(text); }

void TForm1::UpdateScrollBar() {
    // PENDING(render): page size, position, small and large change from the view.
}

void TForm1::ScrollBarChange(int position) {
    (void)position;
    // PENDING(render): ViewFirstFrame from the position.
    DrawWaveform();
}

void TForm1::SpdBtnIncClick() {
    if (Busy()) return;
    // PENDING(render): zoom in.
}

void TForm1::SpdBtnDecClick() {
    if (Busy()) return;
    // PENDING(render): zoom out.
}

void TForm1::FormPaint() {
    if (!NewerWindows) DrawWaveform();
    DrawLevelMeter();
    // The automatic zoom-in changes the layout and repaints; doing it from
    // inside a paint event would nest one paint in another, so it runs as a
    // queued step once this paint is over.
    if (!autoZoomQueued_ && !Busy()) {
        // PENDING(render): only when AutoZoomInNeeded.
    }
}

void TForm1::AutoZoomInStep() {
    autoZoomQueued_ = false;
    if (Busy()) return;
    // PENDING(render): one level in, layout, scroll bar, background, redraw.
}

// ---------------------------------------------------------------------------
// Timers.

void TForm1::Timer33msTimer() {
    if (!InitialDrawDone) {
        InitialDrawDone = true;
        DrawWaveform();
    }
    const int outerW = frameGeometry().width();
    const int outerH = frameGeometry().height();
    if (outerW != LastWindowWidth || outerH != LastWindowHeight) {
        if (FormLine1 != nullptr) FormLine1->resize(FormLine1->width(), 0);
        QCoreApplication::processEvents();
        LayoutWindow();
        UpdateScrollBar();
        PaintBackground();
        QCoreApplication::processEvents();
        DrawWaveform();
        DrawLevelMeter();
        LastWindowWidth = outerW;
        LastWindowHeight = outerH;
    }
    // PENDING(next): playback position, cursor lines, auto-scroll and the end of a part.
}

void TForm1::TimerStatusTimer() {
    // PENDING(render): the status line.
}

// ---------------------------------------------------------------------------
// Commands.

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == &LabStatus) {
            LabStatusClick();
            return true;
        }
        if (watched == &ImageStatus) {
            ImageStatusClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::LabStatusClick() {
    if (!St.FileLoaded) menuOpenClick();
}

void TForm1::ImageStatusClick() {
    if (!St.FileLoaded) menuOpenClick();
}

void TForm1::menuViewerClick() {
    if (FormViewer != nullptr) FormViewer->exec();
}

void TForm1::menuExplorerClick() { OpenWithShell(QString::fromStdString(St.OutputFolder)); }

void TForm1::menuExitClick() { close(); }

QString TForm1::HelpFilePath() {
    // The program's path with its extension replaced; a program file without
    // an extension gets one.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString base = program.suffix().isEmpty()
                             ? program.filePath()
                             : program.path() + "/" + program.completeBaseName();
    return base + ".chm";
}

void TForm1::menuContentClick() {
    const QString help = HelpFilePath();
    // A missing help file shows nothing at all.
    if (QFileInfo::exists(help)) OpenWithShell(help);
}

void TForm1::menuAboutClick() {
    if (FormAbout != nullptr) FormAbout->exec();
}

void TForm1::menuOpenClick() {
    if (Busy()) return;
    const QString path = AskOpenFileName(this);
    if (path.isEmpty()) return;
    OpenFile(path);
}

void TForm1::ResetAfterFailedOpen() {
    St.FileLoaded = false;
    St.PartCount = 0;
    St.FrameCount = 0;
    St.SelectedPart = 0;
    St.ProgressPercent = 0.0;
}

bool TForm1::OpenFile(const QString& path) {
    if (Busy()) return false;
    opening_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{opening_};
    WaitCursor cursor;

    // PENDING(next): StopPlayback.
    St.FileLoaded = false;
    St.PartCount = 0;
    St.FrameCount = 0;
    ShowStatus("Opening file");
    St.WrittenPartCount = 0;
    St.LastShownPercent = 0.0;

    cursor.On();
    St.SourcePath = path.toStdString();
    setWindowTitle(path);

    // PENDING(audio): probe.
    ShowMessage(this, "It is not a MP3 file!");
    ShowStatus("Open a file");
    cursor.Off();
    return false;
}

}  // namespace sarvello
