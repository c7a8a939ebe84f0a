#include "core/mpeg/GaplessWarmUp.h"

#include <algorithm>

#include "core/mpeg/Layer3.h"

namespace sarvello {

uint32_t GaplessCopiedFrames(MpegVersionId version) { return version == MpegVersionId::Mpeg1 ? 1 : 2; }

uint32_t GaplessPhaseFrames(MpegVersionId version, int32_t channels) {
    const uint32_t granules = version == MpegVersionId::Mpeg1 ? 1 : 2;
    return channels == 1 ? 2 * granules : granules;
}

GaplessWarmUp PlanGaplessWarmUp(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                uint32_t firstFrame, bool sourceStatesDelay) {
    GaplessWarmUp plan;
    const MpegVersionId version = stream.Decoder.MpegVersion;
    const uint32_t phase = GaplessPhaseFrames(version, stream.Channels);
    if (firstFrame == 0) {
        if (!sourceStatesDelay) plan.SilentFrames = phase;
        return plan;
    }
    const uint32_t copies = std::min(GaplessCopiedFrames(version), firstFrame);
    plan.CopyFirst = firstFrame - copies;
    plan.CopyEnd = firstFrame;
    // From the stream's start the decoder is in the state it starts in.
    if (plan.CopyFirst == 0) return plan;

    // The carrier holds the main data that the copies and the first frame
    // reach back into before the first copy's own area.
    const auto& data = source.FileData;
    const int32_t freeFormat = stream.Decoder.FreeFormatLength;
    const auto indexed = static_cast<int64_t>(frames.IndexedCount());
    int64_t reservoir = 0;
    int64_t areasBefore = 0;
    for (uint32_t k = plan.CopyFirst; k <= firstFrame && k < indexed; ++k) {
        const auto reach = ReadLayer3Reach(data, frames.FrameOffsets[k], freeFormat);
        if (!reach) break;
        reservoir = std::max(reservoir, reach->MainDataBegin - areasBefore);
        areasBefore += reach->FrameLength - reach->MainDataOffset;
    }
    plan.Carrier = true;
    plan.ReservoirBytes.assign(static_cast<size_t>(reservoir), 0);
    if (const auto pieces =
            ReservoirPieces(source, frames, freeFormat, plan.CopyFirst, static_cast<int32_t>(reservoir))) {
        // Pieces come nearest first; the bytes go in stream order.
        auto out = plan.ReservoirBytes.end();
        for (const ReservoirPiece& p : *pieces) {
            out -= p.Size;
            const auto from = data.begin() + static_cast<std::ptrdiff_t>(p.Offset);
            std::copy(from, from + p.Size, out);
        }
    }
    // Silent frames bring the warm-up count to the first frame's phase.
    const uint32_t extra = (phase - plan.Frames() % phase + firstFrame % phase) % phase;
    if (plan.Frames() + extra <= MaxGaplessWarmUpFrames) plan.SilentFrames = extra;
    return plan;
}

}  // namespace sarvello
