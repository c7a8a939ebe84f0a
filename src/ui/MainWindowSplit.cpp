// The split commands of the main window: the split dialog, and the writing of
// the ticked parts once the dialog has closed with Split.

#include <QDialog>

#include "session/SplitJob.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/TFormConfirm.h"
#include "ui/WaitCursor.h"

namespace sarvello {

void TForm1::ConnectSplitHandlers() {
    connect(&menuSplit, &QAction::triggered, this, &TForm1::menuSplitClick);
    connect(&transport_.SpdBtnSplit, &QToolButton::clicked, this, &TForm1::SpdBtnSplitClick);
    connect(&pmenuSplit, &QAction::triggered, this, &TForm1::pmenuSplitClick);
}

void TForm1::ShowSplitDialog() {
    if (FormConfirm == nullptr) return;
    if (FormConfirm->exec() == QDialog::Accepted) WriteTickedParts();
}

void TForm1::menuSplitClick() {
    if (St.Parts.PartCount > 1) {
        ShowSplitDialog();
    } else {
        ShowMessage(this, "No parts prepared to split.");
    }
}

void TForm1::SpdBtnSplitClick() { menuSplitClick(); }

void TForm1::pmenuSplitClick() {
    // The menu item is offered only for a split file.
    if (St.Parts.PartCount <= 1) return;
    ShowSplitDialog();
}

void TForm1::WriteTickedParts() {
    ShowStatus("Splitting");
    WaitCursor cursor;
    cursor.On();
    SplitJobOptions job;
    job.Id3v2Tags = St.Settings.SaveId3v2Tags;
    if (St.Settings.NormalizeLoudness) job.Gain.TargetLufs = St.Settings.LoudnessTarget;
    job.Progress = [this](double percent) { PostJobProgress(percent); };
    const int32_t numberedBefore = St.Parts.WrittenPartCount;
    PartWriteReport report;
    // The job only writes the parts' saved flags and numbers beside the
    // window, which shows neither while it runs.
    const JobOutcome outcome = RunJob([&](const BackgroundJob& running) {
        job.Stopped = [&running] { return running.StopRequested(); };
        report = RunSplitJob(St, job);
    });
    if (outcome.Error) report.Error = JobErrorText(outcome.Error).toStdString();
    // A split that failed is retried as a whole: the retry numbers the parts
    // from where this one started, so each gets the name the list shows for it
    // rather than the parts written before the failure coming twice.
    if (!report.Error.empty()) St.Parts.WrittenPartCount = numberedBefore;
    // The saved flags are no step of their own; the next step starts from them.
    Ed.History.Keep(St.Parts);
    cursor.Off();
    if (!report.Error.empty()) {
        QString text = QString::fromStdString(report.Error);
        // A stopped split names the complete parts it leaves.
        if (report.Stopped && !report.Written.empty()) {
            text += "\n\nWritten:";
            for (const WrittenPart& w : report.Written) text += "\n" + QString::fromStdString(w.Path);
        }
        ShowMessage(this, text);
    }
    if (!report.Warning.empty()) ShowMessage(this, QString::fromStdString(report.Warning));
    ShowStatus("Ready");
    // Also after a failure, so that the parts written before it show as saved.
    RefreshPartList();
}

}  // namespace sarvello
