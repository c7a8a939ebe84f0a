#pragma once
// Builds synthetic MPEG byte streams for the analysis tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/mpeg/FrameIndex.h"
#include "core/analysis/PeakTable.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello::test {

struct StreamBytes {
    std::vector<uint8_t> bytes;

    // Appends one frame: the four header bytes, then `length` - 4 filler bytes
    // (never 0xFF, so no false sync appears inside).
    StreamBytes& Frame(std::initializer_list<uint8_t> header, int length, uint8_t fill = 0x11) {
        bytes.insert(bytes.end(), header);
        bytes.insert(bytes.end(), static_cast<size_t>(length) - header.size(), fill);
        return *this;
    }
    // n frames of MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo, no padding: 417 bytes each.
    StreamBytes& Mpeg1Frames(int n) {
        for (int i = 0; i < n; ++i) Frame({0xFF, 0xFB, 0x90, 0x64}, 417);
        return *this;
    }
    StreamBytes& Raw(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    StreamBytes& Fill(size_t n, uint8_t v) {
        bytes.insert(bytes.end(), n, v);
        return *this;
    }
    int32_t Size() const { return static_cast<int32_t>(bytes.size()); }
};

// A source holding these bytes as the loaded file.
inline SourceFile SourceWith(std::vector<uint8_t> bytes) {
    SourceFile source;
    source.FileSize = static_cast<uint32_t>(bytes.size());
    source.FileData = std::move(bytes);
    return source;
}

// The parts the analysis of one file fills.
struct FileParts {
    SourceFile Source;
    StreamInfo Stream;
    FrameIndex Frames;
    PeakTable Peaks;
};

}  // namespace sarvello::test
