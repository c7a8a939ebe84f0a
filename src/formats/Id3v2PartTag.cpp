#include "formats/Id3v2PartTag.h"

#include <taglib/chapterframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "core/Error.h"
#include "core/tags/PartTagTexts.h"
#include "core/text/Utf8.h"
#include "formats/Id3v2Layout.h"
#include "formats/TagLibUse.h"

namespace sarvello {

namespace {

TagLib::String Utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

// The text fields a part's tag fills, by their TagLib property names.
struct TextProperty {
    const char* Key;
    TagField Field;
    std::string TagFields::*Text;
};
constexpr TextProperty TextProperties[] = {
    {"TITLE", TitleField, &TagFields::Title},    {"ARTIST", ArtistField, &TagFields::Artist},
    {"ALBUM", AlbumField, &TagFields::Album},    {"DATE", YearField, &TagFields::Year},
    {"GENRE", GenreField, &TagFields::Genre},    {"COMMENT", CommentField, &TagFields::Comment},
};

std::string PropertyText(const TagLib::PropertyMap& props, const char* key) {
    const auto it = props.find(key);
    if (it == props.end() || it->second.isEmpty()) return {};
    return it->second.front().to8Bit(true);
}

// Replaces the property, or removes it for an empty text.
void SetProperty(TagLib::PropertyMap& props, const char* key, const std::string& text) {
    if (text.empty()) {
        props.erase(key);
    } else {
        props.replace(key, TagLib::StringList(Utf8(text)));
    }
}

// Drops the frames whose values describe the whole source.
void DropSourceValues(TagLib::ID3v2::Tag& tag) {
    for (const char* id : {"RVA2", "RVAD", "UFID", "MCDI", "SEEK", "ASPI"}) tag.removeFrames(id);
    const TagLib::ID3v2::FrameList texts = tag.frameList("TXXX");
    for (TagLib::ID3v2::Frame* frame : texts) {
        const auto* user = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame);
        if (user != nullptr && user->description().upper().startsWith("REPLAYGAIN_")) tag.removeFrame(frame, true);
    }
}

// Keeps the chapters that lie inside the part, with their times shifted to it,
// and the tables of contents that still list something.
void KeepChaptersOfPart(TagLib::ID3v2::Tag& tag, const PartTagPlace& place) {
    const double tolerance = place.FrameSeconds * 1000.0;
    const double begin = place.BeginSeconds * 1000.0;
    const double length = std::max(0.0, (place.EndSeconds - place.BeginSeconds) * 1000.0);
    auto shifted = [&](unsigned int ms) {
        return static_cast<unsigned int>(std::lround(std::clamp(static_cast<double>(ms) - begin, 0.0, length)));
    };
    std::set<TagLib::ByteVector> kept;
    for (TagLib::ID3v2::Frame* frame : tag.frameList("CHAP")) {
        auto* chapter = dynamic_cast<TagLib::ID3v2::ChapterFrame*>(frame);
        if (chapter == nullptr) continue;
        const double start = chapter->startTime();
        const double end = chapter->endTime();
        if (start + tolerance < begin || end > begin + length + tolerance || end < start) {
            LeaveOutOfRender(frame);
            continue;
        }
        chapter->setStartTime(shifted(chapter->startTime()));
        chapter->setEndTime(shifted(chapter->endTime()));
        // The source's byte offsets mean nothing in the part.
        chapter->setStartOffset(0xFFFFFFFFu);
        chapter->setEndOffset(0xFFFFFFFFu);
        kept.insert(chapter->elementID());
    }
    // A table lists chapters and other tables (not itself); one that lists
    // nothing left goes, which may empty the tables that list it. Each table
    // counts what it still lists, and a table that goes takes one from the
    // count of each table listing its id, once no other table has that id.
    std::vector<TagLib::ID3v2::TableOfContentsFrame*> tables;
    for (TagLib::ID3v2::Frame* frame : tag.frameList("CTOC")) {
        if (auto* toc = dynamic_cast<TagLib::ID3v2::TableOfContentsFrame*>(frame)) tables.push_back(toc);
    }
    std::map<TagLib::ByteVector, size_t> tablesOfId;
    for (const auto* toc : tables) ++tablesOfId[toc->elementID()];
    std::map<TagLib::ByteVector, std::vector<size_t>> listedBy;
    std::vector<size_t> listing(tables.size(), 0);
    std::vector<size_t> empty;
    for (size_t t = 0; t < tables.size(); ++t) {
        const TagLib::ByteVector own = tables[t]->elementID();
        for (const TagLib::ByteVector& child : tables[t]->childElements()) {
            if (child == own || child.isEmpty()) continue;
            if (tablesOfId.count(child) > 0) listedBy[child].push_back(t);
            if (kept.count(child) > 0 || tablesOfId.count(child) > 0) ++listing[t];
        }
        if (listing[t] == 0) empty.push_back(t);
    }
    std::vector<bool> gone(tables.size(), false);
    while (!empty.empty()) {
        const size_t t = empty.back();
        empty.pop_back();
        gone[t] = true;
        LeaveOutOfRender(tables[t]);
        const TagLib::ByteVector id = tables[t]->elementID();
        if (--tablesOfId[id] > 0) continue;
        tablesOfId.erase(id);
        for (size_t parent : listedBy[id]) {
            if (!gone[parent] && --listing[parent] == 0) empty.push_back(parent);
        }
    }
    for (size_t t = 0; t < tables.size(); ++t) {
        if (gone[t]) continue;
        TagLib::ID3v2::TableOfContentsFrame* toc = tables[t];
        TagLib::ByteVectorList children;
        for (const TagLib::ByteVector& child : toc->childElements()) {
            // TagLib's setChildElements reads before an empty id (1.13): a
            // table lists none, though a chapter of that id stays.
            if (child.isEmpty()) continue;
            if (kept.count(child) > 0 || (tablesOfId.count(child) > 0 && child != toc->elementID())) children.append(child);
        }
        if (children.size() != toc->childElements().size()) toc->setChildElements(children);
    }
}

// `text` (UTF-8) as UTF-16 with a byte order mark and its terminator, as
// TagLib writes the texts of ID3v2.3 frames; nothing for text that is not UTF-8.
std::optional<std::vector<uint8_t>> Utf16Text(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<uint8_t> out{0xFF, 0xFE};
    const auto unit = [&out](char32_t u) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = NextUtf8(text, i);
        if (!c) return std::nullopt;
        if (*c >= 0x10000) {
            unit(0xD800 + ((*c - 0x10000) >> 10));
            unit(0xDC00 + ((*c - 0x10000) & 0x3FF));
        } else {
            unit(*c);
        }
    }
    unit(0);
    return out;
}

// A frame that the parts of a large tag share as the source holds it, under
// an ID3v2.3 frame header; `Lead` stands for the first `LeadBytes` of its
// body where these must be written anew (a picture's description in UTF-8,
// which ID3v2.3 does not have).
struct SharedFrameBytes {
    std::vector<uint8_t> Lead;
    size_t LeadBytes = 0;
};

// Whether the parts of a large tag share the frame: cover art and other
// binary frames, which no part's tag changes and whose bytes read the same in
// ID3v2.3, the version parts are written in. Frames that must be read and
// rewritten, text above all, go through TagLib instead.
std::optional<SharedFrameBytes> SharedFrameOf(const Id3v2Layout& layout, const Id3v2FrameBytes& f,
                                              std::span<const uint8_t> tag) {
    if (layout.Major < 3 || f.FormatFlags != 0) return std::nullopt;
    if (f.Id != "APIC" && f.Id != "GEOB" && f.Id != "PRIV") return std::nullopt;
    // Frames that ask to be dropped from an altered tag, as TagLib drops them.
    if (layout.DroppedWhenAltered(f)) return std::nullopt;
    if (layout.Major == 3 || f.Id == "PRIV") return SharedFrameBytes{};
    // Stored unsynchronised under the tag's flag: read and rewritten.
    if (layout.Unsynchronised()) return std::nullopt;
    const std::span<const uint8_t> body = tag.subspan(f.Offset + f.HeaderSize, f.BodySize);
    if (body[0] != 3) return SharedFrameBytes{};
    if (f.Id != "APIC") return std::nullopt;
    // A picture: encoding, MIME type, picture type, description, data. The
    // description in UTF-8 is written in UTF-16 instead, as TagLib does.
    const auto zeroFrom = [&](size_t from) {
        return static_cast<size_t>(std::find(body.begin() + static_cast<std::ptrdiff_t>(from), body.end(), uint8_t{0}) -
                                   body.begin());
    };
    const size_t mimeEnd = zeroFrom(1);
    if (mimeEnd + 2 >= body.size()) return std::nullopt;
    const size_t description = mimeEnd + 2;
    const size_t descriptionEnd = zeroFrom(description);
    if (descriptionEnd == body.size()) return std::nullopt;
    const auto utf16 = Utf16Text(body.subspan(description, descriptionEnd - description));
    if (!utf16) return std::nullopt;
    SharedFrameBytes shared;
    shared.Lead.push_back(1);
    shared.Lead.insert(shared.Lead.end(), body.begin() + 1, body.begin() + static_cast<std::ptrdiff_t>(description));
    shared.Lead.insert(shared.Lead.end(), utf16->begin(), utf16->end());
    shared.LeadBytes = descriptionEnd + 1;
    return shared;
}

// The ID3v2.3 header of a shared frame whose body takes `size` bytes.
std::vector<uint8_t> SharedFrameHeader(const Id3v2Layout& layout, const Id3v2FrameBytes& f, size_t size) {
    // ID3v2.4 keeps the status flags a bit lower.
    const auto status = static_cast<uint8_t>(layout.Major == 4 ? (f.StatusFlags << 1) & 0xE0 : f.StatusFlags);
    return {static_cast<uint8_t>(f.Id[0]), static_cast<uint8_t>(f.Id[1]), static_cast<uint8_t>(f.Id[2]),
            static_cast<uint8_t>(f.Id[3]), static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
            static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size), status, 0};
}

}  // namespace

Id3v2PartTag::Id3v2PartTag(const SourceFile& source) {
    const std::span<const uint8_t> tag = LeadingTagBytes(source);
    if (tag.empty()) return;
    if (tag.size() <= MaxTagLibBytes) {
        sourceTag_.assign(tag.begin(), tag.end());
    } else {
        const Id3v2Layout layout = WalkLargeTag(tag, "it is not read");
        std::vector<size_t> rewritten;
        size_t rewrittenSize = 10;
        const Id3v2FrameBytes* largest = nullptr;
        for (size_t k = 0; k < layout.Frames.size(); ++k) {
            const Id3v2FrameBytes& f = layout.Frames[k];
            if (auto shared = SharedFrameOf(layout, f, tag)) {
                const auto rest = tag.subspan(f.Offset + f.HeaderSize + shared->LeadBytes, f.BodySize - shared->LeadBytes);
                std::vector<uint8_t> head = SharedFrameHeader(layout, f, shared->Lead.size() + rest.size());
                head.insert(head.end(), shared->Lead.begin(), shared->Lead.end());
                shared_.push_back({std::move(head), rest});
                continue;
            }
            rewritten.push_back(k);
            rewrittenSize += f.Size();
            if (largest == nullptr || f.Size() > largest->Size()) largest = &f;
        }
        if (rewrittenSize > MaxTagLibBytes) {
            throw SarvelloError("The file's ID3v2 tag takes " + SizeText(tag.size()) + ", of which " +
                                SizeText(rewrittenSize) + " would be rewritten for each part (the largest frame: " +
                                largest->Id + ", " + SizeText(largest->Size()) + "); at most " +
                                SizeText(MaxTagLibBytes) + " are. Cover art and other binary frames of any size are "
                                "copied as they are.");
        }
        sourceTag_ = TagOfFrames(tag, layout, rewritten);
    }
    const std::lock_guard lock(TagLibUse());
    TagOfBytes parsed(sourceTag_);
    const TagLib::PropertyMap props = parsed.ReadOrEmpty().properties();
    for (const TextProperty& p : TextProperties) sourceTexts_.*p.Text = PropertyText(props, p.Key);
    sourceTexts_.Track = PropertyText(props, "TRACKNUMBER");
}

ByteChain Id3v2PartTag::Render(const PartTable& parts, int p, const PartTagPlace& place) const {
    const std::lock_guard lock(TagLibUse());
    TagOfBytes source(sourceTag_);
    TagLib::ID3v2::Tag& tag = source.ReadOrEmpty();
    DropSourceValues(tag);
    for (const auto& [description, text] : place.UserTexts) {
        auto* user = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::Latin1);
        user->setDescription(Utf8(description));
        user->setText(Utf8(text));
        tag.addFrame(user);
    }
    KeepChaptersOfPart(tag, place);
    if (!tag.frameList("TLEN").isEmpty()) {
        const auto ms = std::lround(std::max(0.0, place.EndSeconds - place.BeginSeconds) * 1000.0);
        tag.removeFrames("TLEN");
        auto* length = new TagLib::ID3v2::TextIdentificationFrame("TLEN", TagLib::String::Latin1);
        length->setText(TagLib::String::number(static_cast<int>(ms)));
        tag.addFrame(length);
    }

    const TagFields texts = PartTagTexts(parts, p);
    const TagFieldSet own = OwnPartTexts(parts, p);
    TagLib::PropertyMap props = tag.properties();
    for (const TextProperty& field : TextProperties) {
        // The source's frame stays unless the part has its own text.
        if ((own & field.Field) == 0 && !(sourceTexts_.*field.Text).empty()) continue;
        SetProperty(props, field.Key, texts.*field.Text);
    }
    std::string track = std::to_string(place.Position) + "/" + std::to_string(place.Count);
    if ((own & TrackField) != 0) {
        track = texts.Track;
        if (!track.empty() && track.find('/') == std::string::npos) track += "/" + std::to_string(place.Count);
    }
    SetProperty(props, "TRACKNUMBER", track);
    tag.setProperties(props);
    const TagLib::ByteVector bytes = tag.render(TagLib::ID3v2::v3);
    std::vector<uint8_t> rendered(bytes.begin(), bytes.end());
    if (shared_.empty()) return ByteChain(std::move(rendered));

    // The rendered frames, then the shared ones, then padding as TagLib's.
    std::vector<uint8_t> frames = RenderedFrameBytes(rendered);
    size_t size = frames.size() + RenderedTagPadding;
    for (const SharedFrame& f : shared_) size += f.Header.size() + f.Body.size();
    ByteChain chain(Id3v2Header(3, 0, size));
    chain.Append(std::move(frames));
    for (const SharedFrame& f : shared_) {
        chain.Append(f.Header);
        chain.AppendShared(f.Body);
    }
    chain.Append(std::vector<uint8_t>(RenderedTagPadding, 0));
    return chain;
}

}  // namespace sarvello
