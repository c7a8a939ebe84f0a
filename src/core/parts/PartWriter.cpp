#include "core/parts/PartWriter.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <set>
#include <span>
#include <system_error>
#include <thread>

#include "core/mpeg/Crc16.h"
#include "core/tags/Id3v1.h"
#include "core/mpeg/LosslessGain.h"
#include "core/parts/PartTable.h"
#include "core/files/ReplacementFile.h"
#include "core/parts/SampleExactPart.h"

namespace sarvello {

namespace {

constexpr size_t ChunkSize = size_t{1} << 20;

// Drops the last `count` UTF-8 characters of text.
std::string DropLastCharacters(const std::string& text, size_t count) {
    size_t end = text.size();
    while (count > 0 && end > 0) {
        --end;
        // Continuation bytes belong to the character that starts before them.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        --count;
    }
    return text.substr(0, end);
}

// What writing one part file gave: nothing when it is in place, else the
// message, or Stopped when options.Stopped ended it.
struct FileOutcome {
    std::string Error;
    bool Stopped = false;
};

// Writes one part file. A stop between chunks or before the rename leaves the
// ReplacementFile to remove what was written.
FileOutcome WritePartFile(const std::string& path, const ByteChain& head, std::span<const uint8_t> body,
                          const Id3v1Record* tag, const std::function<bool()>& stopped) {
    const auto isStopped = [&] { return stopped && stopped(); };
    ReplacementFile file(path);
    if (auto ec = file.Open()) return {"Cannot create file \"" + path + "\". " + ec.message()};
    auto writeError = [&](const std::error_code& ec) {
        return FileOutcome{"Stream write error: \"" + path + "\" could not be written completely (" + ec.message() +
                           "). The part was not saved."};
    };
    for (const auto& piece : head.Pieces()) {
        if (isStopped()) return {{}, true};
        if (auto ec = file.Write(piece.data(), piece.size())) return writeError(ec);
    }
    for (size_t done = 0; done < body.size();) {
        if (isStopped()) return {{}, true};
        const size_t n = std::min<size_t>(ChunkSize, body.size() - done);
        if (auto ec = file.Write(body.data() + done, n)) return writeError(ec);
        done += n;
    }
    if (tag != nullptr) {
        if (auto ec = file.Write(tag->data(), tag->size())) return writeError(ec);
    }
    if (auto ec = file.Close()) return writeError(ec);
    // The sync in Close can take a while; a stop asked for meanwhile still
    // keeps this file out.
    if (isStopped()) return {{}, true};
    if (auto ec = file.Commit()) return {"Cannot create file \"" + path + "\". " + ec.message()};
    return {};
}

// The bytes `range`, which hold frames first..last, with every indexed
// frame's gain changed by `steps`.
std::vector<uint8_t> GainedPartBytes(const SourceFile& source, const FrameIndex& frames, int32_t first, int32_t last,
                                     ByteRange range, int steps) {
    std::vector<uint8_t> bytes(source.FileData.begin() + range.Begin, source.FileData.begin() + range.End);
    last = static_cast<int32_t>(std::min<int64_t>(last, static_cast<int64_t>(frames.IndexedCount()) - 1));
    for (int64_t f = std::max(first, 0); f <= last; ++f) {
        const auto at = static_cast<uint32_t>(frames.FrameOffsets[static_cast<size_t>(f)]);
        if (at >= range.Begin && at < range.End) GainFrame(bytes, at - range.Begin, steps);
    }
    return bytes;
}

// The warm-up frames of a sample-exact prefix changed by `steps` like the
// part's own, and the header frame's music CRC made anew over them and `body`.
void GainPrefix(std::vector<uint8_t>& prefix, std::span<const uint8_t> body, int steps, int32_t freeFormatLength) {
    const size_t header = FrameLengthAt(prefix, 0, freeFormatLength);
    if (header == 0) return;
    GainFrameRun(prefix, header, steps, freeFormatLength);
    const uint16_t crc = Crc16Arc(prefix.data() + header, prefix.size() - header);
    SetHeaderFrameMusicCrc(prefix, Crc16Arc(body.data(), body.size(), crc));
}

// "1", "1 and 2", "1, 2 and 3".
std::string PartList(const std::vector<int>& parts) {
    std::string list;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) list += (k + 1 == parts.size()) ? " and " : ", ";
        list += std::to_string(parts[k]);
    }
    return list;
}

// One line per empty part, then a line for the skipped, the plain and the
// too short parts, then `more`.
std::string WarningText(const PartTable& parts, const PartWriteReport& report, const std::vector<std::string>& more) {
    std::vector<std::string> lines;
    for (int p : report.EmptyParts) {
        lines.push_back("Part " + std::to_string(p) + " is empty (its cut line and the next are both on frame " +
                        std::to_string(parts.First(p)) + "); no file was written for it.");
    }
    const bool oneSkipped = report.SkippedParts.size() == 1;
    if (!report.SkippedParts.empty()) {
        lines.push_back(std::string(oneSkipped ? "Part " : "Parts ") + PartList(report.SkippedParts) +
                        (oneSkipped ? " was not written: it holds" : " were not written: they hold") +
                        " no frame that could be located in the file.");
    }
    const bool onePlain = report.PlainParts.size() == 1;
    if (!report.PlainParts.empty()) {
        lines.push_back(std::string(onePlain ? "Part " : "Parts ") + PartList(report.PlainParts) +
                        (onePlain ? " was written as a plain run" : " were written as plain runs") +
                        " of frames: the stream cannot carry the header of a sample-exact part.");
    }
    const bool oneShort = report.TooShortParts.size() == 1;
    if (!report.TooShortParts.empty()) {
        lines.push_back(std::string(oneShort ? "Part " : "Parts ") + PartList(report.TooShortParts) +
                        (oneShort ? " was written as a plain run" : " were written as plain runs") +
                        " of frames: a sample-exact part needs more than one frame and more samples than its delay and"
                        " padding skip.");
    }
    lines.insert(lines.end(), more.begin(), more.end());
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

std::string PartFileName(const std::string& sourcePath, const std::string& outputFolder, int n) {
    const std::string name = std::filesystem::path(sourcePath).filename().string();
    const std::string stem = DropLastCharacters(name, 4);
    const std::string number = n < 10 ? "-0" + std::to_string(n) : "-" + std::to_string(n);
    return outputFolder + "/" + stem + number + ".mp3";
}

PartWriteReport WriteParts(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                           PartTable& parts, const UserSettings& settings, const PartWriteOptions& options) {
    PartWriteReport report;
    const int count = parts.Count();
    std::vector<int> ticked;
    std::vector<std::optional<ByteRange>> ranges(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        if (!parts.Used(i)) continue;
        ticked.push_back(i);
        ranges[PartTable::Slot(i)] = PartByteRange(source, frames, parts, i);
    }

    // Sample-exact prefixes are built ahead on other threads: each takes a
    // CRC pass over its part, which then overlaps the writing of the parts
    // before it. The builders only read; the loop below writes other members
    // of the part table (counts, saved flags) and FileData stays as it is.
    // A part whose cut lines stand at times has frames of its own: its span.
    std::vector<int> prefixParts;
    std::vector<std::optional<SampleExactSpan>> spans(settings.GaplessParts ? static_cast<size_t>(count) + 1 : 0);
    const auto sourceTag = settings.GaplessParts ? SourceEncoderTagOf(source, stream) : std::nullopt;
    // After what the builders read: on a return mid-way, the futures wait for
    // their builders before the spans and the tag go.
    std::vector<std::future<SampleExactBuild>> prefixes;
    const size_t ahead = std::max(1u, std::thread::hardware_concurrency());
    auto startPrefix = [&](size_t j) {
        if (j >= prefixParts.size()) return;
        const std::optional<SampleExactSpan>& span = spans[PartTable::Slot(prefixParts[j])];
        if (!span) {
            std::promise<SampleExactBuild> none;
            none.set_value({});
            prefixes[j] = none.get_future();
            return;
        }
        prefixes[j] = std::async(std::launch::async, [&source, &stream, &frames, &sourceTag, &span] {
            return BuildSampleExactPrefix(source, stream, frames, *span, sourceTag);
        });
    };
    if (settings.GaplessParts) {
        for (int i : ticked) {
            if (!ranges[PartTable::Slot(i)]) continue;
            prefixParts.push_back(i);
            spans[PartTable::Slot(i)] = PartSampleSpan(source, stream, frames, parts, i);
        }
        prefixes.resize(prefixParts.size());
        for (size_t j = 0; j < ahead; ++j) startPrefix(j);
    }
    size_t nextPrefix = 0;

    const auto stop = [&](int part) {
        report.Stopped = true;
        report.Error = "Interrupted: part " + std::to_string(part) + " and any later parts were not written.";
    };
    std::set<std::string> folders;
    for (size_t k = 0; k < ticked.size(); ++k) {
        const int i = ticked[k];
        if (options.Stopped && options.Stopped()) {
            stop(i);
            break;
        }
        std::optional<ByteRange> range = ranges[PartTable::Slot(i)];
        if (!range) {
            (parts.Last(i) < parts.First(i) ? report.EmptyParts : report.SkippedParts).push_back(i);
            continue;
        }
        ++parts.WrittenPartCount;
        const std::string path = options.Path ? options.Path(i, parts.WrittenPartCount)
                                              : PartFileName(source.SourcePath, settings.OutputFolder,
                                                             parts.WrittenPartCount);
        const Id3v1Record* tag = (settings.SaveTags && HasTagIdentifier(parts.Tag(i))) ? &parts.Tag(i) : nullptr;
        Id3v1Record retracked{};
        if (tag != nullptr && options.Id3v1Track) {
            if (const auto track = options.Id3v1Track(i)) {
                retracked = *tag;
                retracked[id3v1::TrackMarkerOffset] = 0;
                retracked[id3v1::TrackOffset] = *track;
                tag = &retracked;
            }
        }
        const int64_t lastIndexed = static_cast<int64_t>(frames.IndexedCount()) - 1;
        int32_t firstFrame = parts.First(i);
        auto lastFrame = static_cast<int32_t>(std::min<int64_t>(parts.Last(i), lastIndexed));
        std::optional<SampleExactBuild> made;
        if (settings.GaplessParts) {
            made = prefixes[nextPrefix].get();
            startPrefix(nextPrefix + ahead);
            ++nextPrefix;
            if (made->Prefix) {
                // A part cut inside a frame holds that frame too.
                const SampleExactSpan& span = *spans[PartTable::Slot(i)];
                range = span.Range;
                firstFrame = static_cast<int32_t>(span.First);
                lastFrame = static_cast<int32_t>(span.End) - 1;
            } else {
                (made->Reason == PlainPartReason::TooShort ? report.TooShortParts : report.PlainParts).push_back(i);
            }
        }
        // An ID3v2 tag first, then the sample-exact header and warm-up frames.
        ByteChain head = options.Head ? options.Head(i, made && made->Prefix) : ByteChain{};
        std::span<const uint8_t> body(source.FileData.data() + range->Begin, range->End - range->Begin);
        const int steps = options.GainSteps ? options.GainSteps(i) : 0;
        std::vector<uint8_t> gained;
        if (steps != 0) {
            gained = GainedPartBytes(source, frames, firstFrame, lastFrame, *range, steps);
            body = gained;
        }
        if (made && made->Prefix) {
            if (steps != 0) GainPrefix(made->Prefix->Bytes, body, steps, stream.Decoder.FreeFormatLength);
            head.AppendShared(made->Prefix->Bytes);
        }
        FileOutcome outcome;
        if (options.Refuse) outcome.Error = options.Refuse(i, path);
        if (outcome.Error.empty()) outcome = WritePartFile(path, head, body, tag, options.Stopped);
        report.Error = outcome.Error;
        if (outcome.Stopped) stop(i);
        if (!report.Error.empty()) {
            // No file was written under this number; the next split may use it.
            --parts.WrittenPartCount;
            break;
        }
        parts.PartSaved[PartTable::Slot(i)] = 1;
        if (options.Written) options.Written(i, path);
        folders.insert(FolderOf(path));
        report.Written.push_back({i, path, head.Size() + (range->End - range->Begin) + (tag != nullptr ? tag->size() : 0),
                                  firstFrame, lastFrame});
        if (options.Progress) options.Progress(static_cast<double>(k + 1) / static_cast<double>(ticked.size()) * 100.0);
    }
    // Once per folder: the renames above reach the disk together.
    std::vector<std::string> unsynced;
    for (const std::string& folder : folders) {
        if (auto ec = SyncFolder(folder)) {
            unsynced.push_back("The folder \"" + folder + "\" could not be synced to disk (" + ec.message() +
                               "); its new part files may be lost if the system stops before it writes them.");
        }
    }
    report.Warning = WarningText(parts, report, unsynced);
    return report;
}

}  // namespace sarvello
