#pragma once
// ID3v2 tags built byte by byte, as taggers write them, for the tests that
// read, rewrite or copy tags.

#include <cstdint>
#include <string>
#include <vector>

#include "support/OpenedStream.h"

namespace sarvello::test {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& out, const std::string& text, bool terminated = false) {
    out.insert(out.end(), text.begin(), text.end());
    if (terminated) out.push_back(0);
}

inline void Append32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void AppendSynchSafe(Bytes& out, uint32_t v) {
    for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<uint8_t>((v >> shift) & 0x7F));
}

// A frame: id, size (synch-safe in ID3v2.4), the two flag bytes, body.
inline Bytes Frame(const std::string& id, const Bytes& body, int major = 3, uint8_t status = 0, uint8_t format = 0) {
    Bytes f;
    Append(f, id);
    if (major == 4) {
        AppendSynchSafe(f, static_cast<uint32_t>(body.size()));
    } else {
        Append32(f, static_cast<uint32_t>(body.size()));
    }
    f.push_back(status);
    f.push_back(format);
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

inline Bytes Text(const std::string& id, const std::string& latin1, int major = 3) {
    Bytes body{0};
    Append(body, latin1);
    return Frame(id, body, major);
}

inline Bytes Chap(const std::string& id, uint32_t start, uint32_t end, const std::string& title = {},
                  const std::string& artist = {}) {
    Bytes body;
    Append(body, id, true);
    for (uint32_t v : {start, end, 0xFFFFFFFFu, 0xFFFFFFFFu}) Append32(body, v);
    if (!title.empty()) {
        const Bytes t = Text("TIT2", title);
        body.insert(body.end(), t.begin(), t.end());
    }
    if (!artist.empty()) {
        const Bytes a = Text("TPE1", artist);
        body.insert(body.end(), a.begin(), a.end());
    }
    return Frame("CHAP", body);
}

inline Bytes Ctoc(const std::string& id, bool topLevel, const std::vector<std::string>& children) {
    Bytes body;
    Append(body, id, true);
    body.push_back(static_cast<uint8_t>(0x01 | (topLevel ? 0x02 : 0)));  // ordered
    body.push_back(static_cast<uint8_t>(children.size()));
    for (const std::string& c : children) Append(body, c, true);
    return Frame("CTOC", body);
}

// A picture frame of `size` bytes of image data (not an image: no reader here decodes it).
inline Bytes Picture(size_t size, int major = 3) {
    Bytes body{0};
    Append(body, "image/jpeg", true);
    body.push_back(3);  // front cover
    body.push_back(0);  // no description
    body.resize(body.size() + size);
    for (size_t i = 0; i < size; ++i) body[body.size() - size + i] = static_cast<uint8_t>(i * 7 + 1);
    return Frame("APIC", body, major);
}

// A tag of the frames: header (version `major`, `flags`), frames, `padding` zero bytes.
inline Bytes TagOf(const std::vector<Bytes>& frames, int major = 3, uint8_t flags = 0, size_t padding = 0) {
    Bytes body;
    for (const Bytes& f : frames) body.insert(body.end(), f.begin(), f.end());
    body.resize(body.size() + padding, 0);
    Bytes tag{'I', 'D', '3', static_cast<uint8_t>(major), 0, flags};
    AppendSynchSafe(tag, static_cast<uint32_t>(body.size()));
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

// A few bytes standing for audio behind a tag, and an ID3v1 tag.
inline const Bytes TaggedAudio{0xFF, 0xFB, 0x90, 0x64, 1, 2, 3, 4, 'T', 'A', 'G', 0, 0x80};

// `tag` and TaggedAudio as a loaded file, with the frame timing of a 44.1 kHz
// MPEG-1 stream of `frames` frames (about 26 ms each) and one part.
inline OpenedStream SourceWithTag(const Bytes& tag, uint32_t frames = 2000) {
    OpenedStream s = OpenedStreamOf({.Path = "/music/show.mp3", .Frames = frames});
    s.source.FileData = tag;
    s.source.FileData.insert(s.source.FileData.end(), TaggedAudio.begin(), TaggedAudio.end());
    s.source.FileSize = static_cast<uint32_t>(s.source.FileData.size());
    s.source.HasId3v2 = !tag.empty();
    s.source.Id3v2Size = static_cast<int32_t>(tag.size());
    return s;
}

}  // namespace sarvello::test
