#include "core/mpeg/SourceAnalysis.h"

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

#include "core/mpeg/FrameHeader.h"
#include "core/mpeg/FrameViewerData.h"
#include "core/tags/Id3v1.h"
#include "core/mpeg/Layer3.h"
#include "core/mpeg/MpegHeader.h"
#include "core/text/TimeText.h"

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

[[noreturn]] void FailOpen(const SourceFile& source, const std::string& reason) {
    throw SarvelloError("Cannot open file \"" + source.SourcePath + "\". " + reason);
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
void DecodeFirstFrame(const SourceFile& source, StreamInfo& stream, int64_t p) {
    const auto at = static_cast<size_t>(p);
    const auto& d = source.FileData;
    FrameDecoderState& decoder = stream.Decoder;
    DecodeHeader(stream, d[at + 1], d[at + 2], d[at + 3]);
    decoder.FreeFormatLength = 0;
    if ((d[at + 2] >> 4) == 0) {
        decoder.FreeFormatLength = MeasureFreeFormat(d, p);
        if (decoder.FreeFormatLength > 0) {
            decoder.Bitrate = FreeFormatBitrate(decoder);
            decoder.DisplayBitrate = decoder.Bitrate;
        }
    }
    ComputeFrameLength(source, decoder, static_cast<int32_t>(p));
}

// The walk's resync: the first offset from `from` on where a frame of the
// stream starts that lies wholly inside the data and is followed by another
// one, by the end of the data or by the ID3v1 tag. An ID3v2 tag on the way
// (files joined end to end) is skipped whole, as the decoder skips it, so
// that no false sync inside it is taken. -1 when there is none.
int64_t Resync(const SourceFile& source, const StreamContinuation& stream, int64_t from) {
    const int64_t size = source.DataSize();
    const std::span<const uint8_t> data(source.FileData.data(), static_cast<size_t>(size));
    for (int64_t q = std::max<int64_t>(from, 0); q <= size - 4; ++q) {
        if (const auto tag = Id3v2TagSize(data.subspan(static_cast<size_t>(q)))) {
            q += *tag - 1;
            continue;
        }
        const int32_t length = stream.FrameAt(source.FileData, q);
        const int64_t next = q + length;
        if (length > 0 && next <= size &&
            (stream.FrameAt(source.FileData, next) > 0 || next == size || (source.HasId3v1 && next == size - 128))) {
            return q;
        }
    }
    return -1;
}

}  // namespace

void LoadSourceFile(SourceFile& source, const ProgressFn& progress, const FreshBufferFn& fresh) {
    std::error_code ec;
    const std::filesystem::path path(source.SourcePath);
    errno = 0;
    FilePtr file(std::fopen(source.SourcePath.c_str(), "rb"));
    if (!file) FailOpen(source, errno != 0 ? std::strerror(errno) : "The file could not be opened.");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) FailOpen(source, ec.message());
    // Frame offsets are signed 32-bit: a larger file could not be indexed.
    if (size > static_cast<std::uintmax_t>(std::numeric_limits<int32_t>::max())) {
        FailOpen(source, "The file is too large: files of 2 GiB or more are not supported.");
    }
    const auto total = static_cast<size_t>(size);

    std::vector<uint8_t> data;
    std::vector<uint8_t> chunk;
    try {
        data.reserve(total);
        chunk.resize(std::min(LoadChunkBytes, total));
    } catch (const std::bad_alloc&) {
        FailOpen(source, "There is not enough memory to load it.");
    }
    // The reserved storage, still empty: nothing has touched its pages yet.
    if (fresh && total > 0) fresh(data.data(), total);

    // In large steps, so that progress can be shown. Each step is appended to
    // the reserved buffer from a small one that stays in the cache: sizing the
    // buffer first would fill the whole file's size with zeros, a pass over
    // memory that costs about as much as the read itself.
    size_t done = 0;
    while (done < total) {
        const size_t want = std::min(LoadChunkBytes, total - done);
        const size_t got = std::fread(chunk.data(), 1, want, file.get());
        data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        done += got;
        if (got < want) {
            const bool failed = std::ferror(file.get()) != 0;
            const int err = errno;
            throw SarvelloError("Cannot read file \"" + source.SourcePath + "\". " +
                                (failed && err != 0 ? std::string(std::strerror(err))
                                                    : std::string("The file ended before its size was read.")));
        }
        if (progress) progress(static_cast<double>(done) / static_cast<double>(total) * 100.0);
    }
    file.reset();

    source.FileData = std::move(data);
    source.FileSize = static_cast<uint32_t>(total);
    NoteSourceTags(source);
}

void NoteSourceTags(SourceFile& source) {
    const auto& d = source.FileData;
    const size_t total = d.size();
    const auto id3v2 = Id3v2TagSize(d);
    source.HasId3v2 = id3v2.has_value();
    if (id3v2) source.Id3v2Size = static_cast<int32_t>(*id3v2);
    source.SourceTag.fill(0);
    source.HasId3v1 = false;
    if (total >= source.SourceTag.size()) {
        std::copy(d.end() - static_cast<std::ptrdiff_t>(source.SourceTag.size()), d.end(), source.SourceTag.begin());
        source.HasId3v1 = HasTagIdentifier(source.SourceTag);
    }
}

int32_t ScanForHeader(const SourceFile& source, int32_t from) {
    const int64_t limit = std::min<int64_t>(HeaderScanLimit, source.DataSize() - 4);
    if (from >= limit) return from;
    for (int64_t p = std::max<int64_t>(from, 0); p < limit; ++p) {
        if (HeaderPlausible(source.FileData, p)) return static_cast<int32_t>(p);
    }
    return static_cast<int32_t>(limit);
}

void FindFirstFrame(const SourceFile& source, StreamInfo& stream) {
    const int32_t start = source.HasId3v2 ? source.Id3v2Size : 0;
    const int64_t size = source.DataSize();
    const FrameDecoderState savedDecoder = stream.Decoder;
    const int32_t savedChannels = stream.Channels;
    auto fail = [&](const std::string& why) {
        stream.Decoder = savedDecoder;
        stream.Channels = savedChannels;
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
            fail("No MPEG audio frame was found in \"" + source.SourcePath + "\".");
        }
        const int64_t p = ScanForHeader(source, static_cast<int32_t>(from));
        if (!HeaderPlausible(source.FileData, p)) {
            from = std::max(from, p) + 1;
            continue;
        }
        DecodeFirstFrame(source, stream, p);
        if (stream.Decoder.FrameLength >= 4 && HeaderPlausible(source.FileData, p + stream.Decoder.FrameLength)) {
            first = p;
        } else {
            from = p + 1;
        }
    }
    // An information frame carries no audio and is not decoded: the audio
    // starts with the frame after it.
    if (IsInformationFrame(source.FileData, first)) {
        first += stream.Decoder.FrameLength;
        DecodeFirstFrame(source, stream, first);
    }
    stream.FrameSearchStart = start;
    stream.FirstFrameOffset = static_cast<int32_t>(first);
}

void ComputeTotals(StreamInfo& stream) {
    const int32_t spf = MpegSamplesPerFrame(stream.Decoder.MpegVersion, stream.Decoder.MpegLayer);
    if (spf == 0) {
        throw SarvelloError("The MPEG version or layer of the first frame is not known, so the frames cannot be counted.");
    }
    if (stream.Channels <= 0) {
        throw SarvelloError("The channel count of the stream is not known, so the frames cannot be counted.");
    }
    const double bytesPerFrame = static_cast<double>(spf) * 2.0 * static_cast<double>(stream.Channels);
    const double frames = std::nearbyint(static_cast<double>(stream.DecodedLength) / bytesPerFrame);
    // Frame numbers are 32-bit throughout (cut lines, offsets, the peak table).
    if (frames > static_cast<double>(INT32_MAX)) {
        throw SarvelloError("The file is too long: it has more frames than the program can index.");
    }
    stream.SamplesPerFrame = spf;
    if (stream.Decoder.HeaderSampleRate != 0) {
        stream.FrameDuration = static_cast<double>(spf) / static_cast<double>(stream.Decoder.HeaderSampleRate);
    }
    stream.FrameCount = static_cast<uint32_t>(frames);
}

std::string StreamInfoText(const StreamInfo& stream) {
    const FrameDecoderState& d = stream.Decoder;
    return std::string("MPEG-") + MpegVersionText(d.MpegVersion) + "   Layer" + MpegLayerText(d.MpegLayer) + "   " +
           std::to_string(d.DisplayBitrate) + "kbps   " + d.ChannelModeText + "   " +
           std::to_string(stream.SampleRate) + "Hz   " + TimeToText(true, stream.DurationSeconds);
}

void AllocateFrameTables(uint32_t frameCount, FrameIndex& frames, PeakTable& peaks) {
    const size_t count = frameCount;
    const size_t peakEntries = 2 * count + 11;
    frames.FrameOffsets.assign(count, 0);
    peaks.PeakMaxLeft.assign(peakEntries, 0);
    peaks.PeakMinLeft.assign(peakEntries, 0);
    peaks.PeakMaxRight.assign(peakEntries, 0);
    peaks.PeakMinRight.assign(peakEntries, 0);
}

void WalkFrames(const SourceFile& source, StreamInfo& stream, FrameIndex& frames, FrameViewerData* viewer) {
    if (frames.FrameOffsets.size() < stream.FrameCount) frames.FrameOffsets.resize(stream.FrameCount, 0);
    const int64_t size = source.DataSize();
    const StreamContinuation continuation{ParseMpegHeaderAt(source.FileData, stream.FirstFrameOffset),
                                          stream.Decoder.FreeFormatLength};
    int64_t scan = stream.FirstFrameOffset;
    int32_t counter = 0;
    for (uint32_t i = 0; i < stream.FrameCount; ++i) {
        if (scan < 0 || scan > size - 4) break;
        int32_t length = continuation.FrameAt(source.FileData, scan);
        if (length == 0) {
            // Junk where a frame should start: go on at the next real frame.
            scan = Resync(source, continuation, scan);
            if (scan < 0) {
                scan = size;
                break;
            }
            length = continuation.FrameAt(source.FileData, scan);
        }
        // A frame the data ends inside is not decoded: it is not indexed.
        if (scan + length > size) break;
        frames.ScanOffset = static_cast<int32_t>(scan);
        frames.FrameOffsets[i] = frames.ScanOffset;
        ComputeFrameLength(source, stream.Decoder, frames.ScanOffset);
        ReadGlobalGains(source, stream, frames.ScanOffset);
        if (viewer != nullptr && i < static_cast<uint32_t>(FrameViewerData::RowCount)) {
            viewer->RecordViewerRow(static_cast<int>(i), source, frames.ScanOffset, stream.Decoder.FrameGains);
        }
        scan += length;
        ++counter;
    }
    frames.IndexedFrameCount = counter;
    // The decoder state read the last indexed frame last: its length is where
    // the indexed audio ends.
    frames.LastFrameLength = counter > 0 ? stream.Decoder.FrameLength : 0;
    frames.ScanOffset = static_cast<int32_t>(std::clamp<int64_t>(scan, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace sarvello
