#include "core/SourceAnalysis.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>

#include "core/FrameHeader.h"
#include "core/FrameViewerData.h"
#include "core/Id3v1.h"
#include "core/MpegHeader.h"
#include "core/TimeText.h"

namespace sarvello {
namespace {

// Bytes read per step of the load; progress is reported after each.
constexpr size_t LoadChunkBytes = size_t{1} << 20;
// The largest free-format frame looked for (640 kbit/s Layer I at 32 kHz is
// well below it).
constexpr int64_t MaxFreeFormatFrame = 8192;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Offsets are 32-bit; callers may give FileSize and FileData out of step, so
// only bytes that are in both count.
int64_t DataSize(const State& s) {
    return std::min<int64_t>(s.FileSize, static_cast<int64_t>(s.FileData.size()));
}

[[noreturn]] void FailOpen(const State& s, const std::string& reason) {
    throw SarvelloError("Cannot open file \"" + s.SourcePath + "\". " + reason);
}

// What a header must have to continue the stream, as the decoder reads on:
// the sync, the first frame's version, layer and sample rate, a bitrate index
// that gives a length (0 only in a free-format stream, 15 never), and room in
// that length for the header, CRC and side information. Emphasis, mode
// extension and channel mode may change from frame to frame. Without a usable
// first frame, any usable header continues the stream.
struct StreamContinuation {
    std::optional<MpegHeader> first;
    int32_t freeFormatLength = 0;

    // The length of the frame of this stream that starts at q; 0 when none does.
    int32_t FrameAt(const std::vector<uint8_t>& d, int64_t q) const {
        const auto h = ParseMpegHeaderAt(d, q);
        if (!h) return 0;
        if (first && (h->Version != first->Version || h->Layer != first->Layer || h->SampleRate != first->SampleRate ||
                      h->FreeFormat() != first->FreeFormat())) {
            return 0;
        }
        const int32_t length = h->LengthWith(freeFormatLength);
        return length >= h->HeaderBytes() + h->SideInfoSize ? length : 0;
    }
};

// Free format carries no bitrate: the frame length is the distance to the
// next header of the same stream (as decoders measure it), less the padding
// slot of this frame. 0 when no such header follows.
int32_t MeasureFreeFormat(const std::vector<uint8_t>& d, int64_t p) {
    const int64_t size = static_cast<int64_t>(d.size());
    const auto at = static_cast<size_t>(p);
    const uint8_t b1 = d[at + 1], b2 = d[at + 2], b3 = d[at + 3];
    const int64_t padding = DecodeMpegHeader(b1, b2, b3).PaddingBytes();
    const int64_t end = std::min(p + MaxFreeFormatFrame, size - 4);
    for (int64_t q = p + 4; q <= end; ++q) {
        const auto k = static_cast<size_t>(q);
        if (d[k] == 0xFF && d[k + 1] == b1 && (d[k + 2] & 0xFC) == (b2 & 0xFC) &&
            (d[k + 3] & 0xC0) == (b3 & 0xC0) && HeaderPlausible(d, q)) {
            return static_cast<int32_t>(q - p - padding);
        }
    }
    return 0;
}

// The bitrate a free-format frame length stands for, in kbit/s.
int32_t FreeFormatBitrate(const FrameDecoderState& d) {
    if (d.HeaderSampleRate <= 0) return d.Bitrate;
    double perKbit = 144.0;  // bytes per kbit/s per Hz x 1000
    if (d.MpegLayer == MpegLayerId::Layer1) {
        perKbit = 48.0;
    } else if (d.MpegLayer == MpegLayerId::Layer3 && d.MpegVersion != MpegVersionId::Mpeg1) {
        perKbit = 72.0;
    }
    return static_cast<int32_t>(std::nearbyint(d.FreeFormatLength * d.HeaderSampleRate / (perKbit * 1000.0)));
}

// Full decode of the frame at p, as the first frame of the stream.
void DecodeFirstFrame(State& s, int64_t p) {
    const auto at = static_cast<size_t>(p);
    const auto& d = s.FileData;
    DecodeHeader(s, d[at + 1], d[at + 2], d[at + 3]);
    s.Decoder.FreeFormatLength = 0;
    if ((d[at + 2] >> 4) == 0) {
        s.Decoder.FreeFormatLength = MeasureFreeFormat(d, p);
        if (s.Decoder.FreeFormatLength > 0) {
            s.Decoder.Bitrate = FreeFormatBitrate(s.Decoder);
            s.Decoder.DisplayBitrate = s.Decoder.Bitrate;
        }
    }
    ComputeFrameLength(s, static_cast<int32_t>(p));
}

// The walk's resync: the first offset from `from` on where a frame of the
// stream starts that lies wholly inside the data and is followed by another
// one, by the end of the data or by the ID3v1 tag. An ID3v2 tag on the way
// (files joined end to end) is skipped whole, as the decoder skips it, so
// that no false sync inside it is taken. -1 when there is none.
int64_t Resync(const State& s, const StreamContinuation& stream, int64_t from) {
    const int64_t size = DataSize(s);
    const std::span<const uint8_t> data(s.FileData.data(), static_cast<size_t>(size));
    for (int64_t q = std::max<int64_t>(from, 0); q <= size - 4; ++q) {
        if (const auto tag = Id3v2TagSize(data.subspan(static_cast<size_t>(q)))) {
            q += *tag - 1;
            continue;
        }
        const int32_t length = stream.FrameAt(s.FileData, q);
        const int64_t next = q + length;
        if (length > 0 && next <= size &&
            (stream.FrameAt(s.FileData, next) > 0 || next == size || (s.HasId3v1 && next == size - 128))) {
            return q;
        }
    }
    return -1;
}

}  // namespace

void LoadSourceFile(State& s, const ProgressFn& progress, const FreshBufferFn& fresh) {
    std::error_code ec;
    const std::filesystem::path path(s.SourcePath);
    errno = 0;
    FilePtr file(std::fopen(s.SourcePath.c_str(), "rb"));
    if (!file) FailOpen(s, errno != 0 ? std::strerror(errno) : "The file could not be opened.");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) FailOpen(s, ec.message());
    // Frame offsets are signed 32-bit: a larger file could not be indexed.
    if (size > static_cast<std::uintmax_t>(std::numeric_limits<int32_t>::max())) {
        FailOpen(s, "The file is too large: files of 2 GiB or more are not supported.");
    }
    const auto total = static_cast<size_t>(size);

    std::vector<uint8_t> data;
    std::vector<uint8_t> chunk;
    try {
        data.reserve(total);
        chunk.resize(std::min(LoadChunkBytes, total));
    } catch (const std::bad_alloc&) {
        FailOpen(s, "There is not enough memory to load it.");
    }
    // The reserved storage, still empty: nothing has touched its pages yet.
    if (fresh && total > 0) fresh(data.data(), total);

    // In large steps, so that progress can be shown. Each step is appended to
    // the reserved buffer from a small one that stays in the cache: sizing the
    // buffer first would fill the whole file's size with zeros, a pass over
    // memory that costs about as much as the read itself.
    size_t done = 0;
    try {
        while (done < total) {
            const size_t want = std::min(LoadChunkBytes, total - done);
            const size_t got = std::fread(chunk.data(), 1, want, file.get());
            data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
            done += got;
            if (got < want) {
                const bool failed = std::ferror(file.get()) != 0;
                const int err = errno;
                throw SarvelloError("Cannot read file \"" + s.SourcePath + "\". " +
                                    (failed && err != 0 ? std::string(std::strerror(err))
                                                        : std::string("The file ended before its size was read.")));
            }
            s.TransferOffset = static_cast<uint32_t>(done);
            s.ProgressPercent = static_cast<double>(done) / static_cast<double>(total) * 100.0;
            if (progress) progress(s.ProgressPercent);
        }
    } catch (...) {
        s.ProgressPercent = 0.0;
        throw;
    }
    file.reset();

    s.FileData = std::move(data);
    s.FileSize = static_cast<uint32_t>(total);
    NoteSourceTags(s);
    s.ProgressPercent = 0.0;
}

void NoteSourceTags(State& s) {
    const auto& d = s.FileData;
    const size_t total = d.size();
    const auto id3v2 = Id3v2TagSize(d);
    s.HasId3v2 = id3v2.has_value();
    if (id3v2) s.Id3v2Size = static_cast<int32_t>(*id3v2);
    s.SourceTag.fill(0);
    s.HasId3v1 = false;
    if (total >= s.SourceTag.size()) {
        std::copy(d.end() - static_cast<std::ptrdiff_t>(s.SourceTag.size()), d.end(), s.SourceTag.begin());
        s.HasId3v1 = HasTagIdentifier(s.SourceTag);
    }
}

int32_t ScanForHeader(const State& s, int32_t from) {
    const int64_t limit = std::min<int64_t>(HeaderScanLimit, DataSize(s) - 4);
    if (from >= limit) return from;
    for (int64_t p = std::max<int64_t>(from, 0); p < limit; ++p) {
        if (HeaderPlausible(s.FileData, p)) return static_cast<int32_t>(p);
    }
    return static_cast<int32_t>(limit);
}

bool IsInformationFrame(const std::vector<uint8_t>& data, int64_t offset) {
    if (!HeaderPlausible(data, offset)) return false;
    const auto at = static_cast<size_t>(offset);
    const MpegHeader h = DecodeMpegHeader(data[at + 1], data[at + 2], data[at + 3]);
    if (h.Layer != MpegLayerId::Layer3 || h.SideInfoSize == 0) return false;  // only Layer III streams carry them
    const auto sideInfo = static_cast<size_t>(h.SideInfoSize);
    // The tag sits where the side information of a frame without CRC ends,
    // whether or not the frame has a CRC, and everything between the CRC
    // field and the tag is zero. Encoders write it so, and the decoder looks
    // for exactly this.
    const size_t tag = at + 4 + sideInfo;
    if (tag + 8 > data.size()) return false;
    for (size_t i = at + 6; i < tag; ++i) {
        if (data[i] != 0) return false;
    }
    return std::memcmp(&data[tag], "Xing", 4) == 0 || std::memcmp(&data[tag], "Info", 4) == 0;
}

void FindFirstFrame(State& s) {
    const int32_t start = s.HasId3v2 ? s.Id3v2Size : 0;
    const int64_t size = DataSize(s);
    const FrameDecoderState savedDecoder = s.Decoder;
    const int32_t savedChannels = s.Channels;
    auto fail = [&](const std::string& why) {
        s.Decoder = savedDecoder;
        s.Channels = savedChannels;
        throw SarvelloError(why);
    };

    // Each attempt takes the next plausible header and accepts it when the
    // header one computed frame length further on is plausible too; a false
    // sync in a gap or in junk is skipped unless its successor happens to fit.
    // A candidate at or past the scan limit is taken as it comes, but it must
    // still be a plausible header itself.
    int64_t from = start;
    int64_t first = -1;
    while (first < 0) {
        if (from < 0 || from > size - 4 || from > std::numeric_limits<int32_t>::max()) {
            fail("No MPEG audio frame was found in \"" + s.SourcePath + "\".");
        }
        const int64_t p = ScanForHeader(s, static_cast<int32_t>(from));
        if (!HeaderPlausible(s.FileData, p)) {
            from = std::max(from, p) + 1;
            continue;
        }
        DecodeFirstFrame(s, p);
        if (s.Decoder.FrameLength >= 4 && HeaderPlausible(s.FileData, p + s.Decoder.FrameLength)) {
            first = p;
        } else {
            from = p + 1;
        }
    }
    // An information frame carries no audio and is not decoded: the audio
    // starts with the frame after it.
    if (IsInformationFrame(s.FileData, first)) {
        first += s.Decoder.FrameLength;
        DecodeFirstFrame(s, first);
    }
    s.FrameSearchStart = start;
    s.FirstFrameOffset = static_cast<int32_t>(first);
}

void ComputeTotals(State& s) {
    const int32_t spf = MpegSamplesPerFrame(s.Decoder.MpegVersion, s.Decoder.MpegLayer);
    if (spf == 0) {
        throw SarvelloError("The MPEG version or layer of the first frame is not known, so the frames cannot be counted.");
    }
    if (s.Channels <= 0) {
        throw SarvelloError("The channel count of the stream is not known, so the frames cannot be counted.");
    }
    const double bytesPerFrame = static_cast<double>(spf) * 2.0 * static_cast<double>(s.Channels);
    const double frames = std::nearbyint(static_cast<double>(s.DecodedLength) / bytesPerFrame);
    // Frame numbers are 32-bit throughout (cut lines, offsets, the peak table).
    if (frames > static_cast<double>(INT32_MAX)) {
        throw SarvelloError("The file is too long: it has more frames than the program can index.");
    }
    s.SamplesPerFrame = spf;
    if (s.Decoder.HeaderSampleRate != 0) {
        s.FrameDuration = static_cast<double>(spf) / static_cast<double>(s.Decoder.HeaderSampleRate);
    }
    s.FrameCount = static_cast<uint32_t>(frames);
}

std::string StreamInfoText(const State& s) {
    const FrameDecoderState& d = s.Decoder;
    return std::string("MPEG-") + MpegVersionText(d.MpegVersion) + "   Layer" + MpegLayerText(d.MpegLayer) + "   " +
           std::to_string(d.DisplayBitrate) + "kbps   " + d.ChannelModeText + "   " + std::to_string(s.SampleRate) +
           "Hz   " + TimeToText(true, s.DurationSeconds);
}

void AllocateFrameTables(State& s) {
    const size_t frames = s.FrameCount;
    const size_t peaks = 2 * frames + 11;
    s.FrameOffsets.assign(frames, 0);
    s.PeakMaxLeft.assign(peaks, 0);
    s.PeakMinLeft.assign(peaks, 0);
    s.PeakMaxRight.assign(peaks, 0);
    s.PeakMinRight.assign(peaks, 0);
}

void WalkFrames(State& s, FrameViewerData* viewer) {
    if (s.FrameOffsets.size() < s.FrameCount) s.FrameOffsets.resize(s.FrameCount, 0);
    const int64_t size = DataSize(s);
    const StreamContinuation stream{ParseMpegHeaderAt(s.FileData, s.FirstFrameOffset), s.Decoder.FreeFormatLength};
    int64_t scan = s.FirstFrameOffset;
    int32_t counter = 0;
    for (uint32_t i = 0; i < s.FrameCount; ++i) {
        if (scan < 0 || scan > size - 4) break;
        int32_t length = stream.FrameAt(s.FileData, scan);
        if (length == 0) {
            // Junk where a frame should start: go on at the next real frame.
            scan = Resync(s, stream, scan);
            if (scan < 0) {
                scan = size;
                break;
            }
            length = stream.FrameAt(s.FileData, scan);
        }
        // A frame the data ends inside is not decoded: it is not indexed.
        if (scan + length > size) break;
        s.ScanOffset = static_cast<int32_t>(scan);
        s.FrameOffsets[i] = s.ScanOffset;
        ComputeFrameLength(s, s.ScanOffset);
        ReadGlobalGains(s, s.ScanOffset);
        if (viewer != nullptr && i < static_cast<uint32_t>(FrameViewerData::RowCount)) {
            viewer->RecordViewerRow(static_cast<int>(i), s);
        }
        scan += length;
        ++counter;
    }
    s.IndexedFrameCount = counter;
    s.ScanOffset = static_cast<int32_t>(std::clamp<int64_t>(scan, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace sarvello
