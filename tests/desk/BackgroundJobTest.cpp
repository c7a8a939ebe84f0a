/*
 * Checks that BackgroundJob runs its work on another thread and reports the outcome through Error,
 * EndedByStop and StopRequested. It checks that Wait and the finished callback both see that
 * outcome, and that destroying a running job stops the work and waits for it. Gate holds the work
 * back until the test has set up what the work's side reads. The file-opening test uses the same
 * job to stop RunFileOpening after each stage, then checks that the session's open file is
 * untouched. A complete run must then be taken over by AdoptOpenedFile.
 */
#include "desk/BackgroundJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "audio/AudioEngine.h"
#include "core/Error.h"
#include "desk/FileOpening.h"
#include "session/OpenPipeline.h"

using namespace sarvello;

namespace {

// Joins the test data directory given by SARVELLO_TEST_DATA with a fixture name.
std::string Fixture(const char* name) { return std::string(SARVELLO_TEST_DATA) + "/" + name; }

// Blocks the work until the test lets it go on.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void Open() {
        {
            std::lock_guard lock(m);
            open = true;
        }
        cv.notify_all();
    }
    // The predicate wait returns at once if Open came first, and it sleeps again on spurious
    // wake-ups.
    void Pass() {
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return open; });
    }
};

}  // namespace

// The work runs on a thread of its own; its outcome is there when the
// finished callback runs, and after Wait.
TEST(BackgroundJob, OutcomesOfTheWork) {
    struct Case {
        const char* what;
        bool throws;
        bool stop;
        bool error;
        bool byStop;
    };
    for (const Case c : {Case{"runs to its end", false, false, false, false},
                         Case{"throws", true, false, true, false},
                         Case{"is stopped", false, true, true, true}}) {
        SCOPED_TRACE(c.what);
        Gate gate;
        std::thread::id workThread;
        std::atomic<bool> errorSeenInFinished{false};
        // The finished callback runs on the work's side, so the write and read of self share
        // selfMutex. The null check skips the read if the pointer is not yet set.
        BackgroundJob* self = nullptr;
        std::mutex selfMutex;
        BackgroundJob job(
            [&](const BackgroundJob& j) {
                workThread = std::this_thread::get_id();
                // Holding the work here lets RequestStop land before ThrowIfStopped in the stop
                // case, so that case does not depend on timing.
                gate.Pass();
                j.ThrowIfStopped();
                if (c.throws) throw SarvelloError("broken");
            },
            [&] {
                std::lock_guard lock(selfMutex);
                if (self != nullptr) errorSeenInFinished = static_cast<bool>(self->Error());
            });
        {
            std::lock_guard lock(selfMutex);
            self = &job;
        }
        if (c.stop) job.RequestStop();
        gate.Open();
        job.Wait();
        EXPECT_NE(workThread, std::this_thread::get_id());
        EXPECT_EQ(static_cast<bool>(job.Error()), c.error);
        // The finished callback must already see the recorded error, not only Wait's caller.
        EXPECT_EQ(errorSeenInFinished.load(), c.error);
        EXPECT_EQ(job.EndedByStop(), c.byStop);
        EXPECT_EQ(job.StopRequested(), c.stop);
    }
}

// Going away, a job asks its work to stop and waits for it.
TEST(BackgroundJob, DestroyedJobStopsAndWaitsForItsWork) {
    std::atomic<bool> sawStop{false}, ended{false};
    {
        // The work only ends once a stop is asked for, so both flags being true shows that the
        // destructor requested the stop and waited.
        BackgroundJob job(
            [&](const BackgroundJob& j) {
                while (!j.StopRequested()) std::this_thread::yield();
                sawStop = true;
                ended = true;
            },
            {});
    }
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(ended);
}

// An open runs into a session of its own: stopped at any stage, the open
// file stays as it was; run to its end, the new file is taken over with the
// settings as they are now.
TEST(FileOpening, StoppedAtAnyStageTheOpenFileStays) {
    AudioEngine engine;
    engine.Init();
    Session current;
    RunOpenPipeline(current, Fixture("mono.mp3"), engine);
    current.Parts.PartCount = 2;
    current.Parts.CutFrames[2] = 20;
    current.Settings.SilencePause = 600;
    const std::vector<uint8_t> bytes = current.Source.FileData;

    // A stop is requested right after each stage in turn, on the work's thread, through
    // AfterStage.
    for (const OpenStage stopAfter : {OpenStage::Probe, OpenStage::Load, OpenStage::Totals, OpenStage::Walk,
                                      OpenStage::Peaks}) {
        SCOPED_TRACE(static_cast<int>(stopAfter));
        FileOpening opening(current);
        FileOpeningReports reports;
        BackgroundJob* running = nullptr;
        std::mutex m;
        reports.AfterStage = [&](OpenStage stage) {
            std::lock_guard lock(m);
            if (stage == stopAfter && running != nullptr) running->RequestStop();
        };
        Gate gate;
        // The gate keeps the work from starting before running is set, so the stop at the chosen
        // stage cannot be missed.
        BackgroundJob job(
            [&](const BackgroundJob& j) {
                gate.Pass();
                RunFileOpening(opening, Fixture("sample.mp3"), engine, j, reports);
            },
            {});
        {
            std::lock_guard lock(m);
            running = &job;
        }
        gate.Open();
        job.Wait();
        EXPECT_TRUE(job.EndedByStop());
        EXPECT_TRUE(opening.Accepted);
        EXPECT_EQ(current.Source.SourcePath, Fixture("mono.mp3"));
        EXPECT_EQ(current.Source.FileData, bytes);
        EXPECT_EQ(current.Parts.PartCount, 2);
    }

    FileOpening opening(current);
    {
        BackgroundJob job([&](const BackgroundJob& j) { RunFileOpening(opening, Fixture("sample.mp3"), engine, j, {}); },
                          {});
        job.Wait();
        ASSERT_FALSE(job.Error());
    }
    // A setting changed between the open and the takeover must survive AdoptOpenedFile: the test
    // expects 800, not the 600 the open started with.
    current.Settings.SilencePause = 800;  // changed by the user while it opened
    AdoptOpenedFile(current, opening);
    EXPECT_EQ(current.Source.SourcePath, Fixture("sample.mp3"));
    EXPECT_TRUE(current.FileLoaded);
    EXPECT_EQ(current.Parts.PartCount, 1);
    EXPECT_GT(current.Stream.FrameCount, 300u);
    EXPECT_EQ(current.Settings.SilencePause, 800);
    EXPECT_EQ(engine.StreamCount(), 0u);
}
