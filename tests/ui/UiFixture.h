#pragma once
// Shared set-up of the widget tests: the program's windows over a fresh state,
// a settings file in a temporary folder, and message boxes, file dialogs and
// shell requests answered by the test. The tests reach the windows' controls
// by their object names and act through real events.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/parts/PartTable.h"
#include "session/Session.h"
#include "ui/ClientArea.h"
#include "ui/Dialogs.h"
#include "ui/ProgramWindows.h"

namespace sarvello::testing {

inline QString DataFile(const char* name) { return QString(SARVELLO_TEST_DATA) + "/" + name; }

// The child of `root` (a control, menu, action or timer) with this object name
// and type; a missing one ends the test with its name.
template <class T>
T& Find(QObject& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) throw std::runtime_error(std::string("no child named ") + name + " of that type");
    return *found;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        hooks = std::make_unique<ScopedDialogHooks>(DialogHooks{
            [this](QWidget*, const QString& text) { messages << text; },
            [this](QWidget*) {
                ++dialogsShown;
                return nextDialogAnswer;
            },
            [this](const QString& path) { shellRequests << path; },
        });
        windows = std::make_unique<ProgramWindows>(editor, SettingsFile());
    }

    void TearDown() override {
        windows.reset();
        hooks.reset();
    }

    QString SettingsFile() const { return dir.filePath("Quenlor.ini"); }
    TForm1& Form() { return windows->Form1; }
    AudioEngine& Engine() { return windows->Engine; }

    // A control of the main window by its object name.
    template <class T>
    T& Control(const char* name) {
        return Find<T>(Form(), name);
    }
    ClientArea& Client() { return Control<ClientArea>("ClientArea"); }
    QTimer& ReleaseTimer() { return Control<QTimer>("ReleaseTimer"); }

    // Opens a fixture through the main window; a refusal fails the test with its messages.
    void Open(const char* name) {
        ASSERT_TRUE(Form().OpenFile(DataFile(name))) << messages.join("\n").toStdString();
    }

    // Opens sample.mp3 (about 10 s) and prepares n equal parts through the split panel.
    void OpenAndPrepare(int n) {
        ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
        Control<QAbstractButton>("RBtnByParts").click();
        Control<QSpinBox>("SpinEditParts").setValue(n);
        Control<QAbstractButton>("SpdBtnPrepare").click();
        ASSERT_EQ(st.Parts.PartCount, n);
    }

    // Mouse events on the client area, in its coordinates.
    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(&Client(), b, {}, {x, y}); }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(&Client(), b, {}, {x, y}); }
    void Move(int x, int y) { QTest::mouseMove(&Client(), {x, y}); }
    // What the platform delivers for a double click: press, release, double
    // click (standing for the second press), release.
    void DoubleClick(int x, int y) {
        Press(x, y);
        Release(x, y);
        QTest::mouseDClick(&Client(), Qt::LeftButton, {}, {x, y});
        Release(x, y);
    }

    // Replaces the part table by these cut lines, the first at frame 0, every
    // part ticked and unsaved, as a user does: Clear, then a double click on
    // the waveform at each further line. The view shows one frame per column
    // from frame 0.
    void SetCuts(std::initializer_list<int32_t> cuts) {
        ASSERT_EQ(editor.View.ZoomLevel, 1);
        ASSERT_EQ(editor.View.ViewFirstFrame, 0);
        Control<QAbstractButton>("SpdBtnClear").click();
        const ViewGeometry& g = Form().Geometry();
        for (int32_t c : cuts) {
            if (c != 0) DoubleClick(g.WaveAreaLeft + c, g.WaveAreaTop + 40);
        }
        // No playback from the last release.
        ReleaseTimer().stop();
        ASSERT_EQ(st.Parts.PartCount, static_cast<int32_t>(cuts.size()));
    }

    // Bytes of decoded PCM per frame of the open file.
    int64_t FrameBytes() const { return st.Stream.BytesPerFrame(); }

    // Lets events and timers run until done() holds; false when timeoutMs passes first.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs) return false;
            QTest::qWait(5);
        }
        return true;
    }

    // Lets queued calls and timers run for a while.
    static void Pump(int ms = 0) {
        QElapsedTimer t;
        t.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } while (t.elapsed() < ms);
    }

    QTemporaryDir dir;
    Editor editor;
    Session& st = editor.Work;
    std::unique_ptr<ScopedDialogHooks> hooks;
    std::unique_ptr<ProgramWindows> windows;
    QStringList messages;
    QStringList shellRequests;
    QString nextDialogAnswer;
    int dialogsShown = 0;
};

}  // namespace sarvello::testing
