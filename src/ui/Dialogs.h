#pragma once
// Every message box, file dialog and shell request of the program goes through
// these functions, so that tests can answer them without a user.

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace sarvello {

// A modal message box with one OK button.
void ShowMessage(QWidget* owner, const QString& text);
// The narrowest message box: its title bar shows the program's name whole.
inline constexpr int MinMessageBoxWidth = 280;
// What ShowMessage shows: the text, OK, the program's name as its title, and
// at least the width the title needs.
void PrepareMessageBox(QMessageBox& box, const QString& text);
// The file-open dialog for MP3 files, starting in startFolder (the dialog's
// own choice when empty); empty when cancelled.
QString AskOpenFileName(QWidget* owner, const QString& startFolder = QString());
// Opens a file or folder with the desktop's default handler; the result is
// ignored by every caller.
void OpenWithShell(const QString& path);
// The folder picker, starting at start; empty when cancelled.
QString AskFolderName(QWidget* owner, const QString& start);
// The file-open dialog for cue sheets and label files, starting in
// startFolder; empty when cancelled.
QString AskCutLineFileName(QWidget* owner, const QString& startFolder = QString());
// The file types of the export of cut lines, as the save dialog offers them.
inline const QString CueSheetFilter = QStringLiteral("Cue Sheets (*.cue)");
inline const QString LabelFileFilter = QStringLiteral("Label Files (*.txt)");
// The file-save dialog for cut lines, proposing suggested and the file type
// filter (CueSheetFilter or LabelFileFilter); filter receives the type chosen.
// Empty when cancelled.
QString AskCutLinesSaveName(QWidget* owner, const QString& suggested, QString& filter);

// What the import reads when the open file has chapters of its own.
enum class ImportSource { Chapters, File, Cancel };
// Asks whether to import the open file's chapters (it has `chapters` of them)
// or cut lines from a file.
ImportSource AskImportSource(QWidget* owner, int chapters);
// The file-save dialog for the copy with chapters, proposing suggested; empty
// when cancelled.
QString AskChapteredFileName(QWidget* owner, const QString& suggested);

struct DialogHooks {
    std::function<void(QWidget*, const QString&)> Message;
    std::function<QString(QWidget*)> OpenFileName;
    std::function<void(const QString&)> Shell;
    std::function<QString(QWidget*, const QString&)> FolderName{};
    std::function<QString(QWidget*)> CutLineFileName{};
    // Answers the export's save dialog: the name, and the type in the filter.
    std::function<QString(QWidget*, const QString&, QString&)> CutLinesSaveName{};
    // Sees the folder the open dialog would start in, before OpenFileName answers.
    std::function<void(const QString&)> OpenFileStart{};
    std::function<ImportSource(QWidget*, int)> ImportChoice{};
    std::function<QString(QWidget*, const QString&)> ChapteredFileName{};
    // Sees the folder the import's dialog would start in, before CutLineFileName answers.
    std::function<void(const QString&)> CutLineFileStart{};
};
// Replaces the real dialogs while the returned object lives; empty members
// keep the real behaviour.
class ScopedDialogHooks {
public:
    explicit ScopedDialogHooks(DialogHooks hooks);
    ~ScopedDialogHooks();
    ScopedDialogHooks(const ScopedDialogHooks&) = delete;
    ScopedDialogHooks& operator=(const ScopedDialogHooks&) = delete;

private:
    DialogHooks previous_;
};

}  // namespace sarvello
