#include "formats/Id3v2PartTag.h"

#include <taglib/chapterframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "core/Error.h"
#include "core/tags/PartTagTexts.h"
#include "formats/TagLibUse.h"

namespace sarvello {

namespace {

TagLib::String Utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

// What a frame of the source's tag is to a part's tag.
enum Role : uint8_t {
    Copied,     // copied as stored
    Dropped,    // describes the whole source, or asks to be dropped from an altered tag
    Inspected,  // read for each part: TXXX, COMM, CHAP, CTOC
    TitleText,  // the frames of one of the part's texts
    ArtistText,
    AlbumText,
    YearText,
    GenreText,
    TrackText,
    LengthText,
};

// The texts a part's tag fills, with the frames that stand for them.
struct TextRole {
    Role Kind;
    TagField Field;
    std::string TagFields::*Text;
    const char* Key;  // TagLib's property name, to read the source's text
};
constexpr TextRole TextRoles[] = {
    {TitleText, TitleField, &TagFields::Title, "TITLE"},    {ArtistText, ArtistField, &TagFields::Artist, "ARTIST"},
    {AlbumText, AlbumField, &TagFields::Album, "ALBUM"},    {YearText, YearField, &TagFields::Year, "DATE"},
    {GenreText, GenreField, &TagFields::Genre, "GENRE"},
};

Role RoleOf(const Id3v2Layout& layout, const Id3v2FrameBytes& f) {
    if (layout.DroppedWhenAltered(f)) return Dropped;
    static const std::map<std::string_view, Role> roles{
        {"TIT2", TitleText}, {"TPE1", ArtistText}, {"TALB", AlbumText},  {"TCON", GenreText},
        {"TDRC", YearText},  {"TYER", YearText},   {"TDAT", YearText},   {"TIME", YearText},
        {"TRCK", TrackText}, {"TLEN", LengthText}, {"TXXX", Inspected},  {"COMM", Inspected},
        {"CHAP", Inspected}, {"CTOC", Inspected},  {"RVA2", Dropped},    {"RVAD", Dropped},
        {"UFID", Dropped},   {"MCDI", Dropped},    {"SEEK", Dropped},    {"ASPI", Dropped},
    };
    const auto it = roles.find(f.Id);
    return it == roles.end() ? Copied : it->second;
}

// Descriptions of TXXX and COMM frames whose values describe the whole source:
// its loudness and the encoder's gapless data, which the part's own header
// frame states anew.
bool DescribesWholeSource(const TagLib::String& description) {
    const TagLib::String d = description.upper();
    return d.startsWith("REPLAYGAIN_") || d == "ITUNSMPB" || d == "ITUNNORM" || d == "ITUNPGAP";
}

std::span<const uint8_t> BytesOf(std::span<const uint8_t> tag, const Id3v2FrameBytes& f) {
    return tag.subspan(f.Offset, f.Size());
}

// The chapters of a part: each CHAP frame kept with its times on the part's
// timeline, or dropped; each CTOC kept as it is, listing less, or dropped.
struct ChapterFrameRef {
    size_t Frame;  // index among the inspected frames
    TagLib::ID3v2::ChapterFrame* Chapter;
};
struct TableFrameRef {
    size_t Frame;
    TagLib::ID3v2::TableOfContentsFrame* Table;
};
enum class Outcome : uint8_t { Kept, Changed, Gone };

void KeepChaptersOfPart(const std::vector<ChapterFrameRef>& chapters, const std::vector<TableFrameRef>& tables,
                        const PartTagPlace& place, std::vector<Outcome>& outcome) {
    const double tolerance = place.FrameSeconds * 1000.0;
    const double begin = place.BeginSeconds * 1000.0;
    const double end = place.EndSeconds * 1000.0;
    const double played = std::max(0.0, place.PlayedSeconds.value_or(place.EndSeconds - place.BeginSeconds) * 1000.0);
    auto ms = [played](double t) { return static_cast<unsigned int>(std::lround(std::clamp(t, 0.0, played))); };
    std::set<TagLib::ByteVector> kept;
    for (const ChapterFrameRef& c : chapters) {
        TagLib::ID3v2::ChapterFrame* chapter = c.Chapter;
        const double start = chapter->startTime();
        const double stop = chapter->endTime();
        if (stop < start) {
            outcome[c.Frame] = Outcome::Gone;
            continue;
        }
        if (std::abs(start - begin) <= tolerance && std::abs(stop - end) <= tolerance) {
            // The part's own chapter (a split at chapters): all of the part as it plays.
            chapter->setStartTime(0);
            chapter->setEndTime(ms(played));
        } else if (start + tolerance < begin || stop > end + tolerance) {
            outcome[c.Frame] = Outcome::Gone;
            continue;
        } else {
            chapter->setStartTime(ms(start - begin));
            chapter->setEndTime(ms(stop - begin));
        }
        // The source's byte offsets mean nothing in the part.
        chapter->setStartOffset(0xFFFFFFFFu);
        chapter->setEndOffset(0xFFFFFFFFu);
        outcome[c.Frame] = Outcome::Changed;
        kept.insert(chapter->elementID());
    }
    // A table lists chapters and other tables (not itself); one that lists
    // nothing left goes, which may empty the tables that list it. Each table
    // counts what it still lists, and a table that goes takes one from the
    // count of each table listing its id, once no other table has that id.
    std::map<TagLib::ByteVector, size_t> tablesOfId;
    for (const TableFrameRef& t : tables) ++tablesOfId[t.Table->elementID()];
    std::map<TagLib::ByteVector, std::vector<size_t>> listedBy;
    std::vector<size_t> listing(tables.size(), 0);
    std::vector<size_t> empty;
    for (size_t t = 0; t < tables.size(); ++t) {
        const TagLib::ByteVector own = tables[t].Table->elementID();
        for (const TagLib::ByteVector& child : tables[t].Table->childElements()) {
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
        outcome[tables[t].Frame] = Outcome::Gone;
        const TagLib::ByteVector id = tables[t].Table->elementID();
        if (--tablesOfId[id] > 0) continue;
        tablesOfId.erase(id);
        for (size_t parent : listedBy[id]) {
            if (!gone[parent] && --listing[parent] == 0) empty.push_back(parent);
        }
    }
    for (size_t t = 0; t < tables.size(); ++t) {
        if (gone[t]) continue;
        TagLib::ID3v2::TableOfContentsFrame* toc = tables[t].Table;
        TagLib::ByteVectorList children;
        for (const TagLib::ByteVector& child : toc->childElements()) {
            // TagLib's setChildElements reads before an empty id (1.13): a
            // table lists none, though a chapter of that id stays.
            if (child.isEmpty()) continue;
            if (kept.count(child) > 0 || (tablesOfId.count(child) > 0 && child != toc->elementID())) children.append(child);
        }
        if (children.size() != toc->childElements().size()) {
            toc->setChildElements(children);
            outcome[tables[t].Frame] = Outcome::Changed;
        }
    }
}

// The frames of a part's tag as they are gathered: small ones copied into
// one piece, large ones read in place from the source's bytes.
class FrameChain {
public:
    void Shared(std::span<const uint8_t> bytes) {
        if (bytes.size() < SharedFrom) {
            run_.insert(run_.end(), bytes.begin(), bytes.end());
            size_ += bytes.size();
            return;
        }
        Flush();
        pieces_.push_back({bytes, {}});
        size_ += bytes.size();
    }
    void Own(std::vector<uint8_t> bytes) {
        size_ += bytes.size();
        run_.insert(run_.end(), bytes.begin(), bytes.end());
    }
    // The tag: header, the frames, then padding as TagLib gives a tag it renders.
    ByteChain Tag(int major) {
        Flush();
        ByteChain chain(Id3v2Header(major, 0, size_ + RenderedTagPadding));
        for (auto& [shared, held] : pieces_) {
            if (held.empty()) {
                chain.AppendShared(shared);
            } else {
                chain.Append(std::move(held));
            }
        }
        chain.Append(std::vector<uint8_t>(RenderedTagPadding, 0));
        return chain;
    }

private:
    static constexpr size_t SharedFrom = 64 * 1024;
    void Flush() {
        if (!run_.empty()) pieces_.push_back({{}, std::move(run_)});
        run_.clear();
    }
    std::vector<std::pair<std::span<const uint8_t>, std::vector<uint8_t>>> pieces_;
    std::vector<uint8_t> run_;
    size_t size_ = 0;
};

TagLib::ID3v2::TextIdentificationFrame* NewText(const char* id, const std::string& text) {
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::Latin1);
    frame->setText(Utf8(text));
    return frame;
}

}  // namespace

std::string PartTrackText(const PartTable& parts, int p, int position, int count) {
    if ((OwnPartTexts(parts, p) & TrackField) == 0) return std::to_string(position) + "/" + std::to_string(count);
    std::string track = PartTagTexts(parts, p).Track;
    if (!track.empty() && track.find('/') == std::string::npos) track += "/" + std::to_string(count);
    return track;
}

Id3v2PartTag::Id3v2PartTag(const SourceFile& source) {
    layout_.Major = 3;
    std::span<const uint8_t> tag = LeadingTagBytes(source);
    if (tag.empty()) return;
    // An ID3v2.3 tag unsynchronised as a whole is read as the frames it stands for.
    if (auto resynchronised = ResynchronisedTag(tag)) {
        rewritten_ = std::move(*resynchronised);
        tag = rewritten_;
    }
    auto layout = WalkId3v2Tag(tag);
    // ID3v2.2 frames are not ID3v2.3 ones, and frames stored unsynchronised
    // under the tag's flag would be read wrongly beside new frames that are
    // not: TagLib reads and renders such a tag once, as ID3v2.3 or 2.4.
    if (layout && layout->Major >= 3 && !layout->Unsynchronised()) {
        tag_ = tag;
        layout_ = std::move(*layout);
    } else {
        if (tag.size() > MaxTagLibBytes) {
            if (!layout) WalkLargeTag(tag, "it is not read");
            throw SarvelloError("The file's ID3v2 tag takes " + SizeText(tag.size()) + " and is stored in a form (" +
                                (layout->Major == 2 ? "ID3v2.2" : "unsynchronised") +
                                ") whose frames are not copied as they stand; at most " + SizeText(MaxTagLibBytes) +
                                " of such a tag are read.");
        }
        const std::lock_guard lock(TagLibUse());
        TagOfBytes parsed(tag);
        std::vector<uint8_t> rendered;
        if (TagLib::ID3v2::Tag* read = parsed.Read()) {
            const bool v24 = read->header()->majorVersion() == 4;
            const TagLib::ByteVector bytes = read->render(v24 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
            rendered.assign(bytes.begin(), bytes.end());
        }
        rewritten_ = std::move(rendered);
        layout = WalkId3v2Tag(rewritten_);
        if (!layout) return;
        tag_ = rewritten_;
        layout_ = std::move(*layout);
    }
    CheckTagLibLoad(tag_);

    // What TagLib reads: the frames read for each part, and for the source's
    // texts the text frames and comments.
    std::vector<size_t> inspected, texts;
    size_t inspectedSize = 10;
    const Id3v2FrameBytes* largest = nullptr;
    for (size_t k = 0; k < layout_.Frames.size(); ++k) {
        const Id3v2FrameBytes& f = layout_.Frames[k];
        const Role role = RoleOf(layout_, f);
        roles_.push_back(role);
        if (role == Dropped) continue;
        if (f.Id[0] == 'T' || f.Id == "COMM") texts.push_back(k);
        if (role != Inspected) continue;
        inspected.push_back(k);
        inspectedSize += f.Size();
        if (largest == nullptr || f.Size() > largest->Size()) largest = &f;
    }
    size_t textSize = 10;
    for (size_t k : texts) textSize += layout_.Frames[k].Size();
    if (inspectedSize > MaxTagLibBytes || textSize > MaxTagLibBytes) {
        if (textSize > inspectedSize) {
            largest = nullptr;
            for (size_t k : texts) {
                if (largest == nullptr || layout_.Frames[k].Size() > largest->Size()) largest = &layout_.Frames[k];
            }
        }
        throw SarvelloError("The file's ID3v2 tag takes " + SizeText(tag.size()) + ", of which " +
                            SizeText(std::max(inspectedSize, textSize)) +
                            " would be rewritten for each part (the largest frame: " + largest->Id + ", " +
                            SizeText(largest->Size()) + "); at most " + SizeText(MaxTagLibBytes) +
                            " are. Cover art and other binary frames of any size are copied as they are.");
    }
    const std::vector<uint8_t> textTag = TagOfFrames(tag_, layout_, texts);
    const std::lock_guard lock(TagLibUse());
    TagOfBytes parsed(textTag);
    const TagLib::PropertyMap props = parsed.ReadOrEmpty().properties();
    const auto text = [&props](const char* key) {
        const auto it = props.find(key);
        return it == props.end() || it->second.isEmpty() ? std::string() : it->second.front().to8Bit(true);
    };
    for (const TextRole& r : TextRoles) sourceTexts_.*r.Text = text(r.Key);
    sourceTexts_.Comment = text("COMMENT");
    sourceTexts_.Track = text("TRACKNUMBER");
}

ByteChain Id3v2PartTag::Render(const PartTable& parts, int p, const PartTagPlace& place) const {
    const int major = layout_.Major;
    const TagFields texts = PartTagTexts(parts, p);
    const TagFieldSet own = OwnPartTexts(parts, p);
    // Whether the part's text stands in place of the source's frames: its
    // own text, or the record's where the source has none.
    const auto replaced = [&](TagField field, std::string TagFields::*text) {
        return (own & field) != 0 || (sourceTexts_.*text).empty();
    };
    const bool comment = replaced(CommentField, &TagFields::Comment);

    const std::lock_guard lock(TagLibUse());
    // The new frames, each where the first source frame it replaces stood, else at the end.
    const auto render = [&](TagLib::ID3v2::Frame* frame) {
        std::unique_ptr<TagLib::ID3v2::Frame> held(frame);
        return RenderFrameAs(*held, major);
    };
    std::map<int, std::vector<uint8_t>> newFrames;  // by Role; CommentField's under Inspected
    for (const TextRole& r : TextRoles) {
        if (!replaced(r.Field, r.Text)) continue;
        const std::string& value = texts.*r.Text;
        std::vector<uint8_t>& bytes = newFrames[r.Kind];
        if (value.empty()) continue;
        if (r.Kind == YearText && major == 3) {
            // ID3v2.3 holds a date as a year, its day and month, its time.
            const TagLib::String date = Utf8(value);
            bytes = render(NewText("TYER", date.substr(0, 4).to8Bit(true)));
            if (date.size() >= 10) {
                const auto more = render(NewText("TDAT", (date.substr(8, 2) + date.substr(5, 2)).to8Bit(true)));
                bytes.insert(bytes.end(), more.begin(), more.end());
            }
            if (date.size() >= 16) {
                const auto more = render(NewText("TIME", (date.substr(11, 2) + date.substr(14, 2)).to8Bit(true)));
                bytes.insert(bytes.end(), more.begin(), more.end());
            }
            continue;
        }
        static constexpr std::array<std::pair<Role, const char*>, 5> ids{
            {{TitleText, "TIT2"}, {ArtistText, "TPE1"}, {AlbumText, "TALB"}, {YearText, "TDRC"}, {GenreText, "TCON"}}};
        const char* id = std::find_if(ids.begin(), ids.end(), [&r](const auto& e) { return e.first == r.Kind; })->second;
        bytes = render(NewText(id, value));
    }
    const std::string track = PartTrackText(parts, p, place.Position, place.Count);
    newFrames[TrackText] = track.empty() ? std::vector<uint8_t>{} : render(NewText("TRCK", track));
    const double played = place.PlayedSeconds.value_or(place.EndSeconds - place.BeginSeconds);
    newFrames[LengthText] = render(NewText("TLEN", std::to_string(std::lround(std::max(0.0, played) * 1000.0))));
    std::vector<uint8_t> newComment;
    if (comment && !texts.Comment.empty()) {
        auto* frame = new TagLib::ID3v2::CommentsFrame(TagLib::String::Latin1);
        frame->setLanguage("XXX");
        frame->setText(Utf8(texts.Comment));
        newComment = render(frame);
    }

    // The frames read for each part.
    TagLib::ID3v2::Header header;
    header.setMajorVersion(static_cast<unsigned int>(major));
    std::vector<size_t> inspectedAt;
    std::vector<std::unique_ptr<TagLib::ID3v2::Frame>> read;
    std::vector<Outcome> outcome;
    std::vector<ChapterFrameRef> chapters;
    std::vector<TableFrameRef> tables;
    bool firstComment = true;
    for (size_t k = 0; k < layout_.Frames.size(); ++k) {
        if (roles_[k] != Inspected) continue;
        const std::span<const uint8_t> bytes = BytesOf(tag_, layout_.Frames[k]);
        TagLib::ID3v2::Frame* frame = TagLib::ID3v2::FrameFactory::instance()->createFrame(
            TagLib::ByteVector(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size())),
            &header);
        const size_t i = read.size();
        inspectedAt.push_back(k);
        read.emplace_back(frame);
        Outcome o = Outcome::Kept;
        if (const auto* user = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame)) {
            if (DescribesWholeSource(user->description())) o = Outcome::Gone;
        } else if (const auto* note = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame)) {
            if (DescribesWholeSource(note->description())) o = Outcome::Gone;
            // The part's own comment stands for the comments without a description.
            if (comment && note->description().isEmpty()) {
                o = firstComment ? Outcome::Changed : Outcome::Gone;
                firstComment = false;
            }
        } else if (auto* chapter = dynamic_cast<TagLib::ID3v2::ChapterFrame*>(frame)) {
            chapters.push_back({i, chapter});
        } else if (auto* table = dynamic_cast<TagLib::ID3v2::TableOfContentsFrame*>(frame)) {
            tables.push_back({i, table});
        } else if (layout_.Frames[k].Id == "CHAP" || layout_.Frames[k].Id == "CTOC") {
            // A chapter that cannot be read (encrypted, malformed) cannot be placed in the part.
            o = Outcome::Gone;
        }
        outcome.push_back(o);
    }
    KeepChaptersOfPart(chapters, tables, place, outcome);

    FrameChain out;
    std::set<int> placed;
    const auto placeNew = [&](int role) {
        if (!placed.insert(role).second) return;
        auto it = newFrames.find(role);
        if (it != newFrames.end() && !it->second.empty()) out.Own(std::move(it->second));
    };
    size_t i = 0;
    for (size_t k = 0; k < layout_.Frames.size(); ++k) {
        const Id3v2FrameBytes& f = layout_.Frames[k];
        const Role role = static_cast<Role>(roles_[k]);
        switch (role) {
        case Copied:
            out.Shared(BytesOf(tag_, f));
            break;
        case Dropped:
            break;
        case Inspected: {
            const Outcome o = outcome[i];
            TagLib::ID3v2::Frame* frame = read[i].get();
            ++i;
            if (o == Outcome::Kept) {
                out.Shared(BytesOf(tag_, f));
            } else if (o == Outcome::Changed && f.Id == "COMM") {
                if (!newComment.empty()) out.Own(std::move(newComment));
                newComment.clear();
            } else if (o == Outcome::Changed) {
                out.Own(RenderFrameAs(*frame, major));
            }
            break;
        }
        default: {
            const bool ownValue = role == TrackText || role == LengthText ||
                                  std::any_of(std::begin(TextRoles), std::end(TextRoles), [&](const TextRole& r) {
                                      return r.Kind == role && replaced(r.Field, r.Text);
                                  });
            if (ownValue) {
                placeNew(role);
            } else {
                out.Shared(BytesOf(tag_, f));
            }
        }
        }
    }
    for (const TextRole& r : TextRoles) placeNew(r.Kind);
    if (!newComment.empty()) out.Own(std::move(newComment));
    placeNew(TrackText);
    for (const auto& [description, value] : place.UserTexts) {
        auto* user = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::Latin1);
        user->setDescription(Utf8(description));
        user->setText(Utf8(value));
        out.Own(render(user));
    }
    return out.Tag(major);
}

}  // namespace sarvello
