// The Edit menu and the keyboard: undo and redo of the part table, removing
// the selected part's cut line, play/stop, zoom, and the shortcuts of the
// File and Help commands. The edit boxes, spin edits, the genre box and the
// part list keep only the keys of typing and moving in them, a focused
// button takes Space as a press; every other key reaches the window.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <initializer_list>

#include "core/parts/PartTable.h"
#include "ui/MainWindow.h"

namespace sarvello {

namespace {

QString KeyName(const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); }

bool IsMovingKey(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

// A key that types or removes a character: a printable character (Shift
// allowed), Backspace or Delete.
bool IsTypingKey(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint();
}

// The line edit a control types into, or null for one that takes no typing
// (a spin edit whose value changes only through its arrows).
QLineEdit* TypingEdit(QObject* watched) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched)) edit = spin->findChild<QLineEdit*>();
    }
    return edit != nullptr && !edit->isReadOnly() ? edit : nullptr;
}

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

    transport_.SpdBtnPlay.setToolTip(HintWithKey("Play", menuPlayStop.shortcut()));
    transport_.SpdBtnStop.setToolTip(HintWithKey("Stop", menuPlayStop.shortcut()));
    transport_.SpdBtnSplit.setToolTip(HintWithKey(transport_.SpdBtnSplit.toolTip(), menuSplit.shortcut()));
    transport_.SpdBtnInc.setToolTip(HintWithKey(transport_.SpdBtnInc.toolTip(), menuZoomIn.shortcut()));
    transport_.SpdBtnDec.setToolTip(HintWithKey(transport_.SpdBtnDec.toolTip(), menuZoomOut.shortcut()));

    connect(&menuUndo, &QAction::triggered, this, &TForm1::menuUndoClick);
    connect(&menuRedo, &QAction::triggered, this, &TForm1::menuRedoClick);
    connect(&menuDeleteCut, &QAction::triggered, this, &TForm1::menuDeleteCutClick);
    connect(&menuPlayStop, &QAction::triggered, this, &TForm1::menuPlayStopClick);
    // The controls that take typed keys keep them; the focus may sit on a spin
    // edit or on its inner edit.
    SplitSettingsPanel& split = splitSettings_;
    TagPanel& tags = tagPanel_;
    for (QWidget* w : std::initializer_list<QWidget*>{&split.EditTimeMM, &split.EditTimeSS, &tags.EditTitle,
                                                      &tags.EditArtist, &tags.EditAlbum, &tags.EditYear, &tags.EditTrack,
                                                      &tags.EditComment, &tags.CmbBoxGenre, &partList_.ListView1}) {
        typedKeys_.Watch(*w);
    }
    for (QSpinBox* spin : {&split.SpinEditParts, &split.SpinEditThresh, &split.SpinEditRelease}) {
        typedKeys_.Watch(*spin);
        if (QLineEdit* inner = spin->findChild<QLineEdit*>()) typedKeys_.Watch(*inner);
    }
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) typedKeys_.Watch(*button);
    UpdateEditMenu();
}

void TForm1::ForgetTyping(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* edit : edits) {
        if (!edit->isUndoAvailable() && !edit->isRedoAvailable()) continue;
        // Setting the text empties the edit's own undo history; the text and
        // the cursor stay, and no change event runs.
        const QSignalBlocker block(edit);
        const int cursor = edit->cursorPosition();
        edit->setText(edit->text());
        edit->setCursorPosition(cursor);
    }
}

void TForm1::UpdateEditMenu() {
    menuUndo.setEnabled(Ed.History.CanUndo());
    menuRedo.setEnabled(Ed.History.CanRedo());
}

void TForm1::RecordStep() {
    if (RecordEditStep(Ed)) UpdateEditMenu();
}

void TForm1::RestoreStep(bool (*go)(Editor&)) {
    // Not in the middle of a drag, which still writes its slot.
    if (gesture_.Dragging) return;
    // A part that plays may lose its bounds; playing the whole file goes on.
    if (Ed.Playback.Playing && Ed.Playback.PlayingPart != 0) StopPlayback();
    const bool restored = go(Ed);
    // Even without a step to go to, a change not yet recorded may have become one.
    UpdateEditMenu();
    if (!restored) return;
    RefreshPartList();
    DrawWaveform();
}

void TForm1::menuUndoClick() { RestoreStep(&UndoEdit); }
void TForm1::menuRedoClick() { RestoreStep(&RedoEdit); }

void TForm1::menuDeleteCutClick() {
    if (gesture_.Dragging) return;
    if (!DeleteCutLine(Ed, St.Parts.SelectedPart)) return;
    UpdateEditMenu();
    RefreshPartList();
    DrawWaveform();
    StopPlayback();
}

void TForm1::menuPlayStopClick() {
    if (Ed.Playback.Playing) {
        StopPlayback();
    } else {
        SpdBtnPlayClick();
    }
}

bool TForm1::KeepsTypedKey(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier);
    bool keep = false;
    if (qobject_cast<QAbstractButton*>(watched) != nullptr) {
        // A focused button is pressed by Space, as everywhere else.
        keep = key->key() == Qt::Key_Space && mods == Qt::NoModifier;
    } else if (qobject_cast<QAbstractItemView*>(watched) != nullptr) {
        // The part list moves with the arrows and ticks its row with Space;
        // Delete removes the selected part's cut line from there too.
        keep = (mods & ~Qt::ShiftModifier) == Qt::NoModifier && key->key() != Qt::Key_Delete &&
               (IsMovingKey(key->key()) || IsTypingKey(*key));
    } else if (QLineEdit* edit = TypingEdit(watched)) {
        // Typing and moving in the text; the edit's own undo only while it
        // holds typing that no command has used yet.
        if (key->matches(QKeySequence::Undo)) keep = edit->isUndoAvailable();
        else if (key->matches(QKeySequence::Redo)) keep = edit->isRedoAvailable();
        else keep = (mods & ~Qt::ShiftModifier) == Qt::NoModifier && (IsMovingKey(key->key()) || IsTypingKey(*key));
    } else {
        // A spin edit without typing, the genre box: moving only, and the
        // genre box's choice by first letter.
        const bool plain = (mods & ~Qt::ShiftModifier) == Qt::NoModifier;
        const bool letter = !key->text().isEmpty() && key->text().front().isLetterOrNumber();
        keep = plain && (IsMovingKey(key->key()) || (qobject_cast<QComboBox*>(watched) != nullptr && letter));
    }
    if (keep) event->accept();
    // A key not kept is stopped here unanswered, so that the control's own
    // claim on it (a line edit's Ctrl+Z) gives way to the window's shortcut;
    // a key without one still reaches the control as a key press.
    return true;
}

}  // namespace sarvello
