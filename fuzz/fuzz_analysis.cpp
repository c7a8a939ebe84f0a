// Arbitrary bytes as a loaded source file: header decoding, the first-frame
// search, the totals, the frame walk and the viewer data must neither crash
// nor read outside the data, and every frame the walk indexes must be a
// usable header whose frame lies wholly inside the data.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Error.h"
#include "core/FrameHeader.h"
#include "core/FrameViewerData.h"
#include "core/MpegHeader.h"
#include "core/SourceAnalysis.h"

using namespace sarvello;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    State s;
    s.FileData.assign(data, data + size);
    s.FileSize = static_cast<uint32_t>(size);
    s.SourcePath = "fuzz";

    // The header functions on every offset near the start, ending past the data.
    const int32_t probe = static_cast<int32_t>(size < 64 ? size + 4 : 64);
    for (int32_t off = -1; off < probe; ++off) {
        if (HeaderPlausible(s.FileData, off) && static_cast<size_t>(off) + 3 < size) {
            const auto at = static_cast<size_t>(off);
            DecodeHeader(s, data[at + 1], data[at + 2], data[at + 3]);
        }
        ComputeFrameLength(s, off);
        ReadGlobalGains(s, off);
    }
    (void)IsInformationFrame(s.FileData, 0);

    // The analysis as the open sequence runs it, from a fresh decoder state.
    s.Decoder = FrameDecoderState{};
    NoteSourceTags(s);
    try {
        FindFirstFrame(s);
    } catch (const SarvelloError&) {
        return 0;
    }
    if (!HeaderPlausible(s.FileData, s.FirstFrameOffset)) std::abort();

    // A decoded length that grows with the input, so that the walk has frames to
    // look for (often more than the data holds).
    const uint8_t scale = size > 0 ? data[size - 1] : 0;
    s.DecodedLength = static_cast<uint32_t>(size) * (8u + (scale & 0x1Fu));
    try {
        ComputeTotals(s);
    } catch (const SarvelloError&) {
        return 0;
    }
    AllocateFrameTables(s);
    FrameViewerData viewer;
    viewer.PrepareViewer();
    WalkFrames(s, &viewer);

    if (s.IndexedFrameCount < 0 || static_cast<uint32_t>(s.IndexedFrameCount) > s.FrameCount) std::abort();
    for (int32_t i = 0; i < s.IndexedFrameCount; ++i) {
        const int32_t off = s.FrameOffsets[static_cast<size_t>(i)];
        const auto header = ParseMpegHeaderAt(s.FileData, off);
        if (!header) std::abort();
        const int32_t length = header->LengthWith(s.Decoder.FreeFormatLength);
        if (length < 4 || off + int64_t{length} > static_cast<int64_t>(size)) std::abort();
        if (i > 0 && off <= s.FrameOffsets[static_cast<size_t>(i) - 1]) std::abort();
    }
    (void)viewer.Rows(s);
    (void)viewer.SummaryLines(s);
    (void)StreamInfoText(s);
    return 0;
}
