/*
 * Parses an ID3v2 header and its frame sequence from raw bytes into a layout of frame offsets and
 * sizes. TagOfFrames uses that layout to rebuild a tag from chosen frames copied byte for byte.
 * VisitFrames is the one walker, used by WalkId3v2Tag to collect frames and by CheckTagLibLoad to
 * count them. ResynchronisedTag turns a wholly unsynchronised 2.3 tag into one the walker accepts.
 * RenderedFramesEnd and RenderedFrameBytes split a TagLib-rendered tag into frames and padding.
 */
#include "formats/Id3v2Layout.h"

#include <algorithm>

#include "core/Error.h"

namespace sarvello {

namespace {

constexpr uint8_t UnsyncFlag = 0x80;
constexpr uint8_t ExtendedHeaderFlag = 0x40;  // compression in ID3v2.2

// Each byte adds 7 bits. A byte with its top bit set is not synch-safe and gives nothing. Example:
// 00 00 02 01 gives 2*128+1 = 257.
std::optional<size_t> SynchSafe(std::span<const uint8_t> b) {
    size_t v = 0;
    for (uint8_t byte : b) {
        if (byte & 0x80) return std::nullopt;
        v = (v << 7) | byte;
    }
    return v;
}

// Each byte adds 8 bits, e.g. 00 00 01 00 gives 256.
size_t BigEndian(std::span<const uint8_t> b) {
    size_t v = 0;
    for (uint8_t byte : b) v = (v << 8) | byte;
    return v;
}

bool IsFrameId(std::span<const uint8_t> id) {
    return std::all_of(id.begin(), id.end(), [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

}  // namespace

namespace {

// Walks the tag (WalkId3v2Tag's rules), handing each frame to `visit`; false
// when it cannot be walked. `layout` gets the version and flags.
template <class Visit>
bool VisitFrames(std::span<const uint8_t> tag, Id3v2Layout& layout, Visit visit) {
    if (tag.size() < 10 || tag[0] != 'I' || tag[1] != 'D' || tag[2] != '3') return false;
    // Byte 4, the revision, is not read. Major and flags are stored before any refusal, so a
    // caller sees them even when false is returned.
    layout.Major = tag[3];
    layout.Flags = tag[5];
    if (layout.Major < 2 || layout.Major > 4) return false;
    const auto declared = SynchSafe(tag.subspan(6, 4));
    if (!declared) return false;
    // Before 2.4, unsynchronisation runs over frame boundaries, and 2.2's
    // compression over the whole tag: neither can be cut into frames as stored.
    if (layout.Major < 4 && (layout.Flags & UnsyncFlag)) return false;
    if (layout.Major == 2 && (layout.Flags & ExtendedHeaderFlag)) return false;
    // Clamped to the bytes at hand: a declared size running past the buffer walks only what is
    // there. The 10 counts the header, which the declared size leaves out.
    const size_t end = std::min(tag.size(), 10 + *declared);
    size_t pos = 10;
    if (layout.Major >= 3 && (layout.Flags & ExtendedHeaderFlag)) {
        if (end < pos + 4) return false;
        // 2.3 counts the size field out, 2.4 in.
        const auto size = layout.Major == 3 ? std::optional<size_t>(BigEndian(tag.subspan(pos, 4)) + 4)
                                            : SynchSafe(tag.subspan(pos, 4));
        if (!size || *size > end - pos) return false;
        pos += *size;
    }
    const size_t idSize = layout.Major == 2 ? 3 : 4;
    const size_t headerSize = layout.Major == 2 ? 6 : 10;
    // A zero byte where a frame id would start begins the padding and ends the walk.
    while (pos < end && tag[pos] != 0) {
        // A few bytes too short for a frame header read as the padding's end.
        if (end - pos < headerSize) break;
        Id3v2FrameBytes f;
        const auto id = tag.subspan(pos, idSize);
        if (!IsFrameId(id)) return false;
        f.Id.assign(id.begin(), id.end());
        f.Offset = pos;
        f.HeaderSize = headerSize;
        if (layout.Major == 2) {
            f.BodySize = BigEndian(tag.subspan(pos + 3, 3));
        } else if (layout.Major == 3) {
            f.BodySize = BigEndian(tag.subspan(pos + 4, 4));
        } else {
            const auto size = SynchSafe(tag.subspan(pos + 4, 4));
            if (!size) return false;
            f.BodySize = *size;
        }
        if (layout.Major >= 3) {
            f.StatusFlags = tag[pos + 8];
            f.FormatFlags = tag[pos + 9];
        }
        // Since at least headerSize bytes remain, this subtraction cannot wrap.
        if (f.BodySize > end - pos - headerSize) return false;
        // An empty frame holds nothing any reader makes use of, and TagLib
        // stops reading a tag at one: it is passed over.
        if (f.BodySize == 0) {
            pos += headerSize;
            continue;
        }
        // Some writers put plain sizes into 2.4 tags, which readers then take
        // by where the next frame starts: such a tag is not walked here.
        if (layout.Major == 4 && f.BodySize > 127 && f.End() + 4 <= end && tag[f.End()] != 0 &&
            !IsFrameId(tag.subspan(f.End(), 4))) {
            return false;
        }
        // pos is moved on before visit, because f is moved into it.
        pos = f.End();
        visit(std::move(f));
    }
    return true;
}

}  // namespace

std::optional<Id3v2Layout> WalkId3v2Tag(std::span<const uint8_t> tag) {
    Id3v2Layout layout;
    if (!VisitFrames(tag, layout, [&layout](Id3v2FrameBytes f) { layout.Frames.push_back(std::move(f)); })) {
        return std::nullopt;
    }
    return layout;
}

std::optional<std::vector<uint8_t>> ResynchronisedTag(std::span<const uint8_t> tag) {
    if (tag.size() < 10 || tag[0] != 'I' || tag[1] != 'D' || tag[2] != '3' || tag[3] != 3 || !(tag[5] & UnsyncFlag)) {
        return std::nullopt;
    }
    const auto declared = SynchSafe(tag.subspan(6, 4));
    if (!declared) return std::nullopt;
    // The body is clamped to the bytes present, as in VisitFrames.
    const std::span<const uint8_t> body = tag.subspan(10, std::min(tag.size() - 10, *declared));
    std::vector<uint8_t> decoded;
    decoded.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        decoded.push_back(body[i]);
        // Only a zero straight after FF is dropped: FF 00 E0 becomes FF E0, and FF 00 00 becomes
        // FF 00.
        if (body[i] == 0xFF && i + 1 < body.size() && body[i + 1] == 0) ++i;
    }
    // The new header keeps the other flags and states the decoded, shorter size.
    std::vector<uint8_t> out = Id3v2Header(3, static_cast<uint8_t>(tag[5] & ~UnsyncFlag), decoded.size());
    out.insert(out.end(), decoded.begin(), decoded.end());
    return out;
}

Id3v2Layout WalkLargeTag(std::span<const uint8_t> tag, const std::string& what) {
    auto layout = WalkId3v2Tag(tag);
    if (!layout) {
        throw SarvelloError("The file's ID3v2 tag takes " + SizeText(tag.size()) +
                            " and its frames cannot be told apart as it is stored, so " + what + " (a tag of up to " +
                            SizeText(MaxTagLibBytes) + " is read whole).");
    }
    return std::move(*layout);
}

void CheckTagLibLoad(std::span<const uint8_t> tag) {
    Id3v2Layout layout;
    size_t frames = 0;
    // A tag that cannot be walked is TagLib's to read as far as it can.
    if (!VisitFrames(tag, layout, [&frames](const Id3v2FrameBytes&) { ++frames; })) return;
    if (frames > MaxTagLibFrames) {
        throw SarvelloError("The file's ID3v2 tag holds " + std::to_string(frames) + " frames; at most " +
                            std::to_string(MaxTagLibFrames) + " are read.");
    }
}

std::vector<uint8_t> Id3v2Header(int major, uint8_t flags, size_t size) {
    // The size is split into four 7-bit groups, highest first: 257 gives 00 00 02 01. Byte 4, the
    // revision, is 0.
    return {'I',
            'D',
            '3',
            static_cast<uint8_t>(major),
            0,
            flags,
            static_cast<uint8_t>((size >> 21) & 0x7F),
            static_cast<uint8_t>((size >> 14) & 0x7F),
            static_cast<uint8_t>((size >> 7) & 0x7F),
            static_cast<uint8_t>(size & 0x7F)};
}

std::vector<uint8_t> TagOfFrames(std::span<const uint8_t> tag, const Id3v2Layout& layout,
                                 const std::vector<size_t>& frames, size_t padding) {
    // The size covers frames and padding but not the 10-byte header. Indexes in frames refer to
    // layout.Frames, and tag must be the bytes that layout was walked from.
    size_t size = padding;
    for (size_t k : frames) size += layout.Frames[k].Size();
    // A 2.4 tag's own unsynchronisation flag also tells how its frames are stored.
    const uint8_t flags = layout.Major == 4 && layout.Unsynchronised() ? UnsyncFlag : 0;
    std::vector<uint8_t> out = Id3v2Header(layout.Major, flags, size);
    out.reserve(10 + size);
    for (size_t k : frames) {
        const Id3v2FrameBytes& f = layout.Frames[k];
        out.insert(out.end(), tag.begin() + static_cast<std::ptrdiff_t>(f.Offset),
                   tag.begin() + static_cast<std::ptrdiff_t>(f.End()));
    }
    out.resize(out.size() + padding, 0);
    return out;
}

size_t RenderedFramesEnd(std::span<const uint8_t> tag) {
    // A buffer too short for a header has no frames, so all of it counts as frames.
    if (tag.size() < 10) return tag.size();
    const bool v24 = tag[3] == 4;
    size_t pos = 10;
    // Frame headers are taken as ten bytes. Sizes are synch-safe for 2.4 and plain otherwise. The
    // walk stops at a zero byte, a header that does not fit, or a body running past the end.
    while (pos + 10 <= tag.size() && tag[pos] != 0) {
        const auto body = v24 ? SynchSafe(tag.subspan(pos + 4, 4)) : std::optional<size_t>(BigEndian(tag.subspan(pos + 4, 4)));
        if (!body || *body > tag.size() - pos - 10) break;
        pos += 10 + *body;
    }
    return pos;
}

std::vector<uint8_t> RenderedFrameBytes(std::span<const uint8_t> tag) {
    const size_t end = RenderedFramesEnd(tag);
    // An end at or before byte 10 means no whole frame, so the result is empty.
    return end <= 10 ? std::vector<uint8_t>{} : std::vector<uint8_t>(tag.begin() + 10, tag.begin() + static_cast<std::ptrdiff_t>(end));
}

std::span<const uint8_t> LeadingTagBytes(const SourceFile& source) {
    // A recorded tag size larger than the file data is cut to the data.
    if (!source.HasId3v2 || source.Id3v2Size <= 0) return {};
    return {source.FileData.data(), std::min(static_cast<size_t>(source.Id3v2Size), source.FileData.size())};
}

std::string SizeText(size_t bytes) {
    // Rounds to the nearest unit: 1.5 MiB gives 2 MiB, 1536 bytes gives 2 KiB, and 100 bytes gives
    // 0 KiB.
    if (bytes >= (size_t{1} << 20)) return std::to_string((bytes + (size_t{1} << 19)) >> 20) + " MiB";
    return std::to_string((bytes + 512) >> 10) + " KiB";
}

}  // namespace sarvello
