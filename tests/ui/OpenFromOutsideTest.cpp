/*
 * Tests opening a file from outside the main window: a command-line path handed to OpenWhenShown,
 * file URLs dragged and dropped onto the form, and the open dialog's starting folder. The Drop
 * helper sends a drag-enter event and, only if it is accepted, a drop event, which mirrors how a
 * real drag proceeds. One test checks that both routes are refused while a load is already
 * running, and another that the last folder survives in the settings file for the next session.
 */
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <utility>

#include "UiFixture.h"
#include "core/settings/Settings.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

class OpenFromOutside : public UiTest {
protected:
    // Drags these files over the window and drops them; true when the window
    // accepted the drag.
    bool Drop(const QStringList& paths) {
        // The mime data sits on the stack and both events point to it, so it has to outlive them;
        // that holds because both events are sent within this call.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        const QPointF at(200, 200);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Form(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Form(), &drop);
        return drop.isAccepted();
    }
};

TEST_F(OpenFromOutside, FileFromTheCommandLineOpensOnceTheEventLoopRuns) {
    Form().OpenWhenShown(DataFile("sample.mp3"));
    // OpenWhenShown only schedules the open, so nothing is loaded until the event loop runs.
    EXPECT_FALSE(st.FileLoaded) << "not before the window is up";
    ASSERT_TRUE(WaitFor([this] { return st.FileLoaded && !Form().Busy(); }, 10000));
    EXPECT_EQ(Form().windowTitle(), DataFile("sample.mp3"));
    EXPECT_GT(st.Stream.FrameCount, 300u);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(OpenFromOutside, ACommandLineFileThatIsNoMp3GetsTheProbesMessage) {
    // README.md is not an MP3, so exactly one probe message and no loaded file are expected.
    Form().OpenWhenShown(DataFile("README.md"));
    Pump(200);
    EXPECT_FALSE(st.FileLoaded);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(OpenFromOutside, DroppedMp3OpensAndOtherDropsAreRefused) {
    EXPECT_FALSE(Drop({DataFile("README.md")}));
    // Two URLs are refused even when both name a valid MP3.
    EXPECT_FALSE(Drop({DataFile("sample.mp3"), DataFile("sample.mp3")}));
    Pump(50);
    EXPECT_FALSE(st.FileLoaded);

    ASSERT_TRUE(Drop({DataFile("sample.mp3")}));
    ASSERT_TRUE(WaitFor([this] { return st.FileLoaded && !Form().Busy(); }, 10000));
    EXPECT_EQ(Form().windowTitle(), DataFile("sample.mp3"));
}

TEST_F(OpenFromOutside, DropAndCommandLineAreRefusedWhileAFileOpens) {
    // Both arrive while the load lets the event loop run.
    bool dropAccepted = true;
    bool fired = false;
    // A zero-delay timer fires inside the event loop that the load below keeps running, so the
    // drop and the command-line open both arrive while Busy() is true.
    QTimer::singleShot(0, &Form(), [&] {
        fired = true;
        EXPECT_TRUE(Form().Busy());
        dropAccepted = Drop({DataFile("cbr_info.mp3")});
        Form().OpenWhenShown(DataFile("cbr_info.mp3"));
        Pump(20);
    });
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    // Pumping afterwards gives any deferred open a chance to run, so the title check below shows
    // that none did.
    Pump(50);
    ASSERT_TRUE(fired);
    EXPECT_FALSE(dropAccepted);
    EXPECT_EQ(Form().windowTitle(), DataFile("sample.mp3"));
    EXPECT_EQ(st.Source.SourcePath, DataFile("sample.mp3").toStdString());
}

TEST_F(OpenFromOutside, OpenDialogStartsInTheFolderOfTheLastOpenedFile) {
    QStringList starts;
    DialogHooks hooks;
    hooks.Message = [this](QWidget*, const QString& text) { messages << text; };
    hooks.OpenFileName = [this](QWidget*) { return nextDialogAnswer; };
    hooks.Shell = [this](const QString& path) { shellRequests << path; };
    hooks.OpenFileStart = [&starts](const QString& start) { starts << start; };
    ScopedDialogHooks watch(std::move(hooks));
    nextDialogAnswer = DataFile("sample.mp3");
    Control<QAction>("menuOpen").trigger();
    ASSERT_TRUE(st.FileLoaded);
    nextDialogAnswer.clear();
    Control<QAction>("menuOpen").trigger();
    const QString folder = QFileInfo(DataFile("sample.mp3")).absolutePath();
    // The first dialog has no previous file and gets an empty start; the second starts in the
    // loaded file's folder, and its empty answer opens nothing.
    EXPECT_EQ(starts, QStringList({QString(), folder}));

    // Kept in the settings file for the next run.
    Form().close();
    // A fresh Session reads the settings file back, so the folder must have been written there
    // when the form closed.
    Session next;
    LoadSettings(next.Settings, SettingsFile().toStdString());
    EXPECT_EQ(QString::fromStdString(next.Settings.LastOpenFolder), folder);
}

}  // namespace
}  // namespace sarvello
