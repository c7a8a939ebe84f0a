#include "formats/Id3v2PartTag.h"

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tpropertymap.h>

#include <algorithm>

#include "core/PartTagTexts.h"

namespace sarvello {

namespace {

TagLib::String Utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

// Replaces the property, or removes it for an empty text.
void SetProperty(TagLib::PropertyMap& props, const char* key, const std::string& text) {
    if (text.empty()) {
        props.erase(key);
    } else {
        props.replace(key, TagLib::StringList(Utf8(text)));
    }
}

std::vector<uint8_t> Fill(TagLib::ID3v2::Tag& tag, const TagFields& f) {
    TagLib::PropertyMap props = tag.properties();
    SetProperty(props, "TITLE", f.Title);
    SetProperty(props, "ARTIST", f.Artist);
    SetProperty(props, "ALBUM", f.Album);
    SetProperty(props, "DATE", f.Year);
    SetProperty(props, "GENRE", f.Genre);
    SetProperty(props, "COMMENT", f.Comment);
    SetProperty(props, "TRACKNUMBER", f.Track);
    tag.setProperties(props);
    const TagLib::ByteVector bytes = tag.render(TagLib::ID3v2::v3);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

Id3v2PartTag::Id3v2PartTag(const SourceFile& source) {
    if (!source.HasId3v2 || source.Id3v2Size <= 0) return;
    const size_t size = std::min<size_t>(static_cast<size_t>(source.Id3v2Size), source.FileData.size());
    sourceTag_.assign(reinterpret_cast<const char*>(source.FileData.data()), size);
}

std::vector<uint8_t> Id3v2PartTag::Render(const PartTable& parts, int p) const {
    const TagFields fields = PartTagTexts(parts, p);
    if (sourceTag_.empty()) {
        TagLib::ID3v2::Tag tag;
        return Fill(tag, fields);
    }
    // TagLib reads a tag only out of a file: the source's tag bytes serve as one.
    TagLib::ByteVector data(sourceTag_.data(), static_cast<unsigned int>(sourceTag_.size()));
    TagLib::ByteVectorStream stream(data);
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    return Fill(*tag, fields);
}

}  // namespace sarvello
