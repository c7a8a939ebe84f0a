#pragma once
// A file as the open sequence leaves it for the track lists, cue sheets,
// label files and chapters: no bytes are read, only the stream's timing, the
// source's ID3v1 tag and the part table are set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"
#include "core/parts/PartTable.h"
#include "core/tags/Id3v1.h"

namespace sarvello::test {

struct OpenedStream {
    SourceFile source;
    StreamInfo stream;
    PartTable parts;
};

// What the tests vary of the file; defaulted members let a test name only those it sets.
struct StreamShape {
    std::string Path{};
    uint32_t Frames = 1000;
    int32_t SamplesPerFrame = 1152;
    int32_t SampleRate = 44100;
    std::optional<Id3v1Record> SourceTag{};  // none: the file has no ID3v1 tag
};

// The source's tag in every part's record, and one part over the whole file.
inline OpenedStream OpenedStreamOf(const StreamShape& shape) {
    OpenedStream s;
    s.source.SourcePath = shape.Path;
    if (shape.SourceTag) {
        s.source.HasId3v1 = true;
        s.source.SourceTag = *shape.SourceTag;
    }
    s.stream.SamplesPerFrame = shape.SamplesPerFrame;
    s.stream.Decoder.HeaderSampleRate = shape.SampleRate;
    s.stream.FrameDuration = static_cast<double>(shape.SamplesPerFrame) / shape.SampleRate;
    s.stream.FrameCount = shape.Frames;
    s.stream.DurationSeconds = shape.Frames * s.stream.FrameDuration;
    ReadSourceTag(s.source, s.parts);
    SetSinglePart(s.parts, shape.Frames);
    return s;
}

// The cut lines of parts 1..PartCount.
inline std::vector<int32_t> Cuts(const OpenedStream& s) {
    return {s.parts.CutFrames.begin() + 1, s.parts.CutFrames.begin() + 1 + s.parts.PartCount};
}

}  // namespace sarvello::test
