// Cue sheets and label files come from outside: any bytes must be read or
// refused with a message, never crash or read out of bounds. A list that is
// read must give a valid part table, and a cue sheet written from that table
// must read back to the same cut lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/Error.h"
#include "core/State.h"
#include "core/TrackList.h"
#include "formats/CueSheetReader.h"
#include "formats/CueSheetWriter.h"
#include "formats/LabelFileReader.h"

namespace {

sarvello::State Opened() {
    sarvello::State s;
    s.SourcePath = "fuzz.mp3";
    s.SamplesPerFrame = 1152;
    s.Decoder.HeaderSampleRate = 44100;
    s.FrameDuration = 1152.0 / 44100.0;
    s.FrameCount = 20000;  // about 8.7 minutes
    s.DurationSeconds = s.FrameCount * s.FrameDuration;
    s.PartCount = 1;
    return s;
}

void CheckTable(const sarvello::State& s) {
    if (s.PartCount < 1 || s.PartCount > sarvello::MaxParts || s.CutFrames[1] != 0) std::abort();
    for (int i = 1; i <= s.PartCount; ++i) {
        const int32_t c = s.CutFrames[static_cast<size_t>(i)];
        if (c < 0 || c >= static_cast<int32_t>(s.FrameCount)) std::abort();
        if (i > 1 && c < s.CutFrames[static_cast<size_t>(i - 1)]) std::abort();
    }
}

void Apply(const sarvello::TrackList& list) {
    sarvello::State s = Opened();
    try {
        sarvello::ApplyTrackList(s, list);
    } catch (const sarvello::SarvelloError&) {
        return;
    }
    CheckTable(s);
    sarvello::State again = Opened();
    sarvello::ApplyTrackList(again, sarvello::ReadCueSheet(sarvello::CueSheetText(s)).Tracks);
    if (again.PartCount != s.PartCount || again.CutFrames != s.CutFrames) std::abort();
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
