// The Edit menu and the keyboard: undo and redo of the part table, removing
// the selected part's cut line or adding one where the sound plays, play/stop,
// zoom, the shortcuts of the File and Help commands, and the menu bar reached
// by Alt or F10. The edit boxes, spin edits, the genre box and the part list
// keep only the keys of typing and moving in them, and a push button or a mode
// switch reached with Tab takes Space as a press; every other key reaches the
// window, so Space plays and stops wherever else the focus is.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <initializer_list>
#include <limits>

#include "core/Error.h"
#include "core/parts/PartTable.h"
#include "desk/CutLineHits.h"
#include "ui/Dialogs.h"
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

// The window's style, except that Alt pressed and released alone always
// reaches the menu bar, also where the style leaves that out.
class AltReachesMenuBar : public QProxyStyle {
public:
    explicit AltReachesMenuBar(const QString& key) : QProxyStyle(key) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

bool IsSpace(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsEnter(const QEvent* event) {
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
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
    menuAddCut.setObjectName("menuAddCut");
    menuBarKey.setObjectName("menuBarKey");
    menuEdit.addAction(&menuUndo);
    menuEdit.addAction(&menuRedo);
    menuEdit.addSeparator();
    menuEdit.addAction(&menuDeleteCut);
    menuEdit.addAction(&menuAddCut);
    menuEdit.addSeparator();
    menuEdit.addAction(&menuPlayStop);
    menuEdit.addAction(&menuZoomIn);
    menuEdit.addAction(&menuZoomOut);

    menuOpen.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    menuSplit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menuExit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    menuContent.setShortcut(QKeySequence(Qt::Key_F1));
    menuUndo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    menuRedo.setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menuDeleteCut.setShortcut(QKeySequence(Qt::Key_Delete));
    menuAddCut.setShortcut(QKeySequence(Qt::Key_M));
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
    connect(&menuAddCut, &QAction::triggered, this, &TForm1::menuAddCutClick);

    // F10 opens the first menu; from there the arrows reach the others.
    menuBarKey.setShortcut(QKeySequence(Qt::Key_F10));
    addAction(&menuBarKey);
    connect(&menuBarKey, &QAction::triggered, this, [this] { MainMenu1.setActiveAction(menuFile.menuAction()); });
    menuBarStyle_ = std::make_unique<AltReachesMenuBar>(MainMenu1.style()->name());
    MainMenu1.setStyle(menuBarStyle_.get());

    // Push buttons and mode switches take the focus from Tab only, so that
    // after a click on one Space still plays and stops. The speed buttons
    // never take Space (KeepsTypedKey).
    for (QAbstractButton* button : Client.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QToolButton*>(button) == nullptr) button->setFocusPolicy(Qt::TabFocus);
    }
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
    if (Busy() || !St.FileLoaded) return;
    if (Ed.Playback.Playing) {
        StopPlayback();
    } else {
        SpdBtnPlayClick();
    }
}

void TForm1::menuAddCutClick() {
    if (Busy() || gesture_.Dragging || !Ed.Playback.Playing) return;
    const int64_t frameBytes = St.Stream.BytesPerFrame();
    const uint64_t pos = Engine.ChannelGetPosition(PlayStream.Handle());
    if (frameBytes <= 0 || pos == AudioEngine::LengthError) return;
    // The frame being heard, read now rather than at the last tick.
    const auto frame = static_cast<int32_t>(
        std::min<uint64_t>(pos / static_cast<uint64_t>(frameBytes), std::numeric_limits<int32_t>::max()));
    try {
        if (!PlaceCutLine(Ed, frame)) return;
    } catch (const SarvelloError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return;
    }
    // The sound plays on into the part the line began, rather than ending
    // there as the end of the part it was playing.
    if (const int32_t part = PartAtClick(St.Parts, frame); part > 0) Ed.Playback.PlayingPart = part;
    UpdateEditMenu();
    RefreshPartList();
    DrawWaveform();
}

void TForm1::UpdateFileCommands() {
    const bool enabled = St.FileLoaded && !Ed.JobRunning;
    for (QWidget* w : std::initializer_list<QWidget*>{&transport_.SpdBtnPlay, &transport_.SpdBtnSplit}) {
        w->setEnabled(enabled);
    }
    for (QAction* a : {&menuSplit, &menuPlayStop, &menuAddCut}) a->setEnabled(enabled);
}

bool TForm1::KeepsTypedKey(QObject* watched, QEvent* event) {
    if (auto* speedButton = qobject_cast<QToolButton*>(watched)) {
        // A speed button reached with Tab is pressed by Enter; Space is
        // Play/Stop's also there, and presses none of them when that command
        // does not run (no file open).
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (key && IsSpace(event)) return true;
        if (event->type() == QEvent::KeyPress && IsEnter(event)) {
            if (speedButton->isEnabled()) speedButton->click();
            return true;
        }
    }
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier);
    bool keep = false;
    if (qobject_cast<QToolButton*>(watched) != nullptr) {
        keep = false;
    } else if (qobject_cast<QAbstractButton*>(watched) != nullptr) {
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
