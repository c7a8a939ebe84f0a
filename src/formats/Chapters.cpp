#include "formats/Chapters.h"

#include <taglib/chapterframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <span>
#include <system_error>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "core/files/FileIdentity.h"
#include "core/tags/PartTagTexts.h"
#include "core/files/ReplacementFile.h"
#include "formats/Id3v2Layout.h"
#include "formats/TagLibUse.h"

namespace sarvello {

namespace {

constexpr int64_t TicksPerMs = TicksPerSecond / 1000;
// A gap between chapters shorter than this belongs to the chapter before it:
// tools round their end times, and a sliver of a part helps no one.
constexpr int64_t ShortestGapTicks = TicksPerSecond;

// An element id as messages show it: printable ASCII, others as '?'.
std::string IdText(const TagLib::ByteVector& id) {
    std::string text;
    for (int i = 0; i < static_cast<int>(id.size()) && i < 64; ++i) {
        const char c = id[i];
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

std::string EmbeddedText(const TagLib::ID3v2::ChapterFrame& chapter, const char* id) {
    const TagLib::ID3v2::FrameList& frames = chapter.embeddedFrameList(id);
    return frames.isEmpty() ? std::string() : frames.front()->toString().stripWhiteSpace().to8Bit(true);
}

int64_t MsOfTicks(int64_t ticks) { return (std::max<int64_t>(ticks, 0) + TicksPerMs / 2) / TicksPerMs; }

// Latin-1 where it holds the text, else UTF-16: both read the same in
// ID3v2.3 and 2.4, which an embedded frame's own version need not match.
TagLib::ID3v2::TextIdentificationFrame* TextFrame(const char* id, const std::string& text) {
    const TagLib::String value(text, TagLib::String::UTF8);
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, value.isLatin1() ? TagLib::String::Latin1
                                                                                 : TagLib::String::UTF16);
    frame->setText(value);
    return frame;
}

// A tag of the chapter frames alone, for TagLib to read: read so, a tag of
// any size takes little memory, and an extended header (which TagLib 1.13
// misreads in ID3v2.3) is left behind. Nothing for a tag that cannot be walked
// frame by frame (TagLib reads it whole), unless it is larger than TagLib is given.
std::optional<std::vector<uint8_t>> ChapterFramesOf(std::span<const uint8_t> tag) {
    auto walked = WalkId3v2Tag(tag);
    if (!walked && tag.size() <= MaxTagLibBytes) return std::nullopt;
    const Id3v2Layout layout = walked ? std::move(*walked) : WalkLargeTag(tag, "its chapters are not read");
    std::vector<size_t> chapterFrames;
    size_t size = 10;
    for (size_t k = 0; k < layout.Frames.size(); ++k) {
        if (layout.Frames[k].Id != "CHAP" && layout.Frames[k].Id != "CTOC") continue;
        chapterFrames.push_back(k);
        size += layout.Frames[k].Size();
    }
    if (size > MaxTagLibBytes) {
        throw SarvelloError("The chapters of the file's ID3v2 tag take " + SizeText(size) + "; at most " +
                            SizeText(MaxTagLibBytes) + " of chapters are read.");
    }
    return TagOfFrames(tag, layout, chapterFrames);
}

SourceChapters ReadChaptersLocked(const SourceFile& source) {
    SourceChapters out;
    std::span<const uint8_t> whole = LeadingTagBytes(source);
    const auto resynchronised = ResynchronisedTag(whole);
    if (resynchronised) whole = *resynchronised;
    const auto chapterFrames = ChapterFramesOf(whole);
    TagOfBytes file(chapterFrames ? std::span<const uint8_t>(*chapterFrames) : whole);
    TagLib::ID3v2::Tag* tag = file.Read();
    if (tag == nullptr) return out;

    std::map<TagLib::ByteVector, Chapter> chapters;
    std::vector<TagLib::ByteVector> fileOrder;
    int twice = 0;
    std::string twiceId;
    for (TagLib::ID3v2::Frame* frame : tag->frameList("CHAP")) {
        const auto* chap = dynamic_cast<const TagLib::ID3v2::ChapterFrame*>(frame);
        if (chap == nullptr) continue;
        Chapter c;
        c.Id = IdText(chap->elementID());
        c.StartMs = chap->startTime();
        c.EndMs = chap->endTime();
        c.Title = EmbeddedText(*chap, "TIT2");
        c.Artist = EmbeddedText(*chap, "TPE1");
        if (!chapters.emplace(chap->elementID(), std::move(c)).second) {
            if (twice++ == 0) twiceId = IdText(chap->elementID());
            continue;
        }
        fileOrder.push_back(chap->elementID());
    }
    if (twice > 0) {
        out.Notes.push_back(std::to_string(twice) + " chapter frame" + (twice == 1 ? "" : "s") +
                            " repeat the id of one before (\"" + twiceId + "\") and were left out.");
    }
    if (chapters.empty()) return out;

    // The top-level table, through the tables it lists, depth first; each
    // element once, so that a table listing itself or its parent ends there.
    const TagLib::ID3v2::TableOfContentsFrame* top = TagLib::ID3v2::TableOfContentsFrame::findTopLevel(tag);
    std::vector<TagLib::ByteVector> listed;
    if (top != nullptr) {
        // The first table of each id, as TagLib's own lookup finds it, without
        // a search of every frame per table.
        std::map<TagLib::ByteVector, const TagLib::ID3v2::TableOfContentsFrame*> tables;
        for (TagLib::ID3v2::Frame* frame : tag->frameList("CTOC")) {
            if (const auto* toc = dynamic_cast<const TagLib::ID3v2::TableOfContentsFrame*>(frame)) {
                tables.emplace(toc->elementID(), toc);
            }
        }
        std::set<TagLib::ByteVector> seen;
        std::vector<TagLib::ByteVector> stack{top->elementID()};
        while (!stack.empty()) {
            const TagLib::ByteVector id = stack.back();
            stack.pop_back();
            if (!seen.insert(id).second) continue;
            if (chapters.count(id) > 0) {
                listed.push_back(id);
            } else if (const auto it = tables.find(id); it != tables.end()) {
                const TagLib::ByteVectorList children = it->second->childElements();
                const size_t below = stack.size();
                for (const TagLib::ByteVector& child : children) stack.push_back(child);
                std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(below), stack.end());
            }
        }
    }
    if (!listed.empty()) {
        for (const TagLib::ByteVector& id : listed) out.Chapters.push_back(chapters.at(id));
        const size_t left = chapters.size() - listed.size();
        if (left > 0) {
            out.Notes.push_back(std::to_string(left) + " chapter" + (left == 1 ? "" : "s") +
                                " that the table of contents does not list " + (left == 1 ? "was" : "were") +
                                " left out.");
        }
        const bool inOrder = std::is_sorted(out.Chapters.begin(), out.Chapters.end(),
                                            [](const Chapter& a, const Chapter& b) { return a.StartMs < b.StartMs; });
        if (!inOrder) {
            out.Notes.push_back("The table of contents lists the chapters out of time order; the parts follow "
                                "their start times.");
        }
    } else {
        for (const TagLib::ByteVector& id : fileOrder) out.Chapters.push_back(chapters.at(id));
        std::stable_sort(out.Chapters.begin(), out.Chapters.end(),
                         [](const Chapter& a, const Chapter& b) { return a.StartMs < b.StartMs; });
    }
    return out;
}

}  // namespace

SourceChapters ReadChapters(const SourceFile& source) {
    const std::lock_guard lock(TagLibUse());
    return ReadChaptersLocked(source);
}

int ChapterCount(const SourceFile& source) {
    if (!source.HasId3v2) return 0;
    try {
        return static_cast<int>(ReadChapters(source).Chapters.size());
    } catch (const SarvelloError&) {
        // Chapters too large to read are said so when they are asked for.
        return 0;
    }
}

TrackList ChapterTrackList(const SourceChapters& chapters, int64_t audioEndTicks, std::vector<std::string>& notes) {
    if (chapters.Chapters.empty()) {
        throw SarvelloError("The file has no chapters: its ID3v2 tag holds no CHAP frame.");
    }
    std::vector<const Chapter*> sorted;
    for (const Chapter& c : chapters.Chapters) sorted.push_back(&c);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Chapter* a, const Chapter* b) { return a->StartMs < b->StartMs; });
    std::vector<const Chapter*> kept;
    int sameStart = 0;
    std::string firstSame;
    for (const Chapter* c : sorted) {
        if (!kept.empty() && kept.back()->StartMs == c->StartMs) {
            if (sameStart++ == 0) firstSame = c->Id;
            continue;
        }
        kept.push_back(c);
    }
    if (sameStart > 0) {
        notes.push_back(std::to_string(sameStart) + " chapter" + (sameStart == 1 ? "" : "s") +
                        " start where the chapter before " + (sameStart == 1 ? "it does and was" : "them does and were") +
                        " left out (the first is \"" + firstSame + "\").");
    }

    TrackList list;
    for (size_t k = 0; k < kept.size(); ++k) {
        const Chapter& c = *kept[k];
        TrackListEntry entry;
        entry.StartTicks = c.StartMs * TicksPerMs;
        entry.Title = c.Title;
        entry.Performer = c.Artist;
        list.Tracks.push_back(std::move(entry));
        if (c.EndMs <= c.StartMs) continue;
        const int64_t end = c.EndMs * TicksPerMs;
        // Audio past the end is no gap.
        const int64_t next =
            std::min(k + 1 < kept.size() ? kept[k + 1]->StartMs * TicksPerMs : audioEndTicks, audioEndTicks);
        if (end + ShortestGapTicks <= next) {
            TrackListEntry gap;
            gap.StartTicks = end;
            list.Tracks.push_back(std::move(gap));
        }
    }
    return list;
}

TrackList SourceChapterTrackList(const SourceFile& source, const StreamInfo& stream, std::vector<std::string>& notes) {
    SourceChapters chapters = ReadChapters(source);
    notes.insert(notes.end(), chapters.Notes.begin(), chapters.Notes.end());
    const int64_t end = FrameStartTicks(stream, AudioLeadSamples(source, stream), stream.FrameCount);
    return ChapterTrackList(chapters, end, notes);
}

std::vector<Chapter> PartChapters(const SourceFile& source, const StreamInfo& stream, const PartTable& parts) {
    const int64_t lead = AudioLeadSamples(source, stream);
    std::vector<Chapter> out;
    for (int p = 1; p <= parts.Count(); ++p) {
        if (!parts.Used(p) || parts.Last(p) < parts.First(p)) continue;
        Chapter c;
        c.StartMs = MsOfTicks(PartStartTicks(stream, lead, parts, p));
        c.EndMs = MsOfTicks(PartEndTicks(stream, lead, parts, p));
        const TagFields texts = PartTagTexts(parts, p);
        const TagFieldSet own = OwnPartTexts(parts, p);
        if ((own & TitleField) != 0) c.Title = texts.Title;
        if ((own & ArtistField) != 0) c.Artist = texts.Artist;
        c.Id = "chp" + std::to_string(out.size());
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

// The chapter frames and their table of contents, added to `tag`.
void AddChapterFrames(TagLib::ID3v2::Tag& tag, const std::vector<Chapter>& chapters) {
    auto* toc = new TagLib::ID3v2::TableOfContentsFrame("toc");
    toc->setIsTopLevel(true);
    toc->setIsOrdered(true);
    for (size_t i = 0; i < chapters.size(); ++i) toc->addChildElement(("chp" + std::to_string(i)).c_str());
    tag.addFrame(toc);
    for (size_t i = 0; i < chapters.size(); ++i) {
        const Chapter& c = chapters[i];
        auto clampMs = [](int64_t ms) { return static_cast<unsigned int>(std::clamp<int64_t>(ms, 0, 0xFFFFFFFE)); };
        // Byte offsets unknown: all ones, as the frame's definition says.
        auto* chap = new TagLib::ID3v2::ChapterFrame(("chp" + std::to_string(i)).c_str(), clampMs(c.StartMs),
                                                     clampMs(c.EndMs), 0xFFFFFFFFu, 0xFFFFFFFFu);
        if (!c.Title.empty()) chap->addEmbeddedFrame(TextFrame("TIT2", c.Title));
        if (!c.Artist.empty()) chap->addEmbeddedFrame(TextFrame("TPE1", c.Artist));
        tag.addFrame(chap);
    }
}

// ChapteredTag of a tag whose frames can be copied as stored: the source's
// frames but its chapters as they are stored, in their order (frames of
// either version and frames TagLib does not know included), then the new
// chapter frames as TagLib renders them in the tag's version.
ByteChain CopiedChapteredTag(std::span<const uint8_t> source, const Id3v2Layout& layout,
                             const std::vector<Chapter>& chapters, bool shared) {
    TagLib::ID3v2::Tag fresh;
    AddChapterFrames(fresh, chapters);
    const TagLib::ByteVector bytes = fresh.render(layout.Major == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
    std::vector<uint8_t> added = RenderedFrameBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});

    std::vector<const Id3v2FrameBytes*> kept;
    size_t size = added.size() + RenderedTagPadding;
    for (const Id3v2FrameBytes& f : layout.Frames) {
        // As TagLib renders an altered tag: without its chapters and the
        // frames that ask to be dropped from one.
        if (f.Id == "CHAP" || f.Id == "CTOC" || layout.DroppedWhenAltered(f)) continue;
        kept.push_back(&f);
        size += f.Size();
    }
    ByteChain chain(Id3v2Header(layout.Major, 0, size));
    for (const Id3v2FrameBytes* f : kept) {
        const std::span<const uint8_t> frame = source.subspan(f->Offset, f->Size());
        if (shared) {
            chain.AppendShared(frame);
        } else {
            chain.Append({frame.begin(), frame.end()});
        }
    }
    chain.Append(std::move(added));
    chain.Append(std::vector<uint8_t>(RenderedTagPadding, 0));
    return chain;
}

}  // namespace

ByteChain ChapteredTag(const SourceFile& source, const std::vector<Chapter>& chapters) {
    std::span<const uint8_t> sourceTag = LeadingTagBytes(source);
    // An ID3v2.3 tag unsynchronised as a whole is written as the frames it stands for.
    const auto resynchronised = ResynchronisedTag(sourceTag);
    if (resynchronised) sourceTag = *resynchronised;
    const std::lock_guard lock(TagLibUse());
    // Frames stored unsynchronised under the tag's flag would be read wrongly
    // beside frames that are not, and ID3v2.2 frames must be converted:
    // neither is copied as it stands, but read and rendered by TagLib.
    if (const auto layout = WalkId3v2Tag(sourceTag); layout && layout->Major >= 3 && !layout->Unsynchronised()) {
        return CopiedChapteredTag(sourceTag, *layout, chapters, !resynchronised);
    } else if (sourceTag.size() > MaxTagLibBytes) {
        const Id3v2Layout walked = layout ? *layout : WalkLargeTag(sourceTag, "chapters cannot be written into it without losing it");
        throw SarvelloError("The file's ID3v2 tag takes " + SizeText(sourceTag.size()) + " and is stored in a form (" +
                            (walked.Major == 2 ? "ID3v2.2" : "unsynchronised") +
                            ") whose frames are not copied as they stand, so chapters cannot be written into it.");
    }
    TagOfBytes file(sourceTag);
    TagLib::ID3v2::Tag fresh;
    TagLib::ID3v2::Tag* tag = file.Read();
    // Its frames are the user's: a tag that cannot be read is not replaced by a new one.
    if (tag == nullptr && source.HasId3v2) {
        throw SarvelloError("The file's ID3v2 tag cannot be read, so chapters cannot be written into it without "
                            "losing it.");
    }
    const bool v24 = tag != nullptr && tag->header()->majorVersion() == 4;
    if (tag == nullptr) tag = &fresh;
    for (const char* id : {"CHAP", "CTOC"}) {
        for (TagLib::ID3v2::Frame* frame : tag->frameList(id)) LeaveOutOfRender(frame);
    }
    AddChapterFrames(*tag, chapters);
    const TagLib::ByteVector bytes = tag->render(v24 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
    return ByteChain(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void CheckChapteredFilePath(const std::string& path, const std::string& sourcePath, bool inPlace) {
    if (inPlace) {
        if (!SameFile(path, sourcePath)) {
            throw SarvelloError("\"" + path + "\" is not the MP3 file \"" + sourcePath +
                                "\"; chapters are written in place only into the file itself.");
        }
    } else if (SameFile(path, sourcePath)) {
        throw SarvelloError("\"" + path + "\" is the MP3 file itself; chapters are written over it only when "
                            "that is asked for. Choose another name.");
    }
}

void WriteChapteredFile(const SourceFile& source, const std::vector<Chapter>& chapters, const std::string& path,
                        bool inPlace, const std::function<bool()>& stopped, const ProgressFn& progress) {
    CheckChapteredFilePath(path, source.SourcePath, inPlace);
    std::string target = path;
    if (inPlace) {
        // The link's target is the file to replace, not the link.
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(path, ec);
        if (!ec) target = real.string();
    }
    const ByteChain tag = ChapteredTag(source, chapters);
    const int64_t size = source.DataSize();
    const auto audioFrom = static_cast<int64_t>(LeadingTagBytes(source).size());

    // On a stop the temporary file goes with `file`, and the file at path stays as it was.
    const auto throwIfStopped = [&] {
        if (stopped && stopped()) throw SarvelloError("Interrupted: nothing was written.");
    };
    throwIfStopped();
    ReplacementFile file(target);
    std::error_code ec = file.Open();
    if (ec) throw SarvelloError("Cannot create file \"" + path + "\". " + ec.message());
    for (const auto& piece : tag.Pieces()) {
        if (!ec) ec = file.Write(piece.data(), piece.size());
    }
    constexpr int64_t Chunk = int64_t{1} << 20;
    for (int64_t at = audioFrom; !ec && at < size; at += Chunk) {
        throwIfStopped();
        const int64_t length = std::min(Chunk, size - at);
        ec = file.Write(source.FileData.data() + at, static_cast<size_t>(length));
        if (!ec && progress) {
            progress(100.0 * static_cast<double>(at + length - audioFrom) / static_cast<double>(size - audioFrom));
        }
    }
    if (!ec) ec = file.Close();
    if (!ec) throwIfStopped();
    if (!ec) ec = file.Commit();
    if (ec) throw SarvelloError("Cannot write file \"" + path + "\". " + ec.message());
    (void)SyncFolder(FolderOf(target));
}

}  // namespace sarvello
