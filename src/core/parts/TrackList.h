#pragma once
// A list of tracks read from a cue sheet, a label file or a list of times, and
// how it becomes the part table: one cut line at each track's start, each
// part's record filled from the track by the tag panel's rules.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/parts/PartTable.h"
#include "core/tags/Id3v1.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

struct TrackListEntry {
    int64_t StartTicks = 0;  // the track's start (core/parts/CutTimes.h)
    int Line = 0;            // where the start stands in its file, for messages; 0 for none
    int Number = 0;          // the track number, 0 for none
    std::string Title;       // UTF-8
    std::string Performer;   // UTF-8
};

struct TrackList {
    std::vector<TrackListEntry> Tracks;  // in the order of their starts
    std::string Album, Year, Genre;      // of every track, UTF-8; empty for none
};

// Replaces the part table with the tracks' cut lines, placed by the stream's
// frame timing, each with the offset of the track's own sample from its
// frame's start (CutSampleOffset), where sample-exact parts cut. Cut line 1 is
// frame 0 (offset 0): when the first track starts later, the audio before it
// is a part of its own that keeps its record. A track starting at or past the
// end of the audio as played (PlayableEndTicks: before the encoder padding)
// is dropped with a warning. Each track's part
// gets its title, performer (artist), the album, year and genre over what the
// tag panel shows for it (PartTagsView), stored as the tag panel stores them (cut to the field widths,
// Latin-1, genre by exact name), and its track number; the list's texts are
// kept at full length as the part's own (PartTagTexts.h), with the track of a
// numbered list as "n/N", N the list's highest number (the part before the
// first track gets none). Every part is used and not saved; SelectedPart is 0.
// The records start anew before the list's texts are given
// (StartPartRecords, with fileTexts), so nothing of an earlier layout stays.
// Returns the warnings. Throws SarvelloError, changing nothing, when the list
// has no track within the file or would give more than 999 parts.
std::vector<std::string> ApplyTrackList(const SourceFile& source, const StreamInfo& stream, PartTable& parts,
                                        const TrackList& list, const std::optional<TagFields>& fileTexts = {});

// A list of the given start times only: no titles, no numbers.
TrackList TimesTrackList(const std::vector<int64_t>& ticks);

}  // namespace sarvello
