#pragma once
// Where the frames of an ID3v2 tag lie, read from the bytes alone. TagLib
// holds a tag it reads several times over in memory (UTF-16 texts, copies of
// the data); a tag larger than MaxTagLibBytes is therefore walked here first,
// so that TagLib gets only the frames that must be rewritten and the others,
// cover art above all, are written from the source's own bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/mpeg/SourceFile.h"

namespace sarvello {

// The most of a tag that is handed to TagLib at once; with its copies that
// stays well within the 64 MiB a worker may use beside its source file.
inline constexpr size_t MaxTagLibBytes = size_t{8} << 20;
// TagLib also holds about a kilobyte for each frame, however small: the most
// frames of a tag handed to it. A book's 999 chapters take one frame each.
inline constexpr size_t MaxTagLibFrames = 20000;

struct Id3v2FrameBytes {
    std::string Id;         // three characters (ID3v2.2) or four
    size_t Offset = 0;      // of the frame's header, from the tag's start
    size_t HeaderSize = 0;  // 6 (ID3v2.2) or 10
    size_t BodySize = 0;
    uint8_t StatusFlags = 0;  // the two flag bytes as stored (none in ID3v2.2)
    uint8_t FormatFlags = 0;
    size_t End() const { return Offset + HeaderSize + BodySize; }
    size_t Size() const { return HeaderSize + BodySize; }
};

struct Id3v2Layout {
    int Major = 0;      // 2, 3 or 4
    uint8_t Flags = 0;  // of the tag's header
    std::vector<Id3v2FrameBytes> Frames;

    // The header's unsynchronisation flag: in ID3v2.4 it also tells how the
    // frames are stored (a walked tag of an earlier version never has it).
    bool Unsynchronised() const { return (Flags & 0x80) != 0; }
    // Whether the frame asks to be dropped from a tag that is altered, as
    // TagLib drops it when it renders one (the tag-alter-preservation flag).
    bool DroppedWhenAltered(const Id3v2FrameBytes& f) const {
        return (f.StatusFlags & (Major == 3 ? 0x80 : 0x40)) != 0;
    }
};

// The padding TagLib gives a tag it renders anew; tags assembled here from
// rendered and stored frames get the same.
inline constexpr size_t RenderedTagPadding = 1024;

// The source's leading tag as stored (FileData up to its size); empty
// without one.
std::span<const uint8_t> LeadingTagBytes(const SourceFile& source);

// The frames of the tag at the start of `tag` (its header, frames and
// padding). Nothing when it cannot be walked frame by frame exactly as it
// stands: not an ID3v2.2 to 2.4 tag, unsynchronisation or compression over
// the whole tag (before 2.4), an extended header or a frame that does not end
// inside the tag, a frame id that is not upper-case letters and digits, or an
// ID3v2.4 size that is not synch-safe. Empty frames are passed over.
std::optional<Id3v2Layout> WalkId3v2Tag(std::span<const uint8_t> tag);

// An ID3v2.3 tag unsynchronised as a whole, as the same tag without it: its
// header's flag cleared, every FF 00 after the header read as FF. Nothing for
// any other tag.
std::optional<std::vector<uint8_t>> ResynchronisedTag(std::span<const uint8_t> tag);

// WalkId3v2Tag of a tag larger than TagLib is given whole; throws
// SarvelloError saying that it cannot be walked, "so " + what, when it cannot.
Id3v2Layout WalkLargeTag(std::span<const uint8_t> tag, const std::string& what);

// Throws SarvelloError when `tag`, about to be handed to TagLib, holds more
// than MaxTagLibFrames frames. A tag that cannot be walked is let through.
void CheckTagLibLoad(std::span<const uint8_t> tag);

// A tag of the layout's version that holds the given frames of `tag`, as
// they stand, in order: the header with its flags cleared (but for a 2.4
// tag's unsynchronisation, which also tells how its frames are stored), no
// extended header, then `padding` zero bytes.
std::vector<uint8_t> TagOfFrames(std::span<const uint8_t> tag, const Id3v2Layout& layout,
                                 const std::vector<size_t>& frames, size_t padding = 0);

// Where the frames of a rendered tag end and its padding begins: after the
// last whole frame before a zero byte or the tag's end.
size_t RenderedFramesEnd(std::span<const uint8_t> tag);

// The frames of a rendered tag, without its header and padding.
std::vector<uint8_t> RenderedFrameBytes(std::span<const uint8_t> tag);

// The ten header bytes of an ID3v2 tag of that major version and flags whose
// frames and padding take `size` bytes.
std::vector<uint8_t> Id3v2Header(int major, uint8_t flags, size_t size);

// How a size shows in messages: "240 MiB", "12 KiB".
std::string SizeText(size_t bytes);

}  // namespace sarvello
