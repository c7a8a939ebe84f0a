#pragma once
// The open source file: its path, its bytes in memory and the facts of its ID3
// tags. Filled by the load (SourceAnalysis.h); every later stage reads audio
// from FileData.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tags/Id3v1Record.h"

namespace sarvello {

struct SourceFile {
    std::string SourcePath;
    std::vector<uint8_t> FileData;
    uint32_t FileSize = 0;
    bool HasId3v2 = false;  // the data starts with an ID3v2 tag
    bool HasId3v1 = false;  // the data ends with an ID3v1 tag
    int32_t Id3v2Size = 0;  // the leading ID3v2 tag, header included
    Id3v1Record SourceTag{};  // the last 128 bytes of the data

    // Bytes that are in both FileSize and FileData: a caller may set the two
    // out of step, and offsets are only good within both.
    int64_t DataSize() const { return std::min<int64_t>(FileSize, static_cast<int64_t>(FileData.size())); }
};

}  // namespace sarvello
