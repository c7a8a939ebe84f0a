/*
 * Splits a stream's frames into runs that separate decoders can take, each with a warm-up start.
 * PlanPeakRuns picks run starts that shrink toward the end and hands them to PeakRunsAt.
 * PeakRunsAt cleans the starts and asks WarmUpStartFrame where each run's decoding must begin.
 * That function follows the bit reservoir back through the indexed frame offsets.
 */
#include "core/analysis/PeakWorkPlan.h"

#include <algorithm>

#include "core/mpeg/Layer3.h"

namespace sarvello {
namespace {

// Frames back from a run's first frame whose decode must already be exact.
constexpr uint32_t ReachBackFrames = 2;

}  // namespace

uint32_t WarmUpStartFrame(const SourceFile& source, const FrameIndex& frames, int32_t freeFormatLength,
                          uint32_t firstFrame) {
    const auto indexed = static_cast<uint32_t>(frames.IndexedCount());
    // Runs starting at frames 0 to 2, or at frames with no known offset, decode from the start of
    // the stream.
    if (firstFrame <= ReachBackFrames || firstFrame >= indexed) return 0;
    uint32_t frame = firstFrame - ReachBackFrames;
    const auto target = ReadLayer3Reach(source.FileData, frames.FrameOffsets[frame], freeFormatLength);
    if (!target) return 0;
    const auto pieces = ReservoirPieces(source, frames, freeFormatLength, frame, target->MainDataBegin);
    if (!pieces) return 0;
    // When the reservoir reaches into earlier frames, the last piece's frame replaces the frame
    // two back.
    if (!pieces->empty()) frame = pieces->back().Frame;
    frame = frame > WarmUpMarginFrames ? frame - WarmUpMarginFrames : 0;
    // Example: first frame 100, reservoir piece at frame 95: 95 - 2 = 93, rounded down to 80.
    return frame - frame % WarmUpAlignFrames;
}

std::vector<PeakRun> PeakRunsAt(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                std::vector<uint32_t> starts) {
    std::vector<PeakRun> runs;
    const uint32_t frameCount = stream.FrameCount;
    if (frameCount == 0) return runs;
    const auto indexed = static_cast<int64_t>(frames.IndexedCount());
    std::erase_if(starts, [&](uint32_t f) { return f == 0 || f >= frameCount || f >= indexed; });
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Frame 0 always opens the first run. The filter above drops any 0 passed in, so it appears
    // only once.
    starts.insert(starts.begin(), 0);
    const int32_t freeFormat = stream.Decoder.FreeFormatLength;
    for (size_t k = 0; k < starts.size(); ++k) {
        const uint32_t first = starts[k];
        const uint32_t end = k + 1 < starts.size() ? starts[k + 1] : frameCount;
        runs.push_back({first == 0 ? 0 : WarmUpStartFrame(source, frames, freeFormat, first), first, end});
    }
    return runs;
}

std::vector<PeakRun> PlanPeakRuns(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                  uint32_t workers, uint32_t minFrames) {
    const uint32_t frameCount = stream.FrameCount;
    const uint64_t shortest = std::max<uint32_t>(minFrames, 1);
    std::vector<uint32_t> starts;
    if (workers > 1) {
        const uint64_t share = 2 * uint64_t{workers};
        uint64_t first = 0;
        for (;;) {
            // first never passes frameCount: the loop stops once the remainder is under length +
            // shortest.
            const uint64_t remaining = frameCount - first;
            const uint64_t length = std::max(shortest, remaining / share);
            // Example: 10000 frames, 4 workers, minimum 100: runs of 1250, 1093, ... shrink to
            // 100, and the last run holds 100 to 199 frames.
            if (remaining < length + shortest) break;
            first += length;
            starts.push_back(static_cast<uint32_t>(first));
        }
    }
    return PeakRunsAt(source, stream, frames, std::move(starts));
}

}  // namespace sarvello
