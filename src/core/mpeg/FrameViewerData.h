#pragma once
// What the diagnostic frame viewer shows: the header bytes and global gains of
// the first 1001 frames as the walk found them, and a summary of the file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/mpeg/FrameIndex.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

class FrameViewerData {
public:
    static constexpr int RowCount = 1001;     // frames 0..1000
    static constexpr int ArraySize = 2000;
    static constexpr int ColumnCount = 10;
    static const std::array<const char*, ColumnCount> ColumnTitles;

    // Sizes the eight arrays to ArraySize entries, all zero.
    void PrepareViewer();

    // Stores the four header bytes of FileData at `offset` (0 outside the
    // data) and the four `gains` as row i; rows outside 0..1000, or before
    // PrepareViewer, are ignored.
    void RecordViewerRow(int i, const SourceFile& source, int32_t offset, const std::array<uint8_t, 4>& gains);

    // Rows for frames 0..1000: offset, distance to the next frame, header bytes
    // b1..b4, gain11, gain21, gain12, gain22. Cells of frames the file does not
    // have (from `frameCount` on, or past FrameOffsets), and the distance of its
    // last frame, are empty.
    std::vector<std::array<std::string, ColumnCount>> Rows(const FrameIndex& frames, uint32_t frameCount) const;

    // The summary lines, in order: the source's ID3 tags, the stream's first
    // frame and frame count, the indexed count, the frame time and the
    // decoder's FrameLength.
    std::vector<std::string> SummaryLines(const SourceFile& source, const StreamInfo& stream,
                                          const FrameIndex& frames) const;

private:
    std::array<std::vector<uint8_t>, 4> HeaderBytes_;
    std::array<std::vector<uint8_t>, 4> Gains_;
};

}  // namespace sarvello
