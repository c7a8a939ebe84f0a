#pragma once
// The main window: the waveform, the level meter and the scroll bar, four
// panels at absolute positions, the menus and the status bar, the two timers,
// the open sequence, zoom and scrolling, playback, mouse editing of the cut
// lines, and the small commands. The panels build and own their controls;
// the window lays them out and routes between them and the editor
// (desk/Editor.h), which holds what is edited and the commands' rules.
// Controls keep their names as object names; handlers keep the names the rest
// of the program uses for them.
//
//   TransportBar.h        play, stop, volume, rate, status plate, time, Split, zoom
//   SplitSettingsPanel.h  split modes and their values, Clear, Prepare
//   PartListPanel.h       the list of parts
//   TagPanel.h            the ID3 texts of one part, Set
//   StatusBarPanel.h      stream facts, chapters, a job's progress and Cancel
//   ControlBuilders.h     how the panels' controls are made and placed
//   MainWindow.cpp        construction, start and end, layout on resize, drawing,
//                         the timers, the open sequence, zoom, the small commands
//   MainWindowParts.cpp   the rows of the part list, the split modes and Prepare,
//                         what the tag panel shows and Set stores
//   MainWindowSplit.cpp   the split commands, the split dialog, writing the parts
//   MainWindowCutLineFiles.cpp  cut lines from and to files, chapters
//   MainWindowPlayback.cpp      playing, volume and rate, the playback tick
//   MainWindowMouse.cpp   editing the cut lines with the mouse, the part menu
//   MainWindowEdit.cpp    the Edit menu, undo, the keyboard
//   MainWindowOptions.cpp the Options menu (loudness)
//   MainWindowDrop.cpp    a file named on the command line or dropped
//   MainWindowJobs.cpp    long work on a worker thread: progress, stop, and the
//                         commands disabled meanwhile
// Each MainWindow*.cpp file connects the handlers it holds.

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "audio/AudioEngine.h"
#include "audio/ScopedStream.h"
#include "core/mpeg/FrameViewerData.h"
#include "core/tags/Id3v1.h"
#include "desk/PartTableHistory.h"
#include "desk/PlaybackState.h"
#include "desk/BackgroundJob.h"
#include "desk/Editor.h"
#include "desk/HelpLocation.h"
#include "desk/ViewGeometry.h"
#include "desk/Zoom.h"
#include "render/Canvas.h"
#include "ui/BitmapView.h"
#include "ui/ClientArea.h"
#include "ui/EventHook.h"
#include "ui/PartListPanel.h"
#include "ui/PositionScrollBar.h"
#include "ui/SplitSettingsPanel.h"
#include "ui/StatusBarPanel.h"
#include "ui/TagPanel.h"
#include "ui/TransportBar.h"

namespace sarvello {

class CursorLine;
class TFormAbout;
class TFormConfirm;
class TFormViewer;

// The mouse gesture on the waveform: the last press, whether it toggled or
// removed something, a double click not yet followed by its second press, and
// the cut line slot a drag writes.
struct MouseGesture {
    int32_t MouseDownX = 0, MouseDownY = 0;
    int32_t ClickHandled = 0;
    bool DoubleClicked = false;
    bool Dragging = false;
    int32_t DragCut = 0;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The engine plays the open file; editor and engine outlive the window.
    // settingsPath: the settings file; empty for the one the location rule picks
    // (beside the program, or in the configuration folder). settingsReadPath:
    // the file read at start-up when it is another (a read-only preset);
    // empty for settingsPath.
    TForm1(Editor& editor, AudioEngine& engine, const QString& settingsPath = QString(),
           const QString& settingsReadPath = QString());
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The windows created after this one, which its commands show or move.
    void AttachWindows(TFormViewer* viewer, CursorLine* line1, TFormConfirm* confirm, TFormAbout* about,
                       CursorLine* line2);
    // The surface the cursor lines are laid over.
    QWidget& Surface() { return Client; }

    // The open sequence for a given path (the dialog's answer); true when the
    // file was opened.
    bool OpenFile(const QString& path);
    // Opens a file named on the command line once the window is up, as if the
    // open dialog had answered with it.
    void OpenWhenShown(const QString& path);
    // True while a job (an open, a split) runs; the commands that would
    // conflict with it are disabled meanwhile (SetJobRunning).
    bool Busy() const { return opening_ || Ed.JobRunning; }

    // The help file beside the program file.
    static QString HelpFilePath();
    // Where Help Contents looks for the manual of the source tree, last of all
    // its places; the build's own unless set (empty: not looked for).
    void SetSourceManual(const QString& path) { sourceManual_ = path; }

    // What the window holds beyond its controls, read only: the view geometry
    // for coordinates on the waveform, the play stream, playback, the gesture,
    // the tag panel's flag, the undo history and the start-up facts.
    const ViewGeometry& Geometry() const { return geometry_; }
    uint32_t PlayStreamHandle() const { return PlayStream.Handle(); }
    const PlaybackState& Playback() const { return Ed.Playback; }
    const PlayPosition& Position() const { return Ed.Position; }
    const MouseGesture& Gesture() const { return gesture_; }
    bool TagsEdited() const { return tagsEdited_; }
    bool ViewerMode() const { return viewerMode_; }
    const PartTableHistory& History() const { return Ed.History; }
    const std::string& BaseFontName() const { return baseFontName_; }
    int32_t BaseFontSize() const { return baseFontSize_; }
    bool InitialDrawDone() const { return initialDrawDone_; }
    // The outer size the window was last laid out for.
    QSize LaidOutSize() const { return {lastWindowWidth_, lastWindowHeight_}; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A new size, or a move to a screen of another pixel density, lays the
    // window out again once the events that brought it are handled.
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    // An .mp3 file dropped on the window opens as if chosen in the open dialog.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Editor& Ed;
    Session& St;  // Ed.Work
    AudioEngine& Engine;

    // The menu bar's style, which outlives it (BuildEditMenu).
    std::unique_ptr<QStyle> menuBarStyle_;
    // Client area and menus.
    ClientArea Client{this};
    QMenuBar MainMenu1{this};
    QMenu menuFile{"&File", &MainMenu1};
    QMenu menuEdit{"&Edit", &MainMenu1};
    QMenu menuOptions{"&Options", &MainMenu1};
    QMenu menuHelp{"&Help", &MainMenu1};
    QAction menuOpen{"&Open...", this};
    QAction menuSplit{"&Split...", this};
    QAction menuSaveWithChapters{"Save With &Chapters...", this};
    QAction menuImportCutLines{"&Import Cut Lines...", this};
    QAction menuExportCutLines{"&Export Cut Lines...", this};
    QAction menuViewer{"Show &Viewer", this};
    QAction menuExplorer{"Exp&lorer", this};
    QAction menuExit{"E&xit", this};
    QAction menuContent{"Help &Contents", this};
    QAction menuAbout{"&About...", this};
    // The Edit menu: undo and redo of the part table and the keyboard commands.
    QAction menuUndo{"&Undo", this};
    QAction menuRedo{"&Redo", this};
    QAction menuDeleteCut{"&Delete Cut Line", this};
    QAction menuAddCut{"&Add Cut Line at Play Cursor", this};
    QAction menuPlayStop{"&Play/Stop", this};
    QAction menuZoomIn{"Zoom &In", this};
    QAction menuZoomOut{"Zoom &Out", this};
    // F10 opens the first menu, as Alt alone reaches the menu bar.
    QAction menuBarKey{this};
    // The Options menu: loudness, measured by the peak pass.
    QAction menuShowLoudness{"&Show Loudness", this};
    QAction menuNormalizeLoudness{"&Normalize Loudness", this};
    QMenu PMenu{this};
    QAction pmenuPlayPart{"Play Part", this};
    QAction pmenuStop{"Stop", this};
    QAction pmenuUsePart{"Use Part", this};
    QAction pmenuClear{"Clear Cut Lines", this};
    QAction pmenuSplit{"Split...", this};
    QAction pmenuExplorer{"Explorer", this};

    // The stream that plays the open file (reading FileData in place, so it
    // goes before the bytes under it do).
    ScopedStream PlayStream;

    // Off-screen images and the views that show them.
    Canvas WaveBitmap;
    Canvas MeterBitmap;
    BitmapView WaveView{&Client, &WaveBitmap.Image()};
    BitmapView MeterView{&Client, &MeterBitmap.Image()};

    // Play and stop, volume and rate, the status plate, the time display,
    // Split and the zoom buttons.
    TransportBar transport_{&Client};

    PositionScrollBar ScrollBar{&Client, ScrollBarMax};

    // The split modes and their values, Clear and Prepare.
    SplitSettingsPanel splitSettings_{&Client};

    // One row a part.
    PartListPanel partList_{&Client};

    // The ID3 texts of the chosen part and Set.
    TagPanel tagPanel_{&Client};

    // Status bar with its two panels, the progress bar over the second and
    // the Cancel button of a running job.
    StatusBarPanel statusBar_{&Client};

    // Esc pressed anywhere in the program while a job runs stops it.
    EventHook stopJobKey_{[this](QObject*, QEvent* event) { return StopJobKey(event); }};

    QTimer Timer33ms{this};
    QTimer TimerStatus{this};
    // A release acts 300 ms later, unless a double click comes first; this
    // timer runs while that action is pending.
    QTimer ReleaseTimer{this};

    // Windows shown or moved by this one (attached after creation).
    TFormViewer* FormViewer = nullptr;
    TFormConfirm* FormConfirm = nullptr;
    TFormAbout* FormAbout = nullptr;
    CursorLine* FormLine1 = nullptr;
    CursorLine* FormLine2 = nullptr;

    // View geometry, recomputed by LayoutWindow.
    ViewGeometry geometry_;
    // Start-up facts.
    bool initialDrawDone_ = false;
    int32_t lastWindowWidth_ = 0, lastWindowHeight_ = 0;
    bool relayoutQueued_ = false;
    int32_t baseFontSize_ = 0;
    std::string baseFontName_;
    // The frame walk is recorded for the viewer (marker file at start-up).
    bool viewerMode_ = false;
    // What the frame walk recorded for the viewer (viewer mode only).
    FrameViewerData viewerData_;

    // The mouse gesture on the waveform.
    MouseGesture gesture_;
    struct PendingRelease {
        Qt::MouseButton Button = Qt::NoButton;
        int X = 0, Y = 0;
    } pendingRelease_;

    // The tag panel holds texts typed since it was filled.
    bool tagsEdited_ = false;
    // The record the tag panel shows; 0 while it shows none.
    int tagPanelPart_ = 0;
    QString settingsPath_;      // written at the end
    QString settingsReadPath_;  // read at the start
    QString settingsFolderToMake_;  // the configuration folder, when the file lives there
    QString sourceManual_ = QString::fromStdString(SourceTreeManualPath());
    bool opening_ = false;
    // The job running now (RunJob), and a count of jobs so that reports
    // queued by an earlier one are dropped.
    BackgroundJob* job_ = nullptr;
    uint64_t jobNumber_ = 0;
    // The whole percent last posted; the job's thread's own while it runs.
    int postedPercent_ = -1;
    bool autoZoomQueued_ = false;
    // Wheel turns short of a whole notch, with Ctrl and without.
    int wheelZoomDelta_ = 0;
    int wheelScrollDelta_ = 0;
    bool destroyed_ = false;

    EventHook typedKeys_{[this](QObject* watched, QEvent* event) { return KeepsTypedKey(watched, event); }};

    // --- MainWindow.cpp: construction, start and end, layout and drawing,
    // the timers, the open sequence, zoom and scrolling, the small commands.
    void BuildMenus();
    void FormCreate();
    void FormCloseQuery();
    void FormDestroy();
    void LayoutWindow();
    void QueueRelayout();
    // Lays out and redraws the window when its size or pixel density changed.
    void RelayoutIfResized();
    void UpdateScrollBar();
    void PaintBackground();
    void DrawWaveform();
    void DrawLevelMeter();
    void ShowTimeLabels(double seconds);
    void ShowStatus(const QString& text);
    void FormPaint();
    void AutoZoomInStep();
    void Timer33msTimer();
    void TimerStatusTimer();
    void ScrollBarChange(int position);
    void SpdBtnIncClick();
    void SpdBtnDecClick();
    void menuOpenClick();
    // Closes the open file and shows the window as it is without one.
    void ShowClosedFile();
    void menuViewerClick();
    void menuExplorerClick();
    void menuExitClick();
    void menuContentClick();
    void menuAboutClick();
    void LabStatusClick();

    // --- MainWindowJobs.cpp: long work on a worker thread while the window
    // goes on, its progress and its stop.
    void ConnectJobHandlers();
    // How a job ended: what the work threw (null when it ran to its end), and
    // whether the user asked it to stop.
    struct JobOutcome {
        std::exception_ptr Error;
        bool StopRequested = false;
    };
    // Runs `work` on a job's thread and returns once it is over, the window's
    // events handled meanwhile.
    JobOutcome RunJob(const BackgroundJob::Work& work);
    // The text of what a job threw: its message, or "Out of memory.".
    static QString JobErrorText(const std::exception_ptr& error);
    // Disables (and afterwards restores) the commands a running job conflicts with.
    void SetJobRunning(bool running);
    // From the job's thread: the percentage for the progress bar (posted when
    // its whole part changes) and a status text, shown on the window's thread
    // while the job still runs.
    void PostJobProgress(double percent);
    void PostJobStatus(const std::string& text);
    bool StopJobKey(QEvent* event);

    // --- MainWindowParts.cpp: the part list's rows, the split modes and
    // Prepare, what the tag panel shows.
    void ConnectPartHandlers();
    void RefreshPartList();
    void RefreshPartRow(int p);
    void ListView1Change();
    void SpdBtnClearClick();
    void pmenuClearClick();
    void UpdateSplitControls();
    void RBtnVisualClick();
    void RBtnByPartsClick();
    void RBtnByTimeClick();
    void RBtnBySilenceClick();
    void SpinEditPartsChange();
    void SpinEditThreshChange();
    void SpinEditReleaseChange();
    void SpdBtnPrepareClick();
    void ClearTagPanel();
    void ShowPartTags(int n);
    void MarkTagsEdited();
    void BtnTagsSetClick();
    // Stores what was typed into the tag panel and not yet set, before the
    // panel shows another part.
    void StoreTypedTags();
    // The Filename column: the name the next split writes for each ticked part.
    void ShowPartFileNames();
    // After a change of the part table with no row selected: the panel shows
    // the record that now stands for the file, or nothing.
    void ShowTagsOfNoRow();

    // --- MainWindowSplit.cpp: the split commands, the split dialog and the writing of the parts.
    void ConnectSplitHandlers();
    void menuSplitClick();
    void SpdBtnSplitClick();
    void pmenuSplitClick();
    void ShowSplitDialog();
    void WriteTickedParts();

    // --- MainWindowCutLineFiles.cpp: cut lines and part records from a cue
    // sheet, label file, timestamp list or the file's own chapters, the part
    // table as a cue sheet or label file, and as chapters (File menu).
    void ConnectCutLineFileHandlers();
    void menuImportCutLinesClick();
    void menuExportCutLinesClick();
    // The ticked parts as chapters of a copy of the open file.
    void menuSaveWithChaptersClick();
    // The open file's own chapters, in the status bar.
    void ShowChapterCount();

    // --- MainWindowPlayback.cpp: starting and stopping, volume and rate, the
    // playback part of the 33 ms tick.
    void ConnectPlaybackHandlers();
    void StartPlayback(int part, bool fromPartStart);
    void StopPlayback();
    void ShowAudioError(const QString& text);
    void VolumeBarChange();
    void RateBarChange();
    void SpdBtnPlayClick();
    void SpdBtnStopClick();
    void pmenuPlayPartClick();
    void pmenuStopClick();
    void ListView1DblClick();
    // Position, cursor lines, level meter, auto-scroll and the end of a part or of the file.
    void PlaybackTick();

    // --- MainWindowMouse.cpp: editing the cut lines with the mouse, and the
    // part menu's own items.
    void ConnectMouseHandlers();
    void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void FormMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void FormMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void FinishRelease();
    void FormDblClick();
    // Over the waveform the wheel scrolls the view, and with Ctrl zooms.
    void FormMouseWheel(QWheelEvent* event);
    void PMenuPopup();
    void UpdatePartMenu();
    void pmenuUsePartClick();

    // --- MainWindowEdit.cpp: the Edit menu and the keyboard.
    void BuildEditMenu();
    void BuildOptionsMenu();
    // The tag panel's name of part n, with its loudness when that is shown.
    QString PartNameText(int n, const std::string& name) const;
    // After a user action that may have changed the part table: one undoable
    // step when it did.
    void RecordStep();
    void RestoreStep(bool (*go)(Editor&));
    void UpdateEditMenu();
    void menuUndoClick();
    void menuRedoClick();
    void menuDeleteCutClick();
    void menuPlayStopClick();
    // A cut line where the sound plays now, as a double click there places it.
    void menuAddCutClick();
    // Play, Split and the commands that need a file follow whether one is open.
    void UpdateFileCommands();
    bool KeepsTypedKey(QObject* watched, QEvent* event);
    // The typing in these edits has been used by a command: their own undo
    // history ends, so that Ctrl+Z there reaches the window's undo.
    static void ForgetTyping(std::initializer_list<QLineEdit*> edits);
};

}  // namespace sarvello
