#include "formats/Id3v2PartTag.h"

#include <taglib/chapterframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>

#include "core/PartTagTexts.h"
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

// The source's tag, read out of its bytes (TagLib reads tags only out of a
// file: the bytes serve as one). Holds what the tag points into.
class SourceTag {
public:
    explicit SourceTag(const std::string& bytes)
        : data_(bytes.data(), static_cast<unsigned int>(bytes.size())), stream_(data_) {
        if (!bytes.empty()) file_ = std::make_unique<TagLib::MPEG::File>(&stream_, TagLib::ID3v2::FrameFactory::instance(), false);
    }
    // The source's tag, or a new empty one when it has none.
    TagLib::ID3v2::Tag& Tag() { return file_ ? *file_->ID3v2Tag(true) : empty_; }

private:
    TagLib::ByteVector data_;
    TagLib::ByteVectorStream stream_;
    std::unique_ptr<TagLib::MPEG::File> file_;
    TagLib::ID3v2::Tag empty_;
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
    const TagLib::ID3v2::FrameList chapters = tag.frameList("CHAP");
    for (TagLib::ID3v2::Frame* frame : chapters) {
        auto* chapter = dynamic_cast<TagLib::ID3v2::ChapterFrame*>(frame);
        if (chapter == nullptr) continue;
        const double start = chapter->startTime();
        const double end = chapter->endTime();
        if (start + tolerance < begin || end > begin + length + tolerance || end < start) {
            tag.removeFrame(frame, true);
            continue;
        }
        chapter->setStartTime(shifted(chapter->startTime()));
        chapter->setEndTime(shifted(chapter->endTime()));
        // The source's byte offsets mean nothing in the part.
        chapter->setStartOffset(0xFFFFFFFFu);
        chapter->setEndOffset(0xFFFFFFFFu);
        kept.insert(chapter->elementID());
    }
    // A table lists chapters and other tables; one left empty goes, which may
    // empty the table above it.
    for (bool removed = true; removed;) {
        removed = false;
        const TagLib::ID3v2::FrameList tables = tag.frameList("CTOC");
        std::set<TagLib::ByteVector> tableIds;
        for (TagLib::ID3v2::Frame* frame : tables) {
            if (auto* toc = dynamic_cast<TagLib::ID3v2::TableOfContentsFrame*>(frame)) tableIds.insert(toc->elementID());
        }
        for (TagLib::ID3v2::Frame* frame : tables) {
            auto* toc = dynamic_cast<TagLib::ID3v2::TableOfContentsFrame*>(frame);
            if (toc == nullptr) continue;
            TagLib::ByteVectorList children;
            for (const TagLib::ByteVector& child : toc->childElements()) {
                if (kept.count(child) > 0 || (tableIds.count(child) > 0 && child != toc->elementID())) children.append(child);
            }
            if (children.isEmpty()) {
                tag.removeFrame(frame, true);
                removed = true;
                break;
            }
            if (children.size() != toc->childElements().size()) toc->setChildElements(children);
        }
    }
}

}  // namespace

Id3v2PartTag::Id3v2PartTag(const SourceFile& source) {
    if (!source.HasId3v2 || source.Id3v2Size <= 0) return;
    const size_t size = std::min<size_t>(static_cast<size_t>(source.Id3v2Size), source.FileData.size());
    sourceTag_.assign(reinterpret_cast<const char*>(source.FileData.data()), size);
    const std::lock_guard lock(TagLibUse());
    SourceTag parsed(sourceTag_);
    const TagLib::PropertyMap props = parsed.Tag().properties();
    for (const TextProperty& p : TextProperties) sourceTexts_.*p.Text = PropertyText(props, p.Key);
    sourceTexts_.Track = PropertyText(props, "TRACKNUMBER");
}

std::vector<uint8_t> Id3v2PartTag::Render(const PartTable& parts, int p, const PartTagPlace& place) const {
    const std::lock_guard lock(TagLibUse());
    SourceTag source(sourceTag_);
    TagLib::ID3v2::Tag& tag = source.Tag();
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
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace sarvello
