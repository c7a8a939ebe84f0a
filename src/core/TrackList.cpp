/*
 * Turns a track list into cut lines and, when the list carries tag text or track numbers, into
 * per-part tags. Each track's start is mapped to its nearest frame, and tracks at or past the end
 * are dropped with a warning. The rest are sorted by frame; when the first starts after frame 0,
 * an extra leading part covers the audio before it. TimesTrackList wraps bare start times as an
 * untagged list for the same path.
 */
#include "core/TrackList.h"

#include <algorithm>

#include "core/CutTimes.h"
#include "core/Error.h"
#include "core/Id3v1.h"
#include "core/PartTable.h"
#include "core/TimeText.h"

namespace sarvello {

namespace {

// True when any list-wide field or any track's title, performer or positive number is set; only
// then are part texts written.
bool CarriesTags(const TrackList& list) {
    if (!list.Album.empty() || !list.Year.empty() || !list.Genre.empty()) return true;
    return std::any_of(list.Tracks.begin(), list.Tracks.end(), [](const TrackListEntry& t) {
        return !t.Title.empty() || !t.Performer.empty() || t.Number > 0;
    });
}

std::string WhereText(const TrackListEntry& t) {
    return t.Line > 0 ? " (line " + std::to_string(t.Line) + ")" : std::string();
}

}  // namespace

std::vector<std::string> ApplyTrackList(State& s, const TrackList& list) {
    std::vector<std::string> warnings;
    struct Placed {
        int32_t Frame;
        const TrackListEntry* Track;
    };
    std::vector<Placed> placed;
    for (const TrackListEntry& t : list.Tracks) {
        // Frames at or beyond FrameCount are dropped below, so every placed frame fits the int32_t
        // cast.
        const int64_t frame = NearestFrame(s, t.StartTicks);
        if (frame >= static_cast<int64_t>(s.FrameCount)) {
            warnings.push_back("The track at " + TimeToText(true, static_cast<double>(t.StartTicks) / TicksPerSecond) + WhereText(t) +
                               " starts at or past the end of the audio (" + std::to_string(s.FrameCount) +
                               " frames) and was dropped.");
            continue;
        }
        placed.push_back({static_cast<int32_t>(frame), &t});
    }
    // The readers refuse lists out of order; a list of times may come in any order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.Frame < b.Frame; });
    if (placed.empty()) throw SarvelloError("No track starts within the audio, so no cut line was placed.");
    // For example, tracks at frames 500 and 900 give a leading part, 3 parts and cut frames [1]=0,
    // [2]=500, [3]=900. Tracks at 0 and 900 give 2 parts, and the first placed frame rewrites slot
    // 1 with 0.
    const bool leadingPart = placed.front().Frame > 0;
    const size_t parts = placed.size() + (leadingPart ? 1 : 0);
    if (parts > static_cast<size_t>(MaxParts)) {
        throw SarvelloError("The list gives " + std::to_string(parts) + " parts; at most " +
                            std::to_string(MaxParts) + " are possible.");
    }

    s.PartCount = static_cast<int32_t>(parts);
    s.SelectedPart = 0;
    s.CutFrames[1] = 0;
    for (size_t k = 0; k < placed.size(); ++k) s.CutFrames[k + 1 + (leadingPart ? 1 : 0)] = placed[k].Frame;
    // Marks each slot 1 to PartCount as used and unsaved before DerivePartBounds runs on the new
    // cut frames.
    for (int i = 1; i <= s.PartCount; ++i) {
        s.PartUsed[static_cast<size_t>(i)] = 1;
        s.PartSaved[static_cast<size_t>(i)] = 0;
    }
    DerivePartBounds(s);

    // Old part texts are dropped in every case; without tags in the list they stay empty.
    s.PartTexts.clear();
    if (!CarriesTags(list)) return warnings;
    s.PartTexts.resize(static_cast<size_t>(MaxPartSlots));
    for (size_t k = 0; k < placed.size(); ++k) {
        // Part numbers start at 2 when there is a leading part, so part 1 keeps an empty text
        // record and its current tags.
        const int part = static_cast<int>(k) + 1 + (leadingPart ? 1 : 0);
        const TrackListEntry& t = *placed[k].Track;
        TagFields fields = PartTagsView(s, part).Fields;
        PartTextRecord& full = s.PartTexts[static_cast<size_t>(part)];
        full = {fields.Title, fields.Artist, fields.Album, fields.Year, fields.Genre};
        // An empty list value keeps the field read from PartTagsView, so a list without an album
        // leaves each part's album as it was.
        auto take = [](std::string& field, std::string& fullField, const std::string& value) {
            if (value.empty()) return;
            field = value;
            fullField = value;
        };
        take(fields.Title, full.Title, t.Title);
        take(fields.Artist, full.Artist, t.Performer);
        take(fields.Album, full.Album, list.Album);
        take(fields.Year, full.Year, list.Year);
        take(fields.Genre, full.Genre, list.Genre);
        // Written for every tagged part, as "0" when the entry has no number.
        fields.Track = std::to_string(t.Number);
        s.TagsEdited = true;
        ApplyTags(s, part, fields);
    }
    return warnings;
}

TrackList TimesTrackList(const std::vector<int64_t>& ticks) {
    TrackList list;
    // Only the start time is set and every other field is zero or empty, so CarriesTags is false
    // and ApplyTrackList places cut lines only.
    for (int64_t t : ticks) list.Tracks.push_back({t, 0, 0, {}, {}});
    return list;
}

}  // namespace sarvello
