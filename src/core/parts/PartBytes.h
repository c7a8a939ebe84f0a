#pragma once
// Which bytes of the source a part is written from.

#include <cstdint>
#include <optional>

#include "core/mpeg/FrameIndex.h"
#include "core/parts/PartTable.h"
#include "core/mpeg/SourceFile.h"

namespace sarvello {

// Bytes [Begin, End) of FileData that part p is written from, or nothing when
// the part has no frame the walk indexed or its range is empty or reversed.
// The last part ends LastFrameLength bytes after the offset of its last frame;
// a range reaching frames the walk did not index ends where the indexed audio
// ends (IndexedEnd). The end never passes FileSize or FileData.
struct ByteRange {
    uint32_t Begin = 0;
    uint32_t End = 0;
};
std::optional<ByteRange> PartByteRange(const SourceFile& source, const FrameIndex& frames, const PartTable& parts,
                                       int p);

}  // namespace sarvello
