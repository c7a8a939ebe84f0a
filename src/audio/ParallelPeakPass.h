#pragma once
// The peak pass on every core: runs of frames decoded side by side, each by
// its own decoder reading FileData in place, with peaks bit-identical to the
// one decode of the whole file that RunPeakPass makes. The K filter of the
// energies starts afresh at each run's warm-up, so a run's first frames carry
// a trace of that start: far below float precision after the warm-up's
// thousands of samples (the filter's memory is a few hundred).

#include <cstdint>
#include <vector>

#include "core/mpeg/FrameIndex.h"
#include "core/analysis/PeakPass.h"
#include "core/analysis/PeakTable.h"
#include "core/analysis/ProgressState.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

struct ParallelPeakOptions {
    // Worker threads; 0: one per hardware thread (at least 1).
    unsigned Workers = 0;
    // Shortest run worth a decoder of its own (a short file gets one run).
    // Runs get shorter towards the end (PlanPeakRuns), so that a worker slowed
    // down by other load leaves little undone work behind.
    uint32_t MinRunFrames = 500;
    // When not empty: the runs start at frame 0 and at these frames, and
    // MinRunFrames does not apply (tests and benchmarks).
    std::vector<uint32_t> RunStarts;
};

// What a pass did, for tests and benchmarks.
struct ParallelPeakReport {
    unsigned Workers = 0;
    size_t Runs = 0;
    // Runs decoded again from an earlier start because their own start could
    // not be confirmed.
    size_t RedoneRuns = 0;
    // True when the whole table came from one sequential decode instead.
    bool Sequential = false;
};

// Fills `peaks` as RunPeakPass does over a decode-only memory stream on the
// source's FileData, with the same status texts ("Calculating Peaks", then the
// percentage texts under the one-point rule) and the same ProgressPercent rule
// for `progressState`, the percentage counting the frames measured by all
// workers. Runs start where the indexed FrameOffsets say (PlanPeakRuns). Both
// callbacks are called only on the calling thread, which waits for the workers
// meanwhile; the table is filled in as runs are measured. FileData,
// FrameOffsets and the stream facts must not change during the call. Throws
// SarvelloError like RunPeakPass; an exception from a callback stops the
// workers first.
ParallelPeakReport RunParallelPeakPass(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                       PeakTable& peaks, ProgressState& progressState,
                                       const ProgressFn& progress = {}, const StatusTextFn& status = {},
                                       const ParallelPeakOptions& options = {});

}  // namespace sarvello
