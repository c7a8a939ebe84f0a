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
    const int64_t length = h->LengthWith(freeFormatLength);
    const int64_t sideInfoEnd = h->HeaderBytes() + h->SideInfoSize;
    if (offset + sideInfoEnd > static_cast<int64_t>(data.size()) || length < sideInfoEnd) return std::nullopt;
    const auto begin = ReadMainDataBegin(data, offset, *h);
    if (!begin) return std::nullopt;
    Layer3Reach reach;
    reach.MainDataBegin = *begin;
    // The decoder takes the CRC off twice.
    reach.MainDataBytes = static_cast<int32_t>(std::max<int64_t>(length - sideInfoEnd - (h->Crc ? 2 : 0), 0));
    return reach;
}

uint32_t WarmUpStartFrame(const State& s, uint32_t firstFrame) {
    const auto indexed = static_cast<uint32_t>(std::clamp<int64_t>(
        s.IndexedFrameCount, 0, static_cast<int64_t>(s.FrameOffsets.size())));
    if (firstFrame <= ReachBackFrames || firstFrame >= indexed) return 0;
    const int32_t freeFormat = s.Decoder.FreeFormatLength;
    auto reachOf = [&](uint32_t i) { return ReadLayer3Reach(s.FileData, s.FrameOffsets[i], freeFormat); };

    uint32_t frame = firstFrame - ReachBackFrames;
    const auto target = reachOf(frame);
    if (!target) return 0;
    int64_t covered = 0;
    while (covered < target->MainDataBegin) {
        if (frame == 0) return 0;
        --frame;
        const auto reach = reachOf(frame);
        if (!reach) return 0;
        covered += reach->MainDataBytes;
    }
    frame = frame > WarmUpMarginFrames ? frame - WarmUpMarginFrames : 0;
    return frame - frame % WarmUpAlignFrames;
}

std::vector<PeakRun> PeakRunsAt(const State& s, std::vector<uint32_t> starts) {
    std::vector<PeakRun> runs;
    if (s.FrameCount == 0) return runs;
    const int64_t indexed = std::min<int64_t>(s.IndexedFrameCount, static_cast<int64_t>(s.FrameOffsets.size()));
    std::erase_if(starts, [&](uint32_t f) { return f == 0 || f >= s.FrameCount || f >= indexed; });
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    starts.insert(starts.begin(), 0);
    for (size_t k = 0; k < starts.size(); ++k) {
        const uint32_t first = starts[k];
        const uint32_t end = k + 1 < starts.size() ? starts[k + 1] : s.FrameCount;
        runs.push_back({first == 0 ? 0 : WarmUpStartFrame(s, first), first, end});
    }
    return runs;
}

std::vector<PeakRun> PlanPeakRuns(const State& s, uint32_t workers, uint32_t minFrames) {
    const uint32_t frames = s.FrameCount;
    const uint64_t shortest = std::max<uint32_t>(minFrames, 1);
    std::vector<uint32_t> starts;
    if (workers > 1) {
        const uint64_t share = 2 * uint64_t{workers};
        uint64_t first = 0;
        for (;;) {
            const uint64_t remaining = frames - first;
            const uint64_t length = std::max(shortest, remaining / share);
            if (remaining < length + shortest) break;
            first += length;
            starts.push_back(static_cast<uint32_t>(first));
        }
    }
    return PeakRunsAt(s, std::move(starts));
}

}  // namespace sarvello
