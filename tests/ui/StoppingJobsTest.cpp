// Long work runs beside the window and stops on request: a stopped open
// leaves the file that was open as it was, a stopped split leaves only
// complete parts and names them. Driven by the Cancel button and Esc.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/parts/PartBytes.h"
#include "ui/TFormConfirm.h"
#include "UiFixture.h"

namespace sarvello {
namespace {

using testing::DataFile;
using testing::Find;

class StoppingJobs : public testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Form().show();
        Form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    }

    // sample.mp3 sixty times over, about ten minutes: an open or a split of
    // it runs long enough to be stopped.
    QString LongFile() {
        QFile sample(DataFile("sample.mp3"));
        if (!sample.open(QIODevice::ReadOnly)) return {};
        const QByteArray bytes = sample.readAll();
        QFile longer(dir.filePath("long.mp3"));
        if (!longer.open(QIODevice::WriteOnly)) return {};
        for (int i = 0; i < 60; ++i) longer.write(bytes);
        return longer.fileName();
    }

    // Stops the job the first time the window shows one running, by the
    // Cancel button or by Esc; the timer runs from the window's events.
    void StopOnceRunning(QTimer& timer, bool byButton, bool& stopped) {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, byButton, &stopped, &timer] {
            QPushButton& cancel = Control<QPushButton>("BtnCancelJob");
            if (!Form().Busy() || !cancel.isVisible()) return;
            timer.stop();
            stopped = true;
            if (byButton) {
                QTest::mouseClick(&cancel, Qt::LeftButton);
            } else {
                QTest::keyClick(&Form(), Qt::Key_Escape);
            }
        });
        timer.start();
    }
};

TEST_F(StoppingJobs, AStoppedOpenLeavesTheOpenFileAsItWas) {
    const QString longFile = LongFile();
    ASSERT_FALSE(longFile.isEmpty());
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Cancel button" : "Esc");
        ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(3));
        const uint32_t frames = st.Stream.FrameCount;
        const uint32_t stream = Form().PlayStreamHandle();
        const QString status = Control<QLabel>("LabStatus").text();

        QTimer timer;
        bool stopped = false;
        StopOnceRunning(timer, byButton, stopped);
        EXPECT_FALSE(Form().OpenFile(longFile));
        ASSERT_TRUE(stopped);

        EXPECT_FALSE(Form().Busy());
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
        EXPECT_EQ(QString::fromStdString(st.Source.SourcePath), DataFile("sample.mp3"));
        EXPECT_EQ(Form().windowTitle(), DataFile("sample.mp3"));
        EXPECT_EQ(st.Stream.FrameCount, frames);
        EXPECT_EQ(st.Parts.PartCount, 3);
        EXPECT_EQ(Form().PlayStreamHandle(), stream);
        EXPECT_EQ(Control<QLabel>("LabStatus").text(), status);
        EXPECT_FALSE(Control<QPushButton>("BtnCancelJob").isVisible());
        EXPECT_TRUE(Control<QAction>("menuOpen").isEnabled());
        EXPECT_TRUE(Control<QToolButton>("SpdBtnPlay").isEnabled());
        // The window goes on as before: playing, and opening the long file.
        QTest::mouseClick(&Control<QToolButton>("SpdBtnPlay"), Qt::LeftButton);
        EXPECT_TRUE(Form().Playback().Playing);
        QTest::mouseClick(&Control<QToolButton>("SpdBtnStop"), Qt::LeftButton);
    }
    ASSERT_TRUE(Form().OpenFile(longFile)) << messages.join("\n").toStdString();
    EXPECT_EQ(QString::fromStdString(st.Source.SourcePath), longFile);
}

TEST_F(StoppingJobs, AStoppedSplitLeavesOnlyCompletePartsAndNamesThem) {
    const QString longFile = LongFile();
    ASSERT_FALSE(longFile.isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    const QString out = dir.filePath("out");
    ASSERT_TRUE(Form().OpenFile(longFile)) << messages.join("\n").toStdString();
    Control<QAbstractButton>("RBtnByParts").click();
    Control<QSpinBox>("SpinEditParts").setValue(200);
    Control<QAbstractButton>("SpdBtnPrepare").click();
    ASSERT_EQ(st.Parts.PartCount, 200);
    st.Settings.OutputFolder = out.toStdString();
    // Plain parts: each file is its part's bytes of the source.
    st.Settings.SaveTags = false;
    st.Settings.SaveId3v2Tags = false;
    st.Settings.GaplessParts = false;

    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Cancel button" : "Esc");
        messages.clear();
        for (const QString& name : QDir(out).entryList(QDir::Files)) QFile::remove(out + "/" + name);
        QTimer stopper;
        bool stopped = false;
        // The dialog's Split starts the job; the stopper acts once it runs.
        TFormConfirm& dialog = windows->FormConfirm;
        QTimer::singleShot(0, [&] {
            if (!dialog.isVisible()) return;
            StopOnceRunning(stopper, byButton, stopped);
            dialog.BtnSplit.click();
        });
        QTest::mouseClick(&Control<QToolButton>("SpdBtnSplit"), Qt::LeftButton);
        ASSERT_TRUE(stopped);
        EXPECT_FALSE(Form().Busy());

        // One message: what stopped, then every part written before the stop.
        ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
        const QStringList lines = messages.front().split('\n');
        EXPECT_TRUE(lines.front().startsWith("Interrupted: part ")) << lines.front().toStdString();
        QStringList listed;
        const int written = static_cast<int>(lines.indexOf("Written:"));
        if (written >= 0) listed = lines.mid(written + 1);
        // The folder holds the listed parts and nothing else: no part
        // half-written, no temporary file.
        QStringList inFolder;
        for (const QString& name : QDir(out).entryList(QDir::Files | QDir::Hidden)) inFolder << out + "/" + name;
        listed.sort();
        EXPECT_EQ(inFolder, listed);
        EXPECT_LT(listed.size(), 200);
        for (const QString& path : listed) {
            SCOPED_TRACE(path.toStdString());
            const int n = QFileInfo(path).completeBaseName().section('-', -1).toInt();
            ASSERT_GE(n, 1);
            const auto range = PartByteRange(st.Source, st.Frames, st.Parts, n);
            ASSERT_TRUE(range.has_value());
            QFile part(path);
            ASSERT_TRUE(part.open(QIODevice::ReadOnly));
            const QByteArray expected(reinterpret_cast<const char*>(st.Source.FileData.data()) + range->Begin,
                                      static_cast<qsizetype>(range->End - range->Begin));
            EXPECT_TRUE(part.readAll() == expected);
        }
        EXPECT_FALSE(Control<QPushButton>("BtnCancelJob").isVisible());
        EXPECT_TRUE(Control<QToolButton>("SpdBtnSplit").isEnabled());
    }
}

}  // namespace
}  // namespace sarvello
