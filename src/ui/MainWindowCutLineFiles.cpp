// The File menu's import of cut lines from a cue sheet or label file and its
// export of the part table as a cue sheet.

#include <QFileInfo>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/TrackList.h"
#include "formats/CueSheetWriter.h"
#include "formats/CutLineFile.h"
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

}  // namespace

void TForm1::ConnectCutLineFileHandlers() {
    connect(&menuImportCutLines, &QAction::triggered, this, &TForm1::menuImportCutLinesClick);
    connect(&menuExportCueSheet, &QAction::triggered, this, &TForm1::menuExportCueSheetClick);
}

void TForm1::menuImportCutLinesClick() {
    if (Busy()) return;
    if (!St.FileLoaded || St.Stream.FrameCount == 0) {
        ShowMessage(this, NoFileMessage);
        return;
    }
    const QString path = AskCutLineFileName(this);
    if (path.isEmpty()) return;
    const std::string file = path.toStdString();
    std::vector<std::string> notes;
    try {
        const TrackList list = ReadCutLineFile(file, CutLineFileKindOf(file), St.Source.SourcePath, notes);
        // Replaces the table only when the whole list is acceptable.
        for (std::string& warning : ApplyTrackList(St.Source, St.Stream, St.Parts, list)) notes.push_back(std::move(warning));
        RecordStep();
    } catch (const SarvelloError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return;
    }
    // The part being played belongs to the old table.
    if (playback_.Playing) StopPlayback();
    RefreshPartList();
    DrawWaveform();
    ShowPartTags(1);
    if (!notes.empty()) ShowMessage(this, JoinLines(notes));
}

void TForm1::menuExportCueSheetClick() {
    if (Busy()) return;
    if (!St.FileLoaded || St.Stream.FrameCount == 0) {
        ShowMessage(this, NoFileMessage);
        return;
    }
    const QFileInfo source(QString::fromStdString(St.Source.SourcePath));
    const QString path = AskCueSheetSaveName(this, source.path() + "/" + source.completeBaseName() + ".cue");
    if (path.isEmpty()) return;
    try {
        WriteCueSheet(St.Source, St.Stream, St.Parts, path.toStdString());
    } catch (const SarvelloError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

}  // namespace sarvello
