/*
 * Asks each question through hooks before dialogs: every function first checks a process-wide set
 * of hooks and, when the matching one is set, returns its answer instead of showing anything.
 * ScopedDialogHooks installs a set for its lifetime and puts back the previous set when it ends.
 * Without hooks, the functions show Qt message boxes and file dialogs.
 */
#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>
#include <QUrl>
#include <utility>

namespace sarvello {

namespace {
DialogHooks& Hooks() {
    // A function-local static, built on first use and shared by every function here.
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
    PrepareMessageBox(box, text);
    box.exec();
}

void PrepareMessageBox(QMessageBox& box, const QString& text) {
    box.setObjectName("MessageBox");
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    // A short message gives a narrow box, whose title bar would cut the
    // program's name. The title is measured in a font well above the window
    // font, as title bars use, with room for the bar's icon and buttons; the
    // box sizes itself to its grid, so a spacer row carries that width.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    // A title 200 pixels wide gives 360; MinMessageBoxWidth wins when it is larger.
    const int width = std::max(MinMessageBoxWidth, QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 160);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer fills a new last row spanning every column; a layout that is not a grid gets
        // no spacer.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

QString AskOpenFileName(QWidget* owner, const QString& startFolder) {
    // The start hook only sees the folder and the name hook gives the answer, so either may be set
    // alone.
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

QString AskCutLineFileName(QWidget* owner, const QString& startFolder) {
    if (Hooks().CutLineFileStart) Hooks().CutLineFileStart(startFolder);
    if (Hooks().CutLineFileName) return Hooks().CutLineFileName(owner);
    return QFileDialog::getOpenFileName(owner, "Import Cut Lines", startFolder,
                                        "Cue Sheets, Label Files and Timestamp Lists (*.cue *.txt);;All Files (*)");
}

QString AskCutLinesSaveName(QWidget* owner, const QString& suggested, QString& filter) {
    if (Hooks().CutLinesSaveName) return Hooks().CutLinesSaveName(owner, suggested, filter);
    // The name gets the chosen type's ending in the dialog, so that the
    // dialog's question before replacing a file is about the file written.
    QFileDialog dialog(owner, "Export Cut Lines", suggested, CueSheetFilter + ";;" + LabelFileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The label file filter gets the txt ending; any other filter gets cue.
    auto suffixOf = [](const QString& f) { return f == LabelFileFilter ? QStringLiteral("txt") : QStringLiteral("cue"); };
    dialog.selectNameFilter(filter);
    dialog.setDefaultSuffix(suffixOf(filter));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString& chosen) { dialog.setDefaultSuffix(suffixOf(chosen)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // filter is updated only on acceptance, so a cancelled dialog leaves the caller's choice as it
    // was.
    filter = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
}

ImportSource AskImportSource(QWidget* owner, int chapters) {
    if (Hooks().ImportChoice) return Hooks().ImportChoice(owner, chapters);
    QMessageBox box(owner);
    box.setWindowTitle("Import Cut Lines");
    box.setText(QString("The open file has %1 chapter%2 of its own. Place the cut lines at %3, or read them from "
                        "a file?")
                    .arg(chapters)
                    .arg(chapters == 1 ? "" : "s")
                    .arg(chapters == 1 ? "it" : "them"));
    QAbstractButton* own = box.addButton("Its Chapters", QMessageBox::AcceptRole);
    QAbstractButton* file = box.addButton("A File...", QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // The dialog's default button is Its Chapters; Cancel or closing the box returns Cancel.
    box.setDefaultButton(static_cast<QPushButton*>(own));
    box.exec();
    if (box.clickedButton() == own) return ImportSource::Chapters;
    if (box.clickedButton() == file) return ImportSource::File;
    return ImportSource::Cancel;
}

QString AskChapteredFileName(QWidget* owner, const QString& suggested) {
    if (Hooks().ChapteredFileName) return Hooks().ChapteredFileName(owner, suggested);
    return QFileDialog::getSaveFileName(owner, "Save With Chapters", suggested, "MP3 Files (*.mp3)");
}

// previous_ takes the current hooks by move before the new ones go in; nested scopes put each set
// back only when they end in reverse order.
ScopedDialogHooks::ScopedDialogHooks(DialogHooks hooks) : previous_(std::move(Hooks())) {
    Hooks() = std::move(hooks);
}

ScopedDialogHooks::~ScopedDialogHooks() { Hooks() = std::move(previous_); }

}  // namespace sarvello
