/*
 * Turns part p's frames into a byte range of the source: it begins at its first frame's offset and
 * ends at the next part's first frame, or after the last frame for the last part, falling back to
 * IndexedEnd for frames the walk did not index, and clamped to DataSize.
 */
#include "core/parts/PartBytes.h"

#include <algorithm>

namespace sarvello {

std::optional<ByteRange> PartByteRange(const SourceFile& source, const FrameIndex& frames, const PartTable& parts,
                                       int p) {
    const int count = parts.Count();
    if (p < 1 || p > count) return std::nullopt;
    // Only frames the walk indexed have a real offset.
    const auto indexed = static_cast<int64_t>(frames.IndexedCount());
    if (indexed <= 0) return std::nullopt;
    auto offset = [&](int64_t frame) { return int64_t{frames.FrameOffsets[static_cast<size_t>(frame)]}; };
    auto isIndexed = [&](int64_t frame) { return frame >= 0 && frame < indexed; };

    const int64_t first = parts.First(p);
    if (!isIndexed(first)) return std::nullopt;
    const int64_t begin = offset(first);

    int64_t end = 0;
    if (p == count) {
        const int64_t last = parts.Last(p);
        if (last < 0) return std::nullopt;
        end = isIndexed(last) ? offset(last) + frames.LastFrameLength : frames.IndexedEnd();
    } else {
        const int64_t next = parts.First(p + 1);
        if (next < 0) return std::nullopt;
        end = isIndexed(next) ? offset(next) : frames.IndexedEnd();
    }
    end = std::min(end, source.DataSize());
    // Clamping to DataSize can pull end to or below begin, so such a part gives nothing rather
    // than a reversed range.
    if (begin < 0 || end <= begin) return std::nullopt;
    return ByteRange{static_cast<uint32_t>(begin), static_cast<uint32_t>(end)};
}

}  // namespace sarvello
