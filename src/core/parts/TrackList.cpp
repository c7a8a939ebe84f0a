/*
 * Turns a track list into the part table. Each track's start time becomes a cut line at its
 * nearest frame, plus a sample offset within that frame, and the lines are sorted by frame, then
 * offset. An extra leading part is added when the first track starts after frame 0. Every part is
 * then rebuilt as used and unsaved, its bounds are derived and its records are started from the
 * file's texts. When the list carries any text or number, each track's part also gets the list's
 * texts and an "n/N" track.
 */
#include "core/parts/TrackList.h"

#include <algorithm>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "core/tags/GivenTags.h"
#include "core/tags/Id3v1.h"
#include "core/parts/PartTable.h"
#include "core/tags/PartTagTexts.h"
#include "core/text/TimeText.h"

namespace sarvello {

namespace {

// True when the list gives an album, year or genre, or any track has a title, performer or number
// above 0; otherwise the part records stay as StartPartRecords made them.
bool CarriesTags(const TrackList& list) {
    if (!list.Album.empty() || !list.Year.empty() || !list.Genre.empty()) return true;
    return std::any_of(list.Tracks.begin(), list.Tracks.end(), [](const TrackListEntry& t) {
        return !t.Title.empty() || !t.Performer.empty() || t.Number > 0;
    });
}

// A line of 0 names no source line, so the warning then names none.
std::string WhereText(const TrackListEntry& t) {
    return t.Line > 0 ? " (line " + std::to_string(t.Line) + ")" : std::string();
}

}  // namespace

std::vector<std::string> ApplyTrackList(const SourceFile& source, const StreamInfo& stream, PartTable& parts,
                                        const TrackList& list, const std::optional<TagFields>& fileTexts) {
    std::vector<std::string> warnings;
    struct Placed {
        int32_t Frame;
        int32_t Offset;  // of the track's own sample from the frame's start
        const TrackListEntry* Track;
    };
    std::vector<Placed> placed;
    const int64_t lead = AudioLeadSamples(source, stream);
    // A time in the encoder's padding would give a part of no audio.
    const int64_t end = PlayableEndTicks(source, stream);
    for (const TrackListEntry& t : list.Tracks) {
        const int64_t frame = NearestFrame(stream, lead, t.StartTicks);
        // Only this track is dropped, with a warning; the remaining tracks are still placed.
        if (frame >= static_cast<int64_t>(stream.FrameCount) || t.StartTicks >= end) {
            warnings.push_back("The track at " + TimeToText(true, static_cast<double>(t.StartTicks) / TicksPerSecond) + WhereText(t) +
                               " starts at or past the end of the audio (" + std::to_string(stream.FrameCount) +
                               " frames) and was dropped.");
            continue;
        }
        placed.push_back({static_cast<int32_t>(frame), CutSampleOffset(stream, lead, t.StartTicks, frame), &t});
    }
    // The readers refuse lists out of order; a list of times may come in any order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        // Ties on frame are ordered by offset, so cut lines within one frame grow; equal
        // placements keep list order.
        return a.Frame < b.Frame || (a.Frame == b.Frame && a.Offset < b.Offset);
    });
    if (placed.empty()) throw SarvelloError("No track starts within the audio, so no cut line was placed.");
    // Part 1 then holds the audio before the first track, and every track's part shifts up by one.
    // Example: tracks at frames 40 and 900 give three parts, with cut lines at 0, 40 and 900.
    const bool leadingPart = placed.front().Frame > 0;
    const size_t count = placed.size() + (leadingPart ? 1 : 0);
    if (count > static_cast<size_t>(MaxParts)) {
        throw SarvelloError("The list gives " + std::to_string(count) + " parts; at most " +
                            std::to_string(MaxParts) + " are possible.");
    }

    parts.PartCount = static_cast<int32_t>(count);
    parts.SelectedPart = 0;
    parts.CutFrames[1] = 0;
    parts.CutOffsets[1] = 0;
    // Without a leading part, slot 1 takes the first track's frame and its offset, over the zeros
    // set above.
    for (size_t k = 0; k < placed.size(); ++k) {
        const size_t slot = k + 1 + (leadingPart ? 1 : 0);
        parts.CutFrames[slot] = placed[k].Frame;
        parts.CutOffsets[slot] = placed[k].Offset;
    }
    for (int i = 1; i <= parts.PartCount; ++i) {
        parts.PartUsed[PartTable::Slot(i)] = 1;
        parts.PartSaved[PartTable::Slot(i)] = 0;
    }
    DerivePartBounds(parts, stream.FrameCount);

    StartPartRecords(source, parts, fileTexts);
    if (!CarriesTags(list)) return warnings;
    // A numbered sheet gives each part its own "n/N", N its highest number;
    // the audio before its first track is no track of it.
    int highest = 0;
    for (const TrackListEntry& t : list.Tracks) highest = std::max(highest, t.Number);
    // Audio before the first numbered track gets an empty track text of its own, so it carries no
    // number.
    if (leadingPart && highest > 0) KeepOwnPartTexts(parts, 1, TagFields{.Track = ""}, TrackField);
    for (size_t k = 0; k < placed.size(); ++k) {
        const int part = static_cast<int>(k) + 1 + (leadingPart ? 1 : 0);
        const TrackListEntry& t = *placed[k].Track;
        // The list's texts are the part's own even where the record already showed them.
        GivenTags tags{.Texts = {.Title = t.Title,
                                 .Artist = t.Performer,
                                 .Album = list.Album,
                                 .Year = list.Year,
                                 .Track = std::to_string(t.Number),
                                 .Genre = list.Genre},
                       .Fields = TrackField,
                       .KeptOwn = 0};
        // Each non-empty list text is marked as the part's own and added to Fields; empty texts
        // stay out, while the track field is always given.
        for (std::string TagFields::*member :
             {&TagFields::Title, &TagFields::Artist, &TagFields::Album, &TagFields::Year, &TagFields::Genre}) {
            if (!(tags.Texts.*member).empty()) tags.KeptOwn |= TagFieldOf(member);
        }
        tags.Fields |= tags.KeptOwn;
        GiveTags(source, parts, part, tags);
        // Example: with highest number 12, track 3's part gets "3/12".
        if (t.Number > 0) {
            const std::string track = std::to_string(t.Number) + "/" + std::to_string(highest);
            KeepOwnPartTexts(parts, part, TagFields{.Track = track}, TrackField);
        }
    }
    return warnings;
}

TrackList TimesTrackList(const std::vector<int64_t>& ticks) {
    TrackList list;
    for (int64_t t : ticks) list.Tracks.push_back({t, 0, 0, {}, {}});
    return list;
}

}  // namespace sarvello
