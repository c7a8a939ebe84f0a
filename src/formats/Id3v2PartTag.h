#pragma once
// ID3v2 tags for part files. A part's tag is the source's tag frame for frame,
// in the source's version (ID3v2.2 becomes 2.3, which TagLib writes): every
// frame is copied as the source stores it (cover art, lyrics, credits,
// comments, private and unknown frames) but for those the part has its own
// value for. Title, artist, album, year, genre and comment are the part's own
// texts where it has them (core/tags/PartTagTexts.h), an own text given empty
// removing the frames; the others stay the source's frames, or come from the
// part's record where the source's tag lacks the frame. A part is a recording
// of its own: TRCK is its place among the parts written ("n/N"; a sheet's own
// numbering when a sheet gave it), TLEN the length it plays, a chapter that
// lies inside it is kept with its times on the part's own timeline (the others
// are dropped, and tables of contents list what is kept), and the values that
// describe the whole source (ReplayGain and iTunes gapless and loudness texts,
// RVA2, RVAD, UFID, MCDI, SEEK, ASPI) are dropped. Only frames that are read
// or written anew go through TagLib, each on its own. The tag goes in front
// of the part's frames, which stay byte for byte the source's. Memory and
// time stay bounded for any tag: see the constructor.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/files/ByteChain.h"
#include "core/tags/Id3v1.h"
#include "core/parts/PartTable.h"
#include "core/mpeg/SourceFile.h"
#include "formats/Id3v2Layout.h"

namespace sarvello {

// Where a part stands in the split that writes it.
struct PartTagPlace {
    int Position = 0;  // 1..Count among the parts the split writes
    int Count = 0;
    // The part's span on the audio's own timeline (the one chapter times
    // count on, after the lead decoders skip: CutTimes.h), and one frame's
    // length (the tolerance for a chapter that starts or ends at a cut).
    double BeginSeconds = 0;
    double EndSeconds = 0;
    double FrameSeconds = 0;
    // TXXX frames of the part's own (description, text), after the source's
    // values are dropped: its ReplayGain values.
    std::vector<std::pair<std::string, std::string>> UserTexts;
    // How long the part file plays, where that is not EndSeconds -
    // BeginSeconds: whole frames for a plain part.
    std::optional<double> PlayedSeconds;
};

// The TRCK text of part p, at `position` of `count` parts written: "n/N", or
// the part's own track text ("t" becomes "t/N"); empty for an own track given
// empty (a part before a sheet's first track).
std::string PartTrackText(const PartTable& parts, int p, int position, int count);

class Id3v2PartTag {
public:
    // Reads the source's leading ID3v2 tag, if it has one. Its frames are
    // found from its bytes (an extended header skipped), and each part's tag
    // shares those it copies with the source: `source` must outlive this
    // object. Only the frames that are read for each part (TXXX, COMM, CHAP,
    // CTOC) go through TagLib, at most MaxTagLibBytes of them (Id3v2Layout.h).
    // A tag whose frames cannot be copied as stored (ID3v2.2, unsynchronised
    // as a whole, malformed) is read and rendered by TagLib once instead, up to
    // MaxTagLibBytes. Throws SarvelloError past those limits.
    explicit Id3v2PartTag(const SourceFile& source);
    Id3v2PartTag(const Id3v2PartTag&) = delete;
    Id3v2PartTag& operator=(const Id3v2PartTag&) = delete;

    // The texts of the source's ID3v2 tag: title, artist, album, year (the
    // date as the tag has it), genre, comment, track; empty where it has none.
    const TagFields& SourceTexts() const { return sourceTexts_; }

    // The rendered tag of part p (header, frames, padding); large frames of
    // the source stay where they are, shared by every part.
    ByteChain Render(const PartTable& parts, int p, const PartTagPlace& place) const;

private:
    std::vector<uint8_t> rewritten_;   // the tag as TagLib rendered it, where it is not copied as stored
    std::span<const uint8_t> tag_;     // the source's tag, or rewritten_
    Id3v2Layout layout_;               // its frames; Major 3 or 4
    std::vector<uint8_t> roles_;       // what each frame is to a part's tag
    TagFields sourceTexts_;
};

}  // namespace sarvello
