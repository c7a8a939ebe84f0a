#include "audio/ParallelPeakPass.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "audio/DecoderPcmSource.h"
#include "audio/Mpg123Decoder.h"
#include "core/analysis/Loudness.h"
#include "core/analysis/PeakWorkPlan.h"

namespace sarvello {
namespace {

// How often the calling thread publishes measured frames and reports progress.
constexpr auto PollInterval = std::chrono::milliseconds(10);

// What the workers read. Copied out of the parts before they start, so that
// nothing the callbacks do to them can reach the workers.
struct StreamFacts {
    const uint8_t* data = nullptr;
    size_t size = 0;
    int32_t channels = 0;
    int32_t samplesPerFrame = 0;
    size_t frameBytes = 0;
    uint32_t sampleRate = 0;
    int32_t pieces = 1;  // EnergyPieces: a frame's energy shares are pieces - 1 values
    FramePeaks silence;  // the peaks of a frame the stream no longer delivers
};

// What a worker measures of one frame.
struct FrameMeasure {
    FramePeaks peaks;
    std::array<float, 2> energy{};
};

// One run as a worker decodes it. Positions are byte offsets in FileData.
struct RunJob {
    PeakRun run;
    int64_t base = 0;     // where the decoder's data begins: the warm-up frame
    int64_t firstAt = -1;  // where FirstFrame must be; -1: its number is certain
    int64_t endAt = -1;    // where EndFrame must be; -1: the last run
};

enum class RunEnd { Pending, Done, StartElsewhere, Failed };

struct RunSlot {
    RunJob job;
    // Frames from FirstFrame whose peaks are in the shared buffer.
    std::atomic<uint32_t> measured{0};
    // Written by the worker before it counts the run as finished.
    RunEnd end = RunEnd::Pending;
    bool reachedEnd = false;  // the frame after the run lay where EndFrame does
    // Calling thread only: frames already copied into the peak table.
    uint32_t copied = 0;
};

void DecodeRun(const StreamFacts& sf, RunSlot& slot, FrameMeasure* measures, uint16_t* shares,
               const std::stop_token& stop) {
    const RunJob& job = slot.job;
    // An index that does not fit the data cannot place a decoder.
    if (job.base < 0 || static_cast<uint64_t>(job.base) > sf.size) {
        slot.end = RunEnd::Failed;
        return;
    }
    const auto base = static_cast<size_t>(job.base);
    auto decoder = Mpg123Decoder::OpenMemory(sf.data + base, sf.size - base);
    if (!decoder) {
        slot.end = RunEnd::Failed;
        return;
    }
    const bool last = job.endAt < 0;
    // The K filter runs through the warm-up too: by the run's first frame the
    // traces of the warm-up's first frames, which a decoder starting there
    // may get wrong, have died away as the decoder's own have.
    KWeightingFilter filter(sf.sampleRate);
    const auto perFrame = static_cast<size_t>(sf.pieces - 1);
    const auto energyOf = [&](const uint8_t* pcm, uint32_t j) {
        const auto e = filter.FilterFrame(pcm, sf.channels, sf.samplesPerFrame,
                                          std::span<uint16_t>(perFrame > 0 ? shares + perFrame * j : nullptr, perFrame));
        return std::array<float, 2>{static_cast<float>(e[0]), static_cast<float>(e[1])};
    };
    // The filter takes the frames in batches, which it runs through faster
    // than one by one; a frame counts as measured once its energy is in.
    std::vector<uint8_t> batch(sf.frameBytes * KWeightingBatchFrames);
    std::vector<float> batchLeft(KWeightingBatchFrames), batchRight(KWeightingBatchFrames);
    std::vector<uint16_t> batchShares(KWeightingBatchFrames * perFrame);
    uint32_t batchStart = job.run.WarmUpFrame, batchEnd = job.run.WarmUpFrame;
    const auto filterBatch = [&] {
        if (batchEnd == batchStart) return;
        filter.FilterFrames(batch.data(), sf.channels, sf.samplesPerFrame, batchEnd - batchStart, batchLeft.data(),
                            batchRight.data(), batchShares.data(), sf.pieces);
        for (uint32_t k = std::max(batchStart, job.run.FirstFrame); k < batchEnd; ++k) {
            measures[k].energy = {batchLeft[k - batchStart], batchRight[k - batchStart]};
            std::copy_n(batchShares.data() + perFrame * (k - batchStart), perFrame, shares + perFrame * k);
        }
        if (batchEnd > job.run.FirstFrame)
            slot.measured.store(batchEnd - job.run.FirstFrame, std::memory_order_release);
        batchStart = batchEnd;
    };
    DecodedFrame frame;
    for (uint32_t j = job.run.WarmUpFrame;; ++j) {
        if (j == job.run.EndFrame && last) break;
        if (stop.stop_requested()) {
            slot.end = RunEnd::Failed;
            return;
        }
        const FrameStatus status = decoder->DecodeFrame(frame);
        if (status == FrameStatus::End && j == job.run.EndFrame) {
            break;  // reachedEnd stays false: a frame was expected there
        }
        if (status == FrameStatus::End && last && j >= job.run.FirstFrame) {
            // Past the end of the stream the one decode delivers nothing,
            // which the pass measures as silence (the filter's tail still
            // rings into it).
            filterBatch();
            const std::vector<uint8_t> zeros(sf.frameBytes, 0);
            for (uint32_t k = j; k < job.run.EndFrame; ++k) measures[k] = {sf.silence, energyOf(zeros.data(), k)};
            slot.measured.store(job.run.EndFrame - job.run.FirstFrame, std::memory_order_release);
            break;
        }
        if (status != FrameStatus::Frame) {
            slot.end = RunEnd::Failed;
            return;
        }
        const int64_t at = job.base + frame.Position;
        if (j == job.run.EndFrame) {
            slot.reachedEnd = at == job.endAt;
            break;
        }
        // Frame j of the table is the j-th frame-sized piece of the one
        // decode's PCM: a frame of any other size would move every later one.
        if (frame.Bytes != sf.frameBytes) {
            slot.end = RunEnd::Failed;
            return;
        }
        if (j == job.run.FirstFrame && job.firstAt >= 0 && at != job.firstAt) {
            slot.end = RunEnd::StartElsewhere;
            return;
        }
        if (j >= job.run.FirstFrame) measures[j].peaks = MeasurePcmFrame(frame.Pcm, sf.channels, sf.samplesPerFrame);
        if (sf.frameBytes > 0) std::memcpy(batch.data() + sf.frameBytes * (batchEnd - batchStart), frame.Pcm, sf.frameBytes);
        if (++batchEnd - batchStart == KWeightingBatchFrames) filterBatch();
    }
    filterBatch();
    slot.end = RunEnd::Done;
}

class PassRunner {
public:
    PassRunner(PeakTable& table, ProgressState& progressState, uint32_t frameCount, const ProgressFn& progress,
               const StatusTextFn& status, std::vector<RunSlot>& slots, std::vector<FrameMeasure>& peaks,
               std::vector<uint16_t>& shares, const StreamFacts& sf)
        : table_(table), progressState_(progressState), frameCount_(frameCount), progress_(progress),
          status_(status), slots_(slots), peaks_(peaks), shares_(shares), sf_(sf) {}

    // Decodes the runs of `indices` on up to `workers` threads while this
    // thread publishes their frames and reports progress.
    void Execute(const std::vector<size_t>& indices, unsigned workers) {
        for (size_t k : indices) {
            slots_[k].measured.store(0, std::memory_order_relaxed);
            slots_[k].copied = 0;
            slots_[k].end = RunEnd::Pending;
            slots_[k].reachedEnd = false;
        }
        std::atomic<size_t> next{0};
        size_t finished = 0;
        std::mutex mutex;
        std::condition_variable wake;
        {
            std::vector<std::jthread> threads;
            const size_t count = std::min<size_t>(std::max(workers, 1u), indices.size());
            for (size_t t = 0; t < count; ++t) {
                threads.emplace_back([&](std::stop_token stop) {
                    for (size_t i; (i = next.fetch_add(1)) < indices.size();) {
                        RunSlot& slot = slots_[indices[i]];
                        try {
                            DecodeRun(sf_, slot, peaks_.data(), shares_.data(), stop);
                        } catch (...) {
                            slot.end = RunEnd::Failed;
                        }
                        std::lock_guard lock(mutex);
                        ++finished;
                        wake.notify_all();
                    }
                });
            }
            // A callback that throws leaves through the threads' destructors,
            // which ask them to stop and wait for them.
            for (;;) {
                bool done = false;
                {
                    std::unique_lock lock(mutex);
                    done = wake.wait_for(lock, PollInterval, [&] { return finished == indices.size(); });
                }
                Publish();
                if (done) break;
            }
        }
    }

    // Only the first `count` runs count from now on; the frames of the others
    // are measured again by the last of them.
    void KeepRuns(size_t count) { active_ = std::min(active_, count); }

    // Copies what the workers have measured into the table and reports it.
    void Publish() {
        uint64_t measured = 0;
        for (size_t k = 0; k < active_; ++k) {
            RunSlot& slot = slots_[k];
            const uint32_t m = slot.measured.load(std::memory_order_acquire);
            for (uint32_t i = slot.copied; i < m; ++i) Store(slot.job.run.FirstFrame + i);
            slot.copied = std::max(slot.copied, m);
            measured += m;
        }
        Report(measured);
    }

    // The percentage of the sequential pass after its frame `measured` - 1,
    // never going back when a run is measured again.
    void Report(uint64_t measured) {
        const double frames = static_cast<double>(frameCount_);
        const double percent = measured > 0 ? static_cast<double>(measured - 1) / frames * 100.0 : 0.0;
        shown_ = std::max(shown_, percent);
        ReportPeakProgress(progressState_, shown_, progress_, status_);
    }

    // The percentage reported last.
    double Shown() const { return shown_; }

    void Store(uint32_t j) {
        const FramePeaks& p = peaks_[j].peaks;
        table_.PeakMaxLeft[j] = p.MaxLeft;
        table_.PeakMinLeft[j] = p.MinLeft;
        table_.PeakMaxRight[j] = p.MaxRight;
        table_.PeakMinRight[j] = p.MinRight;
        table_.EnergyLeft[j] = peaks_[j].energy[0];
        table_.EnergyRight[j] = peaks_[j].energy[1];
        const auto perFrame = static_cast<size_t>(sf_.pieces - 1);
        std::copy_n(shares_.data() + perFrame * j, perFrame, table_.EnergyShares.data() + perFrame * j);
    }

private:
    PeakTable& table_;
    ProgressState& progressState_;
    uint32_t frameCount_;
    const ProgressFn& progress_;
    const StatusTextFn& status_;
    std::vector<RunSlot>& slots_;
    std::vector<FrameMeasure>& peaks_;
    std::vector<uint16_t>& shares_;
    const StreamFacts& sf_;
    size_t active_ = slots_.size();
    double shown_ = 0.0;
};

RunJob JobFor(const FrameIndex& frames, const PeakRun& run, bool last) {
    RunJob job;
    job.run = run;
    if (run.WarmUpFrame > 0) {
        job.base = frames.FrameOffsets[run.WarmUpFrame];
        job.firstAt = frames.FrameOffsets[run.FirstFrame];
    }
    if (!last) job.endAt = frames.FrameOffsets[run.EndFrame];
    return job;
}

}  // namespace

ParallelPeakReport RunParallelPeakPass(const SourceFile& source, const StreamInfo& stream, const FrameIndex& index,
                                       PeakTable& table, ProgressState& progressState, const ProgressFn& progress,
                                       const StatusTextFn& status, const ParallelPeakOptions& options) {
    PreparePeakTable(stream, table);
    if (status) status("Calculating Peaks");
    ParallelPeakReport report;
    const uint32_t frames = stream.FrameCount;
    if (frames == 0) {
        progressState.ProgressPercent = 0.0;
        return report;
    }

    unsigned workers = options.Workers;
    if (workers == 0) workers = std::max(std::thread::hardware_concurrency(), 1u);
    const std::vector<PeakRun> runs =
        options.RunStarts.empty()
            ? PlanPeakRuns(source, stream, index, workers, options.MinRunFrames)
            : PeakRunsAt(source, stream, index, options.RunStarts);
    report.Runs = runs.size();
    report.Workers = static_cast<unsigned>(std::min<size_t>(workers, runs.size()));

    StreamFacts sf;
    sf.data = source.FileData.data();
    sf.size = source.FileData.size();
    sf.channels = stream.Channels;
    sf.samplesPerFrame = stream.SamplesPerFrame;
    sf.frameBytes = static_cast<size_t>(stream.SamplesPerFrame) * static_cast<size_t>(stream.Channels) * 2;
    sf.sampleRate = stream.SampleRate;
    sf.pieces = EnergyPieces(stream.SampleRate, stream.SamplesPerFrame);
    {
        const std::vector<uint8_t> zeros(sf.frameBytes, 0);
        sf.silence = MeasurePcmFrame(zeros.data(), sf.channels, sf.samplesPerFrame);
    }

    std::vector<RunSlot> slots(runs.size());
    std::vector<size_t> all;
    for (size_t k = 0; k < runs.size(); ++k) {
        slots[k].job = JobFor(index, runs[k], k + 1 == runs.size());
        all.push_back(k);
    }
    std::vector<FrameMeasure> peaks(frames);
    std::vector<uint16_t> shares(static_cast<size_t>(sf.pieces - 1) * frames);
    PassRunner runner(table, progressState, frames, progress, status, slots, peaks, shares, sf);
    runner.Execute(all, report.Workers);

    // A run's numbering holds when its first frame lies where the run before
    // found the frame after its own last one. From the first run where that
    // is not so, one decoder goes on to the end, counting on from the warm-up
    // of the decoder that made the run before it.
    bool sequential = slots[0].end != RunEnd::Done;
    uint32_t trustedWarmUp = slots[0].job.run.WarmUpFrame;
    for (size_t k = 1; k < slots.size() && !sequential; ++k) {
        RunSlot& slot = slots[k];
        if (slot.end == RunEnd::Failed) {
            sequential = true;
            break;
        }
        if (slot.end == RunEnd::Done && slots[k - 1].reachedEnd) {
            trustedWarmUp = slot.job.run.WarmUpFrame;
            continue;
        }
        report.RedoneRuns = slots.size() - k;
        runner.KeepRuns(k + 1);
        slot.job = JobFor(index, {trustedWarmUp, slot.job.run.FirstFrame, frames}, true);
        slot.job.firstAt = -1;
        runner.Execute({k}, 1);
        sequential = slot.end != RunEnd::Done;
        break;
    }

    if (sequential) {
        // The frames could not be made the same as the one decode's: make
        // that decode instead.
        report.Sequential = true;
        report.Workers = 1;
        // Its progress carries on from what the runs have shown.
        DecoderPcmSource pcm(sf.data, sf.size);
        RunPeakPass(stream, table, progressState, pcm, progress, status, runner.Shown());
        return report;
    }

    for (uint32_t j = 0; j < frames; ++j) runner.Store(j);
    runner.Report(frames);
    progressState.ProgressPercent = 0.0;
    return report;
}

}  // namespace sarvello
