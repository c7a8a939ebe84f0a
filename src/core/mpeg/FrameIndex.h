#pragma once
// Where each frame of the open file starts, as the frame walk found it
// (SourceAnalysis.h: WalkFrames).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sarvello {

struct FrameIndex {
    // Byte offset of each frame in FileData: FrameCount entries, of which the
    // first IndexedFrameCount are known; the rest stay 0.
    std::vector<int32_t> FrameOffsets;
    int32_t IndexedFrameCount = 0;
    // Where the walk stands: the frame it reads, and once it is done, where it stopped.
    int32_t ScanOffset = 0;
    // Length in bytes, header included, of the last indexed frame: where the
    // indexed audio ends. 0 while no frame is indexed.
    int32_t LastFrameLength = 0;

    // Frames whose offset is known: IndexedFrameCount, kept within the table
    // so that a damaged count never reaches past it.
    size_t IndexedCount() const {
        return static_cast<size_t>(std::clamp<int64_t>(IndexedFrameCount, 0, static_cast<int64_t>(FrameOffsets.size())));
    }
    // Where the indexed audio ends: the end of the last indexed frame; 0 without one.
    int64_t IndexedEnd() const {
        const size_t n = IndexedCount();
        return n == 0 ? 0 : int64_t{FrameOffsets[n - 1]} + LastFrameLength;
    }
};

}  // namespace sarvello
