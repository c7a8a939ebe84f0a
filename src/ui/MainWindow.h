#pragma once
// The main window: its controls at absolute positions, its menus, the two
// timers, the open sequence, zoom and scrolling, and the small commands
// (viewer, explorer, exit, help, about). Controls and handlers keep the names
// the rest of the program uses for them.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/AudioEngine.h"
#include "audio/ScopedStream.h"
#include "core/FrameViewerData.h"
#include "core/PartTableHistory.h"
#include "core/State.h"
#include "core/ViewGeometry.h"
#include "core/Zoom.h"
#include "render/Canvas.h"
#include "ui/BitmapView.h"
#include "ui/ClientArea.h"
#include "ui/EventHook.h"
#include "ui/PositionScrollBar.h"
#include "ui/TMyTrackBar.h"

namespace sarvello {

class CursorLine;
class TFormAbout;
class TFormConfirm;
class TFormViewer;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // settingsPath: the settings file; empty for the one the location rule picks
    // (beside the program, or in the configuration folder).
    explicit TForm1(State& state, const QString& settingsPath = QString());
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The windows created after this one, which its commands show or move.
    void AttachWindows(TFormViewer* viewer, CursorLine* line1, TFormAbout* about, CursorLine* line2);

    State& St;

    // Client area and menus.
    ClientArea Client{this};
    QMenuBar MainMenu1{this};
    QMenu menuFile{"File", &MainMenu1};
    QMenu menuEdit{"Edit", &MainMenu1};
    QMenu menuHelp{"Help", &MainMenu1};
    QAction menuOpen{"Open...", this};
    QAction menuSplit{"Split...", this};
    QAction menuImportCutLines{"Import Cut Lines...", this};
    QAction menuExportCueSheet{"Export Cue Sheet...", this};
    QAction menuViewer{"Show Viewer", this};
    QAction menuExplorer{"Explorer", this};
    QAction menuExit{"Exit", this};
    QAction menuContent{"Help Contents", this};
    QAction menuAbout{"About...", this};
    // The Edit menu: undo and redo of the part table and the keyboard commands.
    QAction menuUndo{"Undo", this};
    QAction menuRedo{"Redo", this};
    QAction menuDeleteCut{"Delete Cut Line", this};
    QAction menuPlayStop{"Play/Stop", this};
    QAction menuZoomIn{"Zoom In", this};
    QAction menuZoomOut{"Zoom Out", this};
    QMenu PMenu{this};
    QAction pmenuPlayPart{"Play Part", this};
    QAction pmenuStop{"Stop", this};
    QAction pmenuUsePart{"Use Part", this};
    QAction pmenuClear{"Clear Cut Lines", this};
    QAction pmenuSplit{"Split...", this};
    QAction pmenuExplorer{"Explorer", this};

    // Audio engine and the stream that plays the open file (reading FileData
    // in place, so it goes before the bytes under it do).
    AudioEngine Engine;
    ScopedStream PlayStream;

    // Off-screen images and the views that show them.
    Canvas WaveBitmap;
    Canvas MeterBitmap;
    BitmapView WaveView{&Client, &WaveBitmap.Image()};
    BitmapView MeterView{&Client, &MeterBitmap.Image()};

    // Control panel.
    QFrame PanelControl{&Client};
    QToolButton SpdBtnPlay{&PanelControl};
    QToolButton SpdBtnStop{&PanelControl};
    QLabel LabVolume{&PanelControl};
    TMyTrackBar VolumeBar{&PanelControl};
    QLabel LabRate{&PanelControl};
    TMyTrackBar RateBar{&PanelControl};
    QLabel ImageStatus{&PanelControl};
    QLabel LabStatus0{&PanelControl};
    QLabel LabStatus{&PanelControl};
    QLabel ImageTime{&PanelControl};
    QLabel LabTimeHms{&PanelControl};
    QLabel LabTimeMs{&PanelControl};
    QToolButton SpdBtnSplit{&PanelControl};
    QToolButton SpdBtnInc{&PanelControl};
    QToolButton SpdBtnDec{&PanelControl};

    PositionScrollBar ScrollBar{&Client, ScrollBarMax};

    // Split settings.
    QFrame PanelLeft{&Client};
    QLabel LabSplitSettings{&PanelLeft};
    QRadioButton RBtnVisual{&PanelLeft};
    QRadioButton RBtnByParts{&PanelLeft};
    QSpinBox SpinEditParts{&PanelLeft};
    QRadioButton RBtnByTime{&PanelLeft};
    QLineEdit EditTimeMM{&PanelLeft};
    QLabel LabTimeMM{&PanelLeft};
    QLineEdit EditTimeSS{&PanelLeft};
    QLabel LabTimeSS{&PanelLeft};
    QRadioButton RBtnBySilence{&PanelLeft};
    QLabel LabThreshold{&PanelLeft};
    QSpinBox SpinEditThresh{&PanelLeft};
    QLabel LabTRelease{&PanelLeft};
    QSpinBox SpinEditRelease{&PanelLeft};
    QToolButton SpdBtnClear{&PanelLeft};
    QToolButton SpdBtnPrepare{&PanelLeft};

    // Part list.
    QFrame PanelList{&Client};
    QTreeWidget ListView1{&PanelList};

    // Tag panel.
    QFrame PanelTags{&Client};
    QLabel LabTags{&PanelTags};
    QLabel LabPartName{&PanelTags};
    QLabel LabTitle{&PanelTags};
    QLineEdit EditTitle{&PanelTags};
    QLabel LabArtist{&PanelTags};
    QLineEdit EditArtist{&PanelTags};
    QLabel LabAlbum{&PanelTags};
    QLineEdit EditAlbum{&PanelTags};
    QLabel LabGenre{&PanelTags};
    QComboBox CmbBoxGenre{&PanelTags};
    QLabel LabYear{&PanelTags};
    QLineEdit EditYear{&PanelTags};
    QLabel LabTrack{&PanelTags};
    QLineEdit EditTrack{&PanelTags};
    QLabel LabComment{&PanelTags};
    QLineEdit EditComment{&PanelTags};
    QPushButton BtnTagsSet{&PanelTags};

    // Status bar with its two panels and the progress bar over the second.
    QStatusBar StBar{&Client};
    QLabel StBarPanel0{&StBar};
    QLabel StBarPanel1{&StBar};
    QProgressBar ProgressBar{&StBar};

    QTimer Timer33ms{this};
    QTimer TimerStatus{this};

    // View geometry, recomputed by LayoutWindow.
    ViewGeometry Geometry;

    // Start-up facts.
    bool NewerWindows = true;  // the compositor keeps the window's pixels
    bool InitialDrawDone = false;
    int32_t LastWindowWidth = 0, LastWindowHeight = 0;
    int32_t BaseFontSize = 0;
    std::string BaseFontName;

    // What the frame walk recorded for the viewer (viewer mode only).
    FrameViewerData ViewerData;

    // Windows shown or moved by this one (attached after creation).
    TFormViewer* FormViewer = nullptr;
    TFormAbout* FormAbout = nullptr;
    CursorLine* FormLine1 = nullptr;
    CursorLine* FormLine2 = nullptr;

    // True while the open sequence runs; the commands that would re-enter it
    // (Open, Play, Prepare, Split, zoom, mouse editing) are refused meanwhile.
    bool Busy() const { return opening_; }

    // Geometry and drawing.
    void LayoutWindow();
    void UpdateScrollBar();
    void PaintBackground();
    void DrawWaveform();
    void DrawLevelMeter();
    void ShowTimeLabels(double seconds);
    void ShowStatus(const QString& text);

    // Part list, tag panel and split panel as the open sequence and start-up use them.
    void RefreshPartList();
    void ClearTagPanel();
    void ShowPartTags(int n);
    void FillGenreList();
    void UpdateSplitControls();
    void RefreshPartRow(int p);

    // Part list, split panel, tag panel and split dialog handlers.
    void ListView1MouseDown(const QPoint& pos);
    void ListView1Change();
    void SpdBtnClearClick();
    void pmenuClearClick();
    void RBtnVisualClick();
    void RBtnByPartsClick();
    void RBtnByTimeClick();
    void RBtnBySilenceClick();
    void SpinEditPartsChange();
    // The key filters of the numeric edits: true when the key reaches the edit.
    static bool EditTimeMMKeyPress(char32_t key);
    static bool EditTimeSSKeyPress(char32_t key);
    static bool EditTrackKeyPress(char32_t key);
    static bool EditYearKeyPress(char32_t key);
    void EditTimeMMChange();
    void EditTimeSSChange();
    void SpinEditThreshChange();
    void SpinEditReleaseChange();
    void SpdBtnPrepareClick();
    void BtnTagsSetClick();
    void EditTitleChange();
    void EditTrackChange();
    void EditYearChange();
    void menuSplitClick();
    void SpdBtnSplitClick();
    void pmenuSplitClick();
    // Cut lines and part records from a cue sheet or label file, and the part
    // table as a cue sheet (File menu).
    void menuImportCutLinesClick();
    void menuExportCueSheetClick();
    // The split confirmation dialog (attached by ProgramWindows).
    TFormConfirm* FormConfirm = nullptr;

    // Playback.
    void StartPlayback(int part, bool fromPartStart);
    void StopPlayback();
    // Mouse editing, part menu and playback handlers.
    void ShowAudioError(const QString& text);
    void VolumeBarChange();
    void RateBarChange();
    void SpdBtnPlayClick();
    void SpdBtnStopClick();
    void pmenuPlayPartClick();
    void pmenuStopClick();
    void ListView1DblClick();
    // The playback part of the 33 ms tick: position, cursor lines, level
    // meter, auto-scroll and the end of a part or of the file.
    void PlaybackTick();
    void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void FormMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void FormMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void FormDblClick();
    void PMenuPopup();
    void UpdatePartMenu();
    void pmenuUsePartClick();
    // A release acts 300 ms later, unless a double click comes first; this
    // timer runs while that action is pending.
    QTimer ReleaseTimer{this};

    // Undo and redo of the part table, and the keyboard commands.
    PartTableHistory History;
    // Records one undoable step: `before` is the part table as it was before
    // the change just made. A change that left the table as it was is no step.
    void RecordStep(const PartTableSnapshot& before);
    void menuUndoClick();
    void menuRedoClick();
    void menuDeleteCutClick();
    void menuPlayStopClick();
    void UpdateEditMenu();

    // Commands.
    void menuOpenClick();
    // The open sequence for a given path (the dialog's answer); true when the
    // file was opened.
    bool OpenFile(const QString& path);
    // Opens a file named on the command line once the window is up, as if the
    // open dialog had answered with it.
    void OpenWhenShown(const QString& path);
    void menuViewerClick();
    void menuExplorerClick();
    void menuExitClick();
    void menuContentClick();
    void menuAboutClick();
    void LabStatusClick();
    void ImageStatusClick();
    void ScrollBarChange(int position);
    void SpdBtnIncClick();
    void SpdBtnDecClick();
    void FormPaint();
    void Timer33msTimer();
    void TimerStatusTimer();

    // The help file beside the program file.
    static QString HelpFilePath();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // An .mp3 file dropped on the window opens as if chosen in the open dialog.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildEditMenu();
    void RestoreStep(bool (PartTableHistory::*go)(State&));
    bool KeepsTypedKey(QObject* watched, QEvent* event);
    void BuildControlPanel();
    void BuildSplitPanel();
    void BuildListPanel();
    void BuildTagPanel();
    void BuildStatusBar();
    void FormCreate();
    void FormCloseQuery();
    void FormDestroy();
    void AutoZoomInStep();
    void ResetAfterFailedOpen();

    // Part list, split panel, tag panel and split dialog.
    void ConnectPartHandlers();
    bool PartControlEvent(QObject* watched, QEvent* event);
    void LimitTimeEdit(QLineEdit& edit);
    void LimitTagNumber(QLineEdit& edit, int32_t max);
    void MarkTagsEdited();
    void ShowSplitDialog();
    // The time edits take digits only, typed or pasted.
    QRegularExpressionValidator timeDigits_{QRegularExpression("[0-9]*")};
    EventHook partEvents_{[this](QObject* watched, QEvent* event) { return PartControlEvent(watched, event); }};
    EventHook typedKeys_{[this](QObject* watched, QEvent* event) { return KeepsTypedKey(watched, event); }};
    // True while the program itself fills the tag panel.
    bool fillingTags_ = false;

    // Mouse editing and playback.
    void ConnectPlaybackHandlers();
    void FinishRelease();
    // The part table when the cut line being dragged was grabbed.
    std::optional<PartTableSnapshot> dragBefore_;
    struct PendingRelease {
        Qt::MouseButton Button = Qt::NoButton;
        int X = 0, Y = 0;
    } pendingRelease_;

    QString settingsPath_;
    QString settingsFolderToMake_;  // the configuration folder, when the file lives there
    bool opening_ = false;
    bool autoZoomQueued_ = false;
    bool destroyed_ = false;
};

}  // namespace sarvello
