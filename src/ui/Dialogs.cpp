#include "ui/Dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <utility>

namespace sarvello {

namespace {
DialogHooks& Hooks() {
    static DialogHooks hooks;
    return hooks;
}
}  // namespace

void ShowMessage(QWidget* owner, const QString& text) {
    if (Hooks().Message) {
        Hooks().Message(owner, text);
        return;
    }
    QMessageBox box(owner);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QString AskOpenFileName(QWidget* owner, const QString& startFolder) {
    if (Hooks().OpenFileStart) Hooks().OpenFileStart(startFolder);
    if (Hooks().OpenFileName) return Hooks().OpenFileName(owner);
    return QFileDialog::getOpenFileName(owner, QString(), startFolder, "MP3 Files (*.mp3)");
}

void OpenWithShell(const QString& path) {
    if (Hooks().Shell) {
        Hooks().Shell(path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString AskFolderName(QWidget* owner, const QString& start) {
    if (Hooks().FolderName) return Hooks().FolderName(owner, start);
    return QFileDialog::getExistingDirectory(owner, " Please select a folder", start);
}

QString AskCutLineFileName(QWidget* owner) {
    if (Hooks().CutLineFileName) return Hooks().CutLineFileName(owner);
    return QFileDialog::getOpenFileName(owner, "Import Cut Lines", QString(),
                                        "Cue Sheets and Label Files (*.cue *.txt);;All Files (*)");
}

QString AskCutLinesSaveName(QWidget* owner, const QString& suggested, QString& filter) {
    if (Hooks().CutLinesSaveName) return Hooks().CutLinesSaveName(owner, suggested, filter);
    return QFileDialog::getSaveFileName(owner, "Export Cut Lines", suggested, CueSheetFilter + ";;" + LabelFileFilter,
                                        &filter);
}

ScopedDialogHooks::ScopedDialogHooks(DialogHooks hooks) : previous_(std::move(Hooks())) {
    Hooks() = std::move(hooks);
}

ScopedDialogHooks::~ScopedDialogHooks() { Hooks() = std::move(previous_); }

}  // namespace sarvello
