/*
 * Works out how far back a decoder must start to decode a given frame as in one decode of the
 * whole stream. ReadLayer3Reach reads a frame's main_data_begin and the bounds of its main-data
 * area from FileData. ReservoirPieces walks backward over indexed frames to locate the main-data
 * bytes a frame reaches into. WarmUpStartFrame turns those bytes into a start frame for the peak
 * runs that PeakRunsAt and PlanPeakRuns lay out. PlanGaplessWarmUp uses the same pieces to fill
 * the carrier frame of a part's warm-up. All of them only read State.
 */
#include "core/PeakWorkPlan.h"

#include <algorithm>

#include "core/MpegHeader.h"

namespace sarvello {
namespace {

// Frames back from a run's first frame whose decode must already be exact.
constexpr uint32_t ReachBackFrames = 2;

}  // namespace

std::optional<Layer3Reach> ReadLayer3Reach(const std::vector<uint8_t>& data, int64_t offset,
                                           int32_t freeFormatLength) {
    const auto h = ParseMpegHeaderAt(data, offset);
    if (!h || h->Layer != MpegLayerId::Layer3) return std::nullopt;
    // For free-format frames the length comes from freeFormatLength.
    const int64_t length = h->LengthWith(freeFormatLength);
    const int64_t sideInfoEnd = h->HeaderBytes() + h->SideInfoSize;
    // Rejects a frame whose side information runs past the data or whose length cannot hold its
    // header and side information.
    if (offset + sideInfoEnd > static_cast<int64_t>(data.size()) || length < sideInfoEnd) return std::nullopt;
    const auto begin = ReadMainDataBegin(data, offset, *h);
    if (!begin) return std::nullopt;
    Layer3Reach reach;
    reach.MainDataBegin = *begin;
    reach.FrameLength = static_cast<int32_t>(length);
    reach.MainDataOffset = static_cast<int32_t>(sideInfoEnd);
    return reach;
}

std::optional<std::vector<ReservoirPiece>> ReservoirPieces(const State& s, uint32_t frame, int32_t bytes) {
    std::vector<ReservoirPiece> pieces;
    // Only frames below both IndexedFrameCount and FrameOffsets' size have usable offsets.
    const auto indexed = static_cast<uint32_t>(std::clamp<int64_t>(
        s.IndexedFrameCount, 0, static_cast<int64_t>(s.FrameOffsets.size())));
    int64_t needed = bytes;
    // A request of 0 bytes gives an empty list, not nothing.
    while (needed > 0) {
        // Frame 0 here means the stream's start was reached before enough bytes were found.
        if (frame == 0 || frame > indexed) return std::nullopt;
        --frame;
        const int64_t at = s.FrameOffsets[frame];
        const auto reach = ReadLayer3Reach(s.FileData, at, s.Decoder.FreeFormatLength);
        if (!reach) return std::nullopt;
        const int64_t end = std::min<int64_t>(at + reach->FrameLength, static_cast<int64_t>(s.FileData.size()));
        // Zero when the file ends before the frame's main data does.
        const int64_t area = std::max<int64_t>(end - (at + reach->MainDataOffset), 0);
        // Each piece is the tail of one frame's area: for 300 bytes, a 200-byte area in frame 9
        // gives all 200, then frame 8 gives its last 100.
        const int64_t take = std::min(area, needed);
        if (take > 0) pieces.push_back({frame, end - take, static_cast<int32_t>(take)});
        needed -= take;
    }
    return pieces;
}

uint32_t WarmUpStartFrame(const State& s, uint32_t firstFrame) {
    const auto indexed = static_cast<uint32_t>(std::clamp<int64_t>(
        s.IndexedFrameCount, 0, static_cast<int64_t>(s.FrameOffsets.size())));
    // Frames within ReachBackFrames of the start, or not indexed, decode from the stream's start.
    if (firstFrame <= ReachBackFrames || firstFrame >= indexed) return 0;
    const int32_t freeFormat = s.Decoder.FreeFormatLength;
    auto reachOf = [&](uint32_t i) { return ReadLayer3Reach(s.FileData, s.FrameOffsets[i], freeFormat); };

    uint32_t frame = firstFrame - ReachBackFrames;
    const auto target = reachOf(frame);
    if (!target) return 0;
    const auto pieces = ReservoirPieces(s, frame, target->MainDataBegin);
    if (!pieces) return 0;
    // The last piece is the earliest frame reached; without pieces the walk stays at the frame two
    // back.
    if (!pieces->empty()) frame = pieces->back().Frame;
    frame = frame > WarmUpMarginFrames ? frame - WarmUpMarginFrames : 0;
    // For firstFrame 100, pieces back to frame 95 give 95-2=93, rounded down to 80.
    return frame - frame % WarmUpAlignFrames;
}

std::vector<PeakRun> PeakRunsAt(const State& s, std::vector<uint32_t> starts) {
    std::vector<PeakRun> runs;
    if (s.FrameCount == 0) return runs;
    const int64_t indexed = std::min<int64_t>(s.IndexedFrameCount, static_cast<int64_t>(s.FrameOffsets.size()));
    // Also drops starts whose offset is unknown; sorting and unique then remove repeats.
    std::erase_if(starts, [&](uint32_t f) { return f == 0 || f >= s.FrameCount || f >= indexed; });
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Frame 0 always opens the first run; FrameCount 1000 with starts {500, 250, 250} yields runs
    // 0-250, 250-500, 500-1000.
    starts.insert(starts.begin(), 0);
    for (size_t k = 0; k < starts.size(); ++k) {
        const uint32_t first = starts[k];
        const uint32_t end = k + 1 < starts.size() ? starts[k + 1] : s.FrameCount;
        // Run 0 needs no warm-up.
        runs.push_back({first == 0 ? 0 : WarmUpStartFrame(s, first), first, end});
    }
    return runs;
}

std::vector<PeakRun> PlanPeakRuns(const State& s, uint32_t workers, uint32_t minFrames) {
    const uint32_t frames = s.FrameCount;
    const uint64_t shortest = std::max<uint32_t>(minFrames, 1);
    std::vector<uint32_t> starts;
    // With one worker there are no cuts, so there is one run.
    if (workers > 1) {
        const uint64_t share = 2 * uint64_t{workers};
        uint64_t first = 0;
        for (;;) {
            const uint64_t remaining = frames - first;
            // For 1000 frames, 2 workers and minFrames 100, the cuts fall at 250, 437, 577, 682,
            // 782 and 882.
            const uint64_t length = std::max(shortest, remaining / share);
            // Stops before a cut would leave fewer than `shortest` frames after it.
            if (remaining < length + shortest) break;
            first += length;
            starts.push_back(static_cast<uint32_t>(first));
        }
    }
    return PeakRunsAt(s, std::move(starts));
}

uint32_t GaplessCopiedFrames(const State& s) { return s.Decoder.MpegVersion == MpegVersionId::Mpeg1 ? 1 : 2; }

uint32_t GaplessPhaseFrames(const State& s) {
    const uint32_t granules = s.Decoder.MpegVersion == MpegVersionId::Mpeg1 ? 1 : 2;
    return s.Channels == 1 ? 2 * granules : granules;
}

GaplessWarmUp PlanGaplessWarmUp(const State& s, uint32_t firstFrame, bool sourceStatesDelay) {
    GaplessWarmUp plan;
    const uint32_t phase = GaplessPhaseFrames(s);
    if (firstFrame == 0) {
        if (!sourceStatesDelay) plan.SilentFrames = phase;
        return plan;
    }
    // Near the start fewer frames exist to copy; firstFrame 1 in MPEG-2 copies only frame 0.
    const uint32_t copies = std::min(GaplessCopiedFrames(s), firstFrame);
    plan.CopyFirst = firstFrame - copies;
    plan.CopyEnd = firstFrame;
    // From the stream's start the decoder is in the state it starts in.
    if (plan.CopyFirst == 0) return plan;

    // The carrier holds the main data that the copies and the first frame
    // reach back into before the first copy's own area.
    const int32_t freeFormat = s.Decoder.FreeFormatLength;
    const int64_t indexed = std::min<int64_t>(s.IndexedFrameCount, static_cast<int64_t>(s.FrameOffsets.size()));
    int64_t reservoir = 0;
    int64_t areasBefore = 0;
    // The carrier must supply, for each frame from the first copy through firstFrame, its
    // main_data_begin minus the areas of the copies before it; the largest such shortfall wins.
    // The walk stops at an unindexed or unreadable frame.
    for (uint32_t k = plan.CopyFirst; k <= firstFrame && k < indexed; ++k) {
        const auto reach = ReadLayer3Reach(s.FileData, s.FrameOffsets[k], freeFormat);
        if (!reach) break;
        reservoir = std::max(reservoir, reach->MainDataBegin - areasBefore);
        areasBefore += reach->FrameLength - reach->MainDataOffset;
    }
    plan.Carrier = true;
    // Zero-filled first, so bytes stay zero when the pieces cannot be read.
    plan.ReservoirBytes.assign(static_cast<size_t>(reservoir), 0);
    if (const auto pieces = ReservoirPieces(s, plan.CopyFirst, static_cast<int32_t>(reservoir))) {
        // Pieces come nearest first; the bytes go in stream order.
        auto out = plan.ReservoirBytes.end();
        for (const ReservoirPiece& p : *pieces) {
            out -= p.Size;
            const auto from = s.FileData.begin() + static_cast<std::ptrdiff_t>(p.Offset);
            std::copy(from, from + p.Size, out);
        }
    }
    // Silent frames bring the warm-up count to the first frame's phase.
    const uint32_t extra = (phase - plan.Frames() % phase + firstFrame % phase) % phase;
    // With phase 4, 3 frames and firstFrame 10, extra is 3, and the total of 6 exceeds the limit,
    // so no silent frames are added.
    if (plan.Frames() + extra <= MaxGaplessWarmUpFrames) plan.SilentFrames = extra;
    return plan;
}

}  // namespace sarvello
