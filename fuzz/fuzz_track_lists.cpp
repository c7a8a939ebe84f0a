// Cue sheets and label files come from outside: any bytes must be read or
// refused with a message, never crash or read out of bounds. A list that is
// read must give a valid part table, and a cue sheet written from that table
// must read back to the same cut lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Error.h"
#include "core/PartTable.h"
#include "core/SourceFile.h"
#include "core/StreamInfo.h"
#include "core/TrackList.h"
#include "formats/CueSheetReader.h"
#include "formats/CueSheetWriter.h"
#include "formats/LabelFileReader.h"

namespace {

struct Opened {
    sarvello::SourceFile source;
    sarvello::StreamInfo stream;
    sarvello::PartTable parts;

    Opened() {
        source.SourcePath = "fuzz.mp3";
        stream.SamplesPerFrame = 1152;
        stream.Decoder.HeaderSampleRate = 44100;
        stream.FrameDuration = 1152.0 / 44100.0;
        stream.FrameCount = 20000;  // about 8.7 minutes
        stream.DurationSeconds = stream.FrameCount * stream.FrameDuration;
        parts.PartCount = 1;
    }
};

void CheckTable(const sarvello::PartTable& parts, uint32_t frameCount) {
    if (parts.PartCount < 1 || parts.PartCount > sarvello::MaxParts || parts.Cut(1) != 0) std::abort();
    for (int i = 1; i <= parts.PartCount; ++i) {
        const int32_t c = parts.Cut(i);
        if (c < 0 || c >= static_cast<int32_t>(frameCount)) std::abort();
        if (i > 1 && c < parts.Cut(i - 1)) std::abort();
    }
}

void Apply(const sarvello::TrackList& list) {
    Opened s;
    try {
        sarvello::ApplyTrackList(s.source, s.stream, s.parts, list);
    } catch (const sarvello::SarvelloError&) {
        return;
    }
    CheckTable(s.parts, s.stream.FrameCount);
    Opened again;
    const std::string sheet = sarvello::CueSheetText(s.source, s.stream, s.parts);
    sarvello::ApplyTrackList(again.source, again.stream, again.parts, sarvello::ReadCueSheet(sheet).Tracks);
    if (again.parts.PartCount != s.parts.PartCount || again.parts.CutFrames != s.parts.CutFrames) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        Apply(sarvello::ReadCueSheet(bytes).Tracks);
    } catch (const sarvello::SarvelloError&) {
    }
    try {
        Apply(sarvello::ReadLabelFile(bytes));
    } catch (const sarvello::SarvelloError&) {
    }
    return 0;
}
