// The chapter frames of a source's ID3v2 tag come from outside: any frames
// (overlapping, zero-length or endless chapters, thousands of them, tables of
// contents that nest or list themselves) must be read or refused with a
// message, never crash. Chapters that are read must give a valid part table;
// the table written back as chapters must read back to the same parts with
// the same titles. A refusal of what the program wrote itself aborts.
//
// Every part's tag of such a table renders; a tag walked frame by frame has
// its frames where they are.
//
// The input is the tag's body (its frames); the first byte picks ID3v2.3 or
// 2.4 for the header put in front of it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/parts/PartTable.h"
#include "core/tags/PartTagTexts.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"
#include "core/parts/TrackList.h"
#include "formats/Chapters.h"
#include "formats/Id3v2Layout.h"
#include "formats/Id3v2PartTag.h"

namespace {

struct Opened {
    sarvello::SourceFile source;
    sarvello::StreamInfo stream;
    sarvello::PartTable parts;

    explicit Opened(std::vector<uint8_t> tag) {
        source.SourcePath = "fuzz.mp3";
        source.HasId3v2 = !tag.empty();
        source.Id3v2Size = static_cast<int32_t>(tag.size());
        source.FileData = std::move(tag);
        // The audio after the tag is never looked at by the chapter code.
        for (uint8_t b : {0xFF, 0xFB, 0x90, 0x00}) source.FileData.push_back(b);
        source.FileSize = static_cast<uint32_t>(source.FileData.size());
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

// Reads the chapters of s's tag into s's table; false when they are refused.
bool Apply(Opened& s) {
    try {
        std::vector<std::string> notes;
        const sarvello::TrackList list = sarvello::SourceChapterTrackList(s.source, s.stream, notes);
        sarvello::ApplyTrackList(s.source, s.stream, s.parts, list);
    } catch (const sarvello::SarvelloError&) {
        return false;
    }
    CheckTable(s.parts, s.stream.FrameCount);
    return true;
}

// The parts that hold frames, each as its first frame and own title: what
// chapters keep of a table (an empty part has no chapter).
std::vector<std::pair<int32_t, std::string>> Kept(const sarvello::PartTable& parts) {
    std::vector<std::pair<int32_t, std::string>> kept;
    for (int p = 1; p <= parts.Count(); ++p) {
        if (parts.Last(p) < parts.First(p)) continue;
        const bool own = (sarvello::OwnPartTexts(parts, p) & sarvello::TitleField) != 0;
        kept.emplace_back(parts.First(p), own ? sarvello::PartTagTexts(parts, p).Title : std::string());
    }
    return kept;
}

// A tag that is walked frame by frame has its frames inside it, one after
// the other, and the tag of all of them walks to the same frames.
void CheckWalk(const std::vector<uint8_t>& tag) {
    const auto layout = sarvello::WalkId3v2Tag(tag);
    if (!layout) return;
    size_t end = 10;
    std::vector<size_t> all;
    for (size_t k = 0; k < layout->Frames.size(); ++k) {
        const sarvello::Id3v2FrameBytes& f = layout->Frames[k];
        if (f.Offset < end || f.End() > tag.size() || f.BodySize == 0) Fail("A walked frame lies wrongly.", f.Id);
        end = f.End();
        all.push_back(k);
    }
    const std::vector<uint8_t> copy = sarvello::TagOfFrames(tag, *layout, all);
    const auto again = sarvello::WalkId3v2Tag(copy);
    if (!again || again->Frames.size() != layout->Frames.size()) Fail("The walked frames do not walk again.", "");
}

// Every part's tag of any table renders without fault.
void PartTags(const Opened& s) {
    try {
        const sarvello::Id3v2PartTag tags(s.source);
        for (const auto& [begin, end] : {std::pair{0.0, 10.0}, std::pair{5.0, 300.0}, std::pair{0.0, 600.0}}) {
            (void)tags.Render(s.parts, 1, {1, 3, begin, end, 0.026, {}, {}});
        }
    } catch (const sarvello::SarvelloError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const size_t body = size - 1;
    std::vector<uint8_t> tag = {'I', 'D', '3', static_cast<uint8_t>((data[0] & 1) != 0 ? 4 : 3), 0, 0,
                                static_cast<uint8_t>((body >> 21) & 0x7F), static_cast<uint8_t>((body >> 14) & 0x7F),
                                static_cast<uint8_t>((body >> 7) & 0x7F), static_cast<uint8_t>(body & 0x7F)};
    tag.insert(tag.end(), data + 1, data + size);
    CheckWalk(tag);
    Opened s(std::move(tag));
    PartTags(s);
    if (!Apply(s)) return 0;

    const std::vector<sarvello::Chapter> written = sarvello::PartChapters(s.source, s.stream, s.parts);
    std::vector<uint8_t> rendered;
    try {
        rendered = sarvello::ChapteredTag(s.source, written).Flatten();
    } catch (const sarvello::SarvelloError& e) {
        Fail(e.what(), "the chapters of a table that was read could not be written");
    }
    Opened again(rendered);
    if (!Apply(again)) Fail("The written chapters were refused.", std::to_string(written.size()) + " chapters");
    if (Kept(again.parts) != Kept(s.parts)) {
        Fail("The written chapters read back to other parts or titles.", std::to_string(written.size()) + " chapters");
    }
    return 0;
}
