// The Edit menu and the keyboard: undo and redo of the part table, removing
// the selected part's cut line, play/stop, zoom, and the shortcuts of the
// File and Help commands. Keys typed into the edit boxes, spin edits, the
// genre box and the part list stay theirs.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <initializer_list>

#include "core/PartTable.h"
#include "ui/MainWindow.h"

namespace sarvello {

namespace {

QString KeyName(const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); }

// A hint that names the key doing the same.
QString HintWithKey(const QString& hint, const QKeySequence& keys) {
    return hint + " (" + KeyName(keys) + ")";
}

}  // namespace

// Runs once the controls exist, as it adds the keys to their hints.
void TForm1::BuildEditMenu() {
    menuEdit.setObjectName("menuEdit");
    menuUndo.setObjectName("menuUndo");
    menuRedo.setObjectName("menuRedo");
    menuDeleteCut.setObjectName("menuDeleteCut");
    menuPlayStop.setObjectName("menuPlayStop");
    menuZoomIn.setObjectName("menuZoomIn");
    menuZoomOut.setObjectName("menuZoomOut");
    menuEdit.addAction(&menuUndo);
    menuEdit.addAction(&menuRedo);
    menuEdit.addSeparator();
    menuEdit.addAction(&menuDeleteCut);
    menuEdit.addSeparator();
    menuEdit.addAction(&menuPlayStop);
    menuEdit.addAction(&menuZoomIn);
    menuEdit.addAction(&menuZoomOut);

    menuOpen.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    menuSplit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menuContent.setShortcut(QKeySequence(Qt::Key_F1));
    menuUndo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    menuRedo.setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menuDeleteCut.setShortcut(QKeySequence(Qt::Key_Delete));
    menuPlayStop.setShortcut(QKeySequence(Qt::Key_Space));
    // Ctrl and the "+" key; on keyboards where "+" needs Shift, Ctrl+= too.
    menuZoomIn.setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    menuZoomOut.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));

    SpdBtnPlay.setToolTip(HintWithKey("Play", menuPlayStop.shortcut()));
    SpdBtnStop.setToolTip(HintWithKey("Stop", menuPlayStop.shortcut()));
    SpdBtnSplit.setToolTip(HintWithKey(SpdBtnSplit.toolTip(), menuSplit.shortcut()));
    SpdBtnInc.setToolTip(HintWithKey(SpdBtnInc.toolTip(), menuZoomIn.shortcut()));
    SpdBtnDec.setToolTip(HintWithKey(SpdBtnDec.toolTip(), menuZoomOut.shortcut()));

    connect(&menuUndo, &QAction::triggered, this, &TForm1::menuUndoClick);
    connect(&menuRedo, &QAction::triggered, this, &TForm1::menuRedoClick);
    connect(&menuDeleteCut, &QAction::triggered, this, &TForm1::menuDeleteCutClick);
    connect(&menuPlayStop, &QAction::triggered, this, &TForm1::menuPlayStopClick);
    // The controls that take typed keys keep them; the focus may sit on a spin
    // edit or on its inner edit.
    for (QWidget* w : std::initializer_list<QWidget*>{&EditTimeMM, &EditTimeSS, &EditTitle, &EditArtist, &EditAlbum,
                                                      &EditYear, &EditTrack, &EditComment, &CmbBoxGenre, &ListView1}) {
        typedKeys_.Watch(*w);
    }
    for (QSpinBox* spin : {&SpinEditParts, &SpinEditThresh, &SpinEditRelease}) {
        typedKeys_.Watch(*spin);
        if (QLineEdit* inner = spin->findChild<QLineEdit*>()) typedKeys_.Watch(*inner);
    }
    UpdateEditMenu();
}

void TForm1::UpdateEditMenu() {
    menuUndo.setEnabled(history_.CanUndo());
    menuRedo.setEnabled(history_.CanRedo());
}

void TForm1::RecordStep() {
    if (history_.Record(St.Parts)) UpdateEditMenu();
}

void TForm1::RestoreStep(bool (PartTableHistory::*go)(PartTable&, uint32_t)) {
    // Not in the middle of an open or of a drag, which still writes its slot.
    if (Busy() || gesture_.Dragging) return;
    // A part that plays may lose its bounds; playing the whole file goes on.
    if (playback_.Playing && playback_.PlayingPart != 0) StopPlayback();
    const bool restored = (history_.*go)(St.Parts, St.Stream.FrameCount);
    // Even without a step to go to, a change not yet recorded may have become one.
    UpdateEditMenu();
    if (!restored) return;
    RefreshPartList();
    DrawWaveform();
}

void TForm1::menuUndoClick() { RestoreStep(&PartTableHistory::Undo); }
void TForm1::menuRedoClick() { RestoreStep(&PartTableHistory::Redo); }

void TForm1::menuDeleteCutClick() {
    if (Busy() || gesture_.Dragging) return;
    if (!RemoveCut(St.Parts, St.Stream.FrameCount, St.Parts.SelectedPart)) return;
    RecordStep();
    RefreshPartList();
    DrawWaveform();
    StopPlayback();
}

void TForm1::menuPlayStopClick() {
    if (playback_.Playing) {
        StopPlayback();
    } else {
        SpdBtnPlayClick();
    }
}

bool TForm1::KeepsTypedKey(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts with Ctrl, Alt or Meta reach the window; so does F1.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35) return false;
    // The part list keeps Space, which ticks its row; Delete removes the
    // selected part's cut line from there too.
    if (qobject_cast<QAbstractItemView*>(watched) != nullptr && key->key() == Qt::Key_Delete) return false;
    event->accept();
    return true;
}

}  // namespace sarvello
