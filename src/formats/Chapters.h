#pragma once
// The chapters of an MP3 file's ID3v2 tag (CHAP frames, ordered by a CTOC
// table of contents) read as a cut source, and a copy of the file written with
// one chapter per part instead. Times are milliseconds on the audio's own
// timeline (core/parts/CutTimes.h). Format notes: docs/chapters.md.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/files/ByteChain.h"
#include "core/parts/PartTable.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"
#include "core/parts/TrackList.h"

namespace sarvello {

struct Chapter {
    std::string Id;  // the element id, printable, for messages
    int64_t StartMs = 0;
    int64_t EndMs = 0;
    std::string Title;   // the chapter's own TIT2, UTF-8; empty for none
    std::string Artist;  // its own TPE1
};

struct SourceChapters {
    // The chapters the top-level table of contents lists (through the tables
    // it lists, depth first, each once), in its order; without such a table
    // every chapter, by start time.
    std::vector<Chapter> Chapters;
    // What the user should be told: chapters no table lists, a table out of
    // time order, chapters of one id given twice.
    std::vector<std::string> Notes;
};

// The chapters of the source's leading ID3v2 tag; none without a tag. Of a
// tag larger than MaxTagLibBytes (Id3v2Layout.h) only the chapter frames are
// read; throws SarvelloError when they take more than that, or such a tag
// cannot be walked frame by frame.
SourceChapters ReadChapters(const SourceFile& source);

// How many chapters ReadChapters gives, for the status line; 0 where it refuses.
int ChapterCount(const SourceFile& source);

// The chapters as a track list: a track at each chapter's start with its title
// and artist, in start order. A chapter that ends a second or more before the
// next one starts (or before audioEndTicks, for the last) leaves a gap, which
// becomes a track of its own without a title; a chapter that runs into the
// next ends where that one starts; an end at or before the start is no end.
// A chapter that starts where the one before it does is left out, with a
// note. Throws SarvelloError when there is no chapter.
TrackList ChapterTrackList(const SourceChapters& chapters, int64_t audioEndTicks, std::vector<std::string>& notes);

// The source's chapters as a track list (ReadChapters, then ChapterTrackList
// up to the end of the audio); notes receives the notes of both.
TrackList SourceChapterTrackList(const SourceFile& source, const StreamInfo& stream, std::vector<std::string>& notes);

// One chapter per ticked part that holds frames, in part order: from its
// start to its end (PartStartTicks, PartEndTicks) on the audio's own
// timeline, titled with the part's own title and artist (a text the part was
// given: imported, typed in the tag panel; none otherwise).
std::vector<Chapter> PartChapters(const SourceFile& source, const StreamInfo& stream, const PartTable& parts);

// The source's leading ID3v2 tag with its CHAP and CTOC frames replaced by
// the given chapters (ids chp0, chp1, ...; each with an embedded TIT2, and a
// TPE1 where it has an artist) and a top-level ordered table of contents "toc"
// listing them; every other frame kept. An ID3v2.4 tag stays 2.4; any other,
// or none, becomes 2.3. A tag that can be walked frame by frame keeps its
// other frames as stored, read in place from FileData (the chain must not
// outlive `source`), with the chapters after them; any other goes through
// TagLib, which keeps the frames it knows for the version written. Throws
// SarvelloError for such a tag larger than MaxTagLibBytes (Id3v2Layout.h).
ByteChain ChapteredTag(const SourceFile& source, const std::vector<Chapter>& chapters);

// Throws SarvelloError when a chaptered copy of the source file at
// sourcePath may not be written to path: a path naming the source itself (by
// device and inode) unless inPlace; with inPlace, a path that does not name
// it. Reads neither file, so it can refuse before the source is opened.
void CheckChapteredFilePath(const std::string& path, const std::string& sourcePath, bool inPlace);

// Writes the source with ChapteredTag in place of its leading tag, and every
// byte after that tag (the audio, an ID3v1 tag) as the source has it, to
// path through a temporary file renamed over it when complete. The path is
// checked first (CheckChapteredFilePath); with inPlace a symbolic link is
// followed so that its target is the file replaced. Throws SarvelloError,
// leaving the file at path as it was and no temporary file, when the write
// fails or is refused, or when `stopped` (asked before the first byte,
// between chunks and before the rename) is true: "Interrupted: nothing was
// written." `progress` gets the percentage of the audio written after each
// chunk.
void WriteChapteredFile(const SourceFile& source, const std::vector<Chapter>& chapters, const std::string& path,
                        bool inPlace, const std::function<bool()>& stopped = {}, const ProgressFn& progress = {});

}  // namespace sarvello
