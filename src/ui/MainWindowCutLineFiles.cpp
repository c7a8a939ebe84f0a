// The File menu's import of cut lines from a cue sheet, label file, timestamp
// list or the open file's own chapters, its export of the part table as a cue
// sheet or label file, and its copy of the open file with the ticked parts as
// chapters.

#include <QFileInfo>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "formats/CueSheetWriter.h"
#include "formats/Chapters.h"
#include "formats/CutLineFile.h"
#include "session/ChapteredCopy.h"
#include "session/TrackListImport.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

namespace sarvello {

namespace {

constexpr const char* NoFileMessage = "Open an MP3 file first.";

QString JoinLines(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) {
        if (!text.isEmpty()) text += '\n';
        text += QString::fromStdString(line);
    }
    return text;
}

// Where the export writes and which writer: a name ending in .cue or .txt is
// written as that type, as the import will read it; any other name is of the
// type chosen in the dialog and gets its ending.
std::pair<QString, CutLineFileKind> ExportTarget(const QString& name, const QString& filter) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == "cue") return {name, CutLineFileKind::CueSheet};
    if (suffix == "txt") return {name, CutLineFileKind::LabelFile};
    if (filter == LabelFileFilter) return {name + ".txt", CutLineFileKind::LabelFile};
    return {name + ".cue", CutLineFileKind::CueSheet};
}

}  // namespace

void TForm1::ConnectCutLineFileHandlers() {
    connect(&menuImportCutLines, &QAction::triggered, this, &TForm1::menuImportCutLinesClick);
    connect(&menuExportCutLines, &QAction::triggered, this, &TForm1::menuExportCutLinesClick);
    connect(&menuSaveWithChapters, &QAction::triggered, this, &TForm1::menuSaveWithChaptersClick);
}

void TForm1::ShowChapterCount() {
    const int count = St.FileLoaded ? ChapterCount(St.Source) : 0;
    statusBar_.StBarPanel1.setText(count == 0 ? QString()
                                   : QString("%1 chapter%2 (File > Import Cut Lines... places %3)")
                                         .arg(count)
                                         .arg(count == 1 ? "" : "s")
                                         .arg(count == 1 ? "it" : "them"));
}

void TForm1::menuImportCutLinesClick() {
    if (!St.FileLoaded || St.Stream.FrameCount == 0) {
        ShowMessage(this, NoFileMessage);
        return;
    }
    const int chapters = ChapterCount(St.Source);
    const ImportSource from = chapters > 0 ? AskImportSource(this, chapters) : ImportSource::File;
    if (from == ImportSource::Cancel) return;
    // Beside the open MP3, where its cue sheet usually is, as Export proposes.
    const QString path = from == ImportSource::File
                             ? AskCutLineFileName(this, QFileInfo(QString::fromStdString(St.Source.SourcePath)).absolutePath())
                             : QString();
    if (from == ImportSource::File && path.isEmpty()) return;
    const std::string file = path.toStdString();
    std::vector<std::string> notes;
    try {
        // Replaces the table only when the whole list is acceptable.
        ImportTrackList(St, from == ImportSource::Chapters ? TrackListSource{OwnChapters{}}
                                                           : TrackListSource{TrackListFile{file}},
                        notes, Ed.OriginalTexts);
        RecordStep();
    } catch (const SarvelloError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return;
    }
    // The part being played belongs to the old table.
    if (Ed.Playback.Playing) StopPlayback();
    RefreshPartList();
    DrawWaveform();
    ShowPartTags(1);
    if (!notes.empty()) ShowMessage(this, JoinLines(notes));
}

void TForm1::menuExportCutLinesClick() {
    if (!St.FileLoaded || St.Stream.FrameCount == 0) {
        ShowMessage(this, NoFileMessage);
        return;
    }
    // A cue sheet, as before, unless the table holds more than one can.
    const bool fitsCue = St.Parts.Count() <= MaxCueTracks;
    QString filter = fitsCue ? CueSheetFilter : LabelFileFilter;
    const QFileInfo source(QString::fromStdString(St.Source.SourcePath));
    const QString path =
        AskCutLinesSaveName(this, source.path() + "/" + source.completeBaseName() + (fitsCue ? ".cue" : ".txt"), filter);
    if (path.isEmpty()) return;
    const auto [file, kind] = ExportTarget(path, filter);
    // The dialog asked before replacing the name it was given, not this one.
    if (file != path && QFileInfo::exists(file)) {
        ShowMessage(this, QString("\"%1\" exists already; choose it by that name to replace it.").arg(file));
        return;
    }
    const std::string target = file.toStdString();
    const CutLineFileKind targetKind = kind;  // a structured binding is no lambda capture for every compiler
    const JobOutcome outcome =
        RunJob([&](const BackgroundJob&) { WriteCutLineFile(target, targetKind, St.Source, St.Stream, St.Parts, Ed.SourceTexts); });
    if (outcome.Error) ShowMessage(this, JobErrorText(outcome.Error));
}

void TForm1::menuSaveWithChaptersClick() {
    if (!St.FileLoaded || St.Stream.FrameCount == 0) {
        ShowMessage(this, NoFileMessage);
        return;
    }
    try {
        // Before the dialog: a table without chapters has nothing to save.
        (void)ChaptersOfParts(St);
    } catch (const SarvelloError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return;
    }
    const QFileInfo source(QString::fromStdString(St.Source.SourcePath));
    const QString path =
        AskChapteredFileName(this, source.path() + "/" + source.completeBaseName() + " (chapters).mp3");
    if (path.isEmpty()) return;
    const std::string target = path.toStdString();
    ChapteredCopyOptions options;
    options.Progress = [this](double percent) { PostJobProgress(percent); };
    const JobOutcome outcome = RunJob([&](const BackgroundJob& job) {
        options.Stopped = [&job] { return job.StopRequested(); };
        SaveWithChapters(St, target, options);
    });
    // A copy the user stopped leaves nothing behind and needs no message.
    if (outcome.Error && !outcome.StopRequested) ShowMessage(this, JobErrorText(outcome.Error));
}

}  // namespace sarvello
