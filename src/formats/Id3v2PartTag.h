#pragma once
// ID3v2.3 tags for part files (through TagLib). A part's tag starts from the
// source's ID3v2 frames, cover art, lyrics and all. Its title, artist, album,
// year, genre and comment are the part's own texts where it has them
// (core/tags/PartTagTexts.h), an own text given empty removing the frame; the
// others stay the source's frames (a full date and a comment's language
// included), or come from the part's record where the source's tag lacks the
// frame. A part is a recording of its own: TRCK is its place among the parts
// written ("n/N"; a sheet's own numbering when a sheet gave it), TLEN its own
// length, a chapter that lies inside it is kept with its times shifted to the
// part (the others are dropped, and tables of contents list what is kept),
// and the values that describe the whole source (ReplayGain texts, RVA2,
// RVAD, UFID, MCDI, SEEK, ASPI) are dropped. The tag goes in front of the
// part's frames, which stay byte for byte the source's. Memory and time stay
// bounded for any tag: see the constructor.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/files/ByteChain.h"
#include "core/tags/Id3v1.h"
#include "core/parts/PartTable.h"
#include "core/mpeg/SourceFile.h"

namespace sarvello {

// Where a part stands in the split that writes it.
struct PartTagPlace {
    int Position = 0;  // 1..Count among the parts the split writes
    int Count = 0;
    // The part's span on the source's audio timeline, and one frame's length
    // (the tolerance for a chapter that starts or ends at a cut).
    double BeginSeconds = 0;
    double EndSeconds = 0;
    double FrameSeconds = 0;
    // TXXX frames of the part's own (description, text), after the source's
    // values are dropped: its ReplayGain values.
    std::vector<std::pair<std::string, std::string>> UserTexts;
};

class Id3v2PartTag {
public:
    // Reads the source's leading ID3v2 tag, if it has one. A tag of up to
    // MaxTagLibBytes (Id3v2Layout.h) is kept whole. Of a larger one only the
    // frames each part's tag rewrites are kept; its cover art and other
    // binary frames (APIC, GEOB, PRIV; a picture's UTF-8 description written
    // anew in UTF-16) are written from the source's bytes,
    // after the rewritten frames, so `source` must outlive this object.
    // Throws SarvelloError when the frames to rewrite take more than
    // MaxTagLibBytes, or a larger tag cannot be walked frame by frame.
    explicit Id3v2PartTag(const SourceFile& source);

    // The texts of the source's ID3v2 tag: title, artist, album, year (the
    // date as the tag has it), genre, comment, track; empty where it has none.
    const TagFields& SourceTexts() const { return sourceTexts_; }

    // The rendered tag of part p (header, frames, padding); the frames of a
    // large tag's source stay where they are, shared by every part.
    ByteChain Render(const PartTable& parts, int p, const PartTagPlace& place) const;

private:
    // A frame written as the source holds it: its ID3v2.3 frame header (and
    // the start of its body where that is written anew), then the rest of
    // its body from the source's bytes.
    struct SharedFrame {
        std::vector<uint8_t> Header;
        std::span<const uint8_t> Body;
    };
    std::vector<uint8_t> sourceTag_;  // the tag TagLib reads: the whole tag or its rewritten frames; empty without one
    std::vector<SharedFrame> shared_;
    TagFields sourceTexts_;
};

}  // namespace sarvello
