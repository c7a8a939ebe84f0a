// Long work off the window's thread: the job runs on a thread of its own while
// the window's event loop goes on, its progress and status texts arrive as
// queued calls, and the Cancel button or Esc asks it to stop. While it runs,
// the commands that would conflict with it are disabled here, in one place.

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMetaObject>
#include <atomic>
#include <exception>
#include <new>

#include "ui/MainWindow.h"

namespace sarvello {

void TForm1::ConnectJobHandlers() {
    connect(&statusBar_.BtnCancelJob, &QPushButton::clicked, this, [this] {
        if (job_ != nullptr) job_->RequestStop();
    });
}

bool TForm1::StopJobKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    if (job_ != nullptr) job_->RequestStop();
    return true;
}

TForm1::JobOutcome TForm1::RunJob(const BackgroundJob::Work& work) {
    QEventLoop loop;
    JobOutcome outcome;
    ++jobNumber_;
    postedPercent_ = -1;
    // The bar shows from the start, which keeps the job's status text up.
    St.Progress.ProgressPercent = 0.01;
    SetJobRunning(true);
    {
        std::atomic<bool> done{false};
        BackgroundJob job(work, [&loop, &done] {
            done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        job_ = &job;
        loop.exec();
        // The loop also ends when the program quits: the job is then stopped.
        if (!done) job.RequestStop();
        job.Wait();
        job_ = nullptr;
        outcome.Error = job.Error();
        outcome.StopRequested = job.StopRequested();
    }
    St.Progress.ProgressPercent = 0.0;
    SetJobRunning(false);
    return outcome;
}

QString TForm1::JobErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // An allocation failure carries no text of its own for the user.
        return "Out of memory.";
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
}

void TForm1::SetJobRunning(bool running) {
    Ed.JobRunning = running;
    for (QAction* a : {&menuOpen, &menuSplit, &menuSaveWithChapters, &menuImportCutLines, &menuExportCutLines,
                       &menuViewer, &menuUndo, &menuRedo, &menuDeleteCut, &menuAddCut, &menuPlayStop, &menuZoomIn,
                       &menuZoomOut, &menuShowLoudness, &menuNormalizeLoudness, &pmenuPlayPart, &pmenuStop,
                       &pmenuUsePart, &pmenuClear, &pmenuSplit}) {
        a->setEnabled(!running);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             &transport_.SpdBtnPlay, &transport_.SpdBtnStop, &transport_.SpdBtnSplit, &transport_.SpdBtnInc,
             &transport_.SpdBtnDec, &transport_.VolumeBar, &transport_.RateBar, &ScrollBar, &splitSettings_,
             &partList_, &tagPanel_}) {
        w->setEnabled(!running);
    }
    if (running) {
        QCoreApplication::instance()->installEventFilter(&stopJobKey_);
        statusBar_.ShowCancel(true);
    } else {
        QCoreApplication::instance()->removeEventFilter(&stopJobKey_);
        statusBar_.ShowCancel(false);
        LayoutWindow();
        UpdateEditMenu();
        UpdateFileCommands();
    }
}

void TForm1::PostJobProgress(double percent) {
    if (static_cast<int>(percent) == postedPercent_) return;
    postedPercent_ = static_cast<int>(percent);
    const uint64_t number = jobNumber_;
    QMetaObject::invokeMethod(
        this,
        [this, number, percent] {
            if (job_ != nullptr && number == jobNumber_) St.Progress.ProgressPercent = percent;
        },
        Qt::QueuedConnection);
}

void TForm1::PostJobStatus(const std::string& text) {
    const uint64_t number = jobNumber_;
    QMetaObject::invokeMethod(
        this,
        [this, number, text = QString::fromStdString(text)] {
            if (job_ != nullptr && number == jobNumber_) ShowStatus(text);
        },
        Qt::QueuedConnection);
}

}  // namespace sarvello
