// Cue sheets, label files and timestamp lists come from outside: any bytes must be read or
// refused with a message, never crash or read out of bounds. A list that is
// read must give a valid part table; a cue sheet written from that table (of
// at most 99 parts; larger ones must be refused) must read back to the same
// cut lines, and a label file to the same cut lines and titles. A refusal of
// what the program wrote itself is a fault, so it aborts rather than counting
// as bad input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/Error.h"
#include "core/parts/PartTable.h"
#include "core/tags/PartTagTexts.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"
#include "core/parts/TrackList.h"
#include "formats/CueSheetReader.h"
#include "formats/CueSheetWriter.h"
#include "formats/LabelFileReader.h"
#include "formats/LabelFileWriter.h"
#include "formats/TimestampListReader.h"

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

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

void CheckTable(const sarvello::PartTable& parts, uint32_t frameCount) {
    if (parts.PartCount < 1 || parts.PartCount > sarvello::MaxParts || parts.Cut(1) != 0) std::abort();
    for (int i = 1; i <= parts.PartCount; ++i) {
        const int32_t c = parts.Cut(i);
        if (c < 0 || c >= static_cast<int32_t>(frameCount)) std::abort();
        if (i > 1 && c < parts.Cut(i - 1)) std::abort();
    }
}

// The written sheet read back and applied to a fresh table gives the same cut
// lines; a table a sheet cannot hold is refused instead.
void CueRoundTrip(const Opened& s) {
    std::string sheet;
    try {
        sheet = sarvello::CueSheetText(s.source, s.stream, s.parts);
    } catch (const sarvello::SarvelloError& e) {
        if (s.parts.Count() <= sarvello::MaxCueTracks) Fail(e.what(), "a table a cue sheet holds was refused");
        return;
    }
    if (s.parts.Count() > sarvello::MaxCueTracks) Fail("A cue sheet of more than 99 tracks was written.", sheet);
    Opened again;
    try {
        sarvello::ApplyTrackList(again.source, again.stream, again.parts, sarvello::ReadCueSheet(sheet).Tracks);
    } catch (const sarvello::SarvelloError& e) {
        Fail(e.what(), sheet);
    }
    if (again.parts.PartCount != s.parts.PartCount || again.parts.CutFrames != s.parts.CutFrames) {
        Fail("The written cue sheet reads back to other cut lines.", sheet);
    }
}

// The written label file read back gives the same cut lines, and each part
// the label its title was written as.
void LabelRoundTrip(const Opened& s) {
    const std::string text = sarvello::LabelFileText(s.source, s.stream, s.parts);
    Opened again;
    try {
        sarvello::ApplyTrackList(again.source, again.stream, again.parts, sarvello::ReadLabelFile(text));
    } catch (const sarvello::SarvelloError& e) {
        Fail(e.what(), text);
    }
    if (again.parts.PartCount != s.parts.PartCount || again.parts.CutFrames != s.parts.CutFrames) {
        Fail("The written label file reads back to other cut lines.", text);
    }
    for (int p = 1; p <= s.parts.Count(); ++p) {
        const std::string want = sarvello::LabelText(sarvello::PartTagTexts(s.parts, p).Title);
        if (sarvello::PartTagTexts(again.parts, p).Title != want) {
            Fail("The written label file reads back to other titles.", text);
        }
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
    CueRoundTrip(s);
    LabelRoundTrip(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sarvello::TrackList list;
    bool read = true;
    try {
        list = sarvello::ReadCueSheet(std::string(bytes)).Tracks;
    } catch (const sarvello::SarvelloError&) {
        read = false;
    }
    if (read) Apply(list);
    read = true;
    try {
        list = sarvello::ReadLabelFile(std::string(bytes));
    } catch (const sarvello::SarvelloError&) {
        read = false;
    }
    if (read) Apply(list);
    read = true;
    try {
        std::vector<std::string> notes;
        list = sarvello::ReadTimestampList(std::string(bytes), notes);
    } catch (const sarvello::SarvelloError&) {
        read = false;
    }
    if (read) Apply(list);
    (void)sarvello::LooksLikeTimestampList(bytes);
    return 0;
}
