#pragma once
// ID3v2.3 tags for part files (through TagLib). A part's tag starts from the
// source's ID3v2 frames, cover art and all, and takes title, artist, album,
// year, genre, comment and track ("n/N") from the part's tag texts
// (core/PartTagTexts.h); an empty text removes that frame. The tag goes in
// front of the part's frames, which stay byte for byte the source's.

#include <cstdint>
#include <string>
#include <vector>

#include "core/PartTable.h"
#include "core/SourceFile.h"

namespace sarvello {

class Id3v2PartTag {
public:
    // Keeps a copy of the source's leading ID3v2 tag, if it has one.
    explicit Id3v2PartTag(const SourceFile& source);

    // The rendered tag of part p (header, frames, padding), from the part table's texts.
    std::vector<uint8_t> Render(const PartTable& parts, int p) const;

private:
    std::string sourceTag_;  // the source's tag bytes; empty without one
};

}  // namespace sarvello
