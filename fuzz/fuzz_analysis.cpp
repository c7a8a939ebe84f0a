// Arbitrary bytes as a loaded source file: header decoding, the first-frame
// search, the totals, the frame walk and the viewer data must neither crash
// nor read outside the data, and every frame the walk indexes must be a
// usable header whose frame lies wholly inside the data.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Error.h"
#include "core/mpeg/FrameHeader.h"
#include "core/mpeg/FrameViewerData.h"
#include "core/mpeg/Layer3.h"
#include "core/mpeg/MpegHeader.h"
#include "core/mpeg/SourceAnalysis.h"

using namespace sarvello;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SourceFile source;
    source.FileData.assign(data, data + size);
    source.FileSize = static_cast<uint32_t>(size);
    source.SourcePath = "fuzz";
    StreamInfo stream;

    // The header functions on every offset near the start, ending past the data.
    const int32_t probe = static_cast<int32_t>(size < 64 ? size + 4 : 64);
    for (int32_t off = -1; off < probe; ++off) {
        if (HeaderPlausible(source.FileData, off) && static_cast<size_t>(off) + 3 < size) {
            const auto at = static_cast<size_t>(off);
            DecodeHeader(stream, data[at + 1], data[at + 2], data[at + 3]);
        }
        ComputeFrameLength(source, stream.Decoder, off);
        ReadGlobalGains(source, stream, off);
    }
    (void)IsInformationFrame(source.FileData, 0);

    // The analysis as the open sequence runs it, from a fresh decoder state.
    stream.Decoder = FrameDecoderState{};
    NoteSourceTags(source);
    try {
        FindFirstFrame(source, stream);
    } catch (const SarvelloError&) {
        return 0;
    }
    if (!HeaderPlausible(source.FileData, stream.FirstFrameOffset)) std::abort();

    // A decoded length that grows with the input, so that the walk has frames to
    // look for (often more than the data holds).
    const uint8_t scale = size > 0 ? data[size - 1] : 0;
    stream.DecodedLength = static_cast<uint32_t>(size) * (8u + (scale & 0x1Fu));
    try {
        ComputeTotals(stream);
    } catch (const SarvelloError&) {
        return 0;
    }
    FrameIndex frames;
    PeakTable peaks;
    AllocateFrameTables(stream.FrameCount, frames, peaks);
    FrameViewerData viewer;
    viewer.PrepareViewer();
    WalkFrames(source, stream, frames, &viewer);

    if (frames.IndexedFrameCount < 0 || static_cast<uint32_t>(frames.IndexedFrameCount) > stream.FrameCount) {
        std::abort();
    }
    for (int32_t i = 0; i < frames.IndexedFrameCount; ++i) {
        const int32_t off = frames.FrameOffsets[static_cast<size_t>(i)];
        const auto header = ParseMpegHeaderAt(source.FileData, off);
        if (!header) std::abort();
        const int32_t length = header->LengthWith(stream.Decoder.FreeFormatLength);
        if (length < 4 || off + int64_t{length} > static_cast<int64_t>(size)) std::abort();
        if (i > 0 && off <= frames.FrameOffsets[static_cast<size_t>(i) - 1]) std::abort();
    }
    (void)viewer.Rows(frames, stream.FrameCount);
    (void)viewer.SummaryLines(source, stream, frames);
    (void)StreamInfoText(stream);
    return 0;
}
