#include "core/PeakWorkPlan.h"

#include <algorithm>
#include <array>

namespace sarvello {
namespace {

// kbit/s of Layer III by bitrate index (0: free format).
constexpr std::array<int32_t, 15> Mpeg1Kbps = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int32_t, 15> Mpeg2Kbps = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr std::array<int32_t, 3> Mpeg1Rates = {44100, 48000, 32000};
constexpr std::array<int32_t, 3> Mpeg2Rates = {22050, 24000, 16000};
constexpr std::array<int32_t, 3> Mpeg25Rates = {11025, 12000, 8000};

// Frames back from a run's first frame whose decode must already be exact.
constexpr uint32_t ReachBackFrames = 2;

}  // namespace

std::optional<Layer3Reach> ReadLayer3Reach(const std::vector<uint8_t>& data, int64_t offset,
                                           int32_t freeFormatLength) {
    const auto size = static_cast<int64_t>(data.size());
    if (offset < 0 || offset > size - 4) return std::nullopt;
    const auto at = static_cast<size_t>(offset);
    const uint8_t b1 = data[at + 1], b2 = data[at + 2], b3 = data[at + 3];
    if (data[at] != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (b1 >> 3) & 0x03;
    const int bitrateIndex = b2 >> 4;
    const int rateIndex = (b2 >> 2) & 0x03;
    if (versionBits == 0x01 || ((b1 >> 1) & 0x03) != 0x01 || bitrateIndex == 15 || rateIndex == 3) {
        return std::nullopt;
    }
    const bool mpeg1 = versionBits == 0x03;
    const bool crc = (b1 & 0x01) == 0;
    const bool mono = (b3 >> 6) == 0x03;
    const int64_t padding = (b2 >> 1) & 0x01;
    const auto ri = static_cast<size_t>(rateIndex);
    const int64_t rate = mpeg1 ? Mpeg1Rates[ri] : versionBits == 0x02 ? Mpeg2Rates[ri] : Mpeg25Rates[ri];

    int64_t length = 0;
    if (bitrateIndex == 0) {
        if (freeFormatLength <= 0) return std::nullopt;
        length = int64_t{freeFormatLength} + padding;
    } else {
        const auto bi = static_cast<size_t>(bitrateIndex);
        const int64_t kbps = mpeg1 ? Mpeg1Kbps[bi] : Mpeg2Kbps[bi];
        length = (mpeg1 ? 144000 : 72000) * kbps / rate + padding;
    }
    const int64_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const int64_t fieldAt = offset + 4 + (crc ? 2 : 0);
    if (fieldAt + sideInfo > size || length < 4 + (crc ? 2 : 0) + sideInfo) return std::nullopt;

    const auto f = static_cast<size_t>(fieldAt);
    Layer3Reach reach;
    reach.MainDataBegin = mpeg1 ? (data[f] << 1) | (data[f + 1] >> 7) : data[f];
    reach.MainDataBytes = static_cast<int32_t>(std::max<int64_t>(length - 4 - sideInfo - (crc ? 4 : 0), 0));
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
