#pragma once
// Shared set-up of the widget tests: the program's windows over a fresh state,
// a settings file in a temporary folder, and message boxes, file dialogs and
// shell requests answered by the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/PartTable.h"
#include "core/State.h"
#include "ui/Dialogs.h"
#include "ui/ProgramWindows.h"

namespace sarvello::testing {

inline QString DataFile(const char* name) { return QString(SARVELLO_TEST_DATA) + "/" + name; }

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
        windows = std::make_unique<ProgramWindows>(st, SettingsFile());
    }

    void TearDown() override {
        windows.reset();
        hooks.reset();
    }

    QString SettingsFile() const { return dir.filePath("Quenlor.ini"); }
    TForm1& Form() { return windows->Form1; }

    // Opens a fixture through the main window; a refusal fails the test with its messages.
    void Open(const char* name) {
        ASSERT_TRUE(Form().OpenFile(DataFile(name))) << messages.join("\n").toStdString();
    }

    // Opens sample.mp3 (about 10 s) and prepares n equal parts through the split panel.
    void OpenAndPrepare(int n) {
        ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
        TForm1& f = Form();
        f.RBtnByParts.click();
        f.SpinEditParts.setValue(n);
        f.SpdBtnPrepare.click();
        ASSERT_EQ(st.PartCount, n);
    }

    // Replaces the part table by these cut lines, every part ticked and unsaved,
    // and shows it in the list and the waveform.
    void SetCuts(std::initializer_list<int32_t> cuts) {
        st.PartCount = static_cast<int32_t>(cuts.size());
        size_t i = 1;
        for (int32_t c : cuts) {
            st.CutFrames[i] = c;
            st.PartUsed[i] = 1;
            st.PartSaved[i] = 0;
            ++i;
        }
        NormalizeCuts(st, st.FrameCount);
        Form().RefreshPartList();
        Form().DrawWaveform();
    }

    // Bytes of decoded PCM per frame of the open file.
    int64_t FrameBytes() const { return int64_t{st.SamplesPerFrame} * 2 * st.Channels; }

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
    State st;
    std::unique_ptr<ScopedDialogHooks> hooks;
    std::unique_ptr<ProgramWindows> windows;
    QStringList messages;
    QStringList shellRequests;
    QString nextDialogAnswer;
    int dialogsShown = 0;
};

}  // namespace sarvello::testing
