#include "core/SampleExactPart.h"

#include <algorithm>

#include "core/Crc16.h"
#include "core/Layer3.h"

namespace sarvello {

SampleExactBuild BuildSampleExactPrefix(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                        const PartTable& parts, int p, ByteRange range,
                                        const std::optional<SourceEncoderTag>& tag) {
    SampleExactBuild build;
    const auto indexed = static_cast<int64_t>(frames.IndexedCount());
    if (indexed <= 0 || p < 1 || p > parts.Count()) return build;
    const std::vector<uint8_t>& data = source.FileData;
    const std::vector<int32_t>& offsets = frames.FrameOffsets;
    const auto first = static_cast<uint32_t>(parts.First(p));
    if (first >= indexed) return build;

    SampleExactPrefix out;
    out.WarmUp = PlanGaplessWarmUp(source, stream, frames, first, tag.has_value());
    // The header and silent frames look like the first source frame after
    // them: the first copied frame, else the part's first frame.
    const uint32_t follower = out.WarmUp.CopyEnd > out.WarmUp.CopyFirst ? out.WarmUp.CopyFirst : first;
    const int64_t followerAt = offsets[follower];
    if (!ReadLayer3Reach(data, followerAt, stream.Decoder.FreeFormatLength)) return build;
    const auto at = static_cast<size_t>(followerAt);
    const std::array<uint8_t, 4> header = {data[at], data[at + 1], data[at + 2], data[at + 3]};

    std::vector<uint8_t> warmUp;
    std::vector<uint32_t> starts;  // of every frame after the header frame
    auto append = [&](auto begin, auto end) {
        starts.push_back(static_cast<uint32_t>(warmUp.size()));
        warmUp.insert(warmUp.end(), begin, end);
    };
    const std::vector<uint8_t> silent = BuildSilentFrame(header, {});
    if (silent.empty()) return build;
    for (uint32_t i = 0; i < out.WarmUp.SilentFrames; ++i) append(silent.begin(), silent.end());
    if (out.WarmUp.Carrier) {
        const std::vector<uint8_t> carrier = BuildSilentFrame(header, out.WarmUp.ReservoirBytes);
        if (carrier.empty()) return build;
        append(carrier.begin(), carrier.end());
    }
    // Copies run up to the next frame's start, which the walk found.
    for (uint32_t k = out.WarmUp.CopyFirst; k < out.WarmUp.CopyEnd; ++k) {
        const int64_t from = offsets[k];
        const int64_t end = offsets[k + 1];
        if (from < 0 || end < from || end > static_cast<int64_t>(data.size())) return build;
        append(data.begin() + from, data.begin() + end);
    }

    // The part's own frames, and whether they keep one bitrate.
    GaplessHeaderFields fields;
    fields.StreamHeader = header;
    const uint8_t bitrate = data[static_cast<size_t>(offsets[first]) + 2] >> 4;
    for (int64_t k = first; k < indexed && offsets[static_cast<size_t>(k)] < static_cast<int64_t>(range.End); ++k) {
        const auto frameAt = static_cast<uint32_t>(offsets[static_cast<size_t>(k)]);
        starts.push_back(static_cast<uint32_t>(warmUp.size()) + frameAt - range.Begin);
        if (size_t{frameAt} + 2 < data.size() && (data[frameAt + 2] >> 4) != bitrate) fields.Vbr = true;
    }
    out.Frames = static_cast<uint32_t>(starts.size());

    // The source's padding belongs to its last frame: only a part that holds
    // it drops the padding (the walk may have left the last frames out), and
    // decoders drop it only where the tag counts the frames there are.
    const bool atEnd = p == parts.Count() && indexed >= static_cast<int64_t>(stream.FrameCount) && tag &&
                       tag->Frames == stream.FrameCount;
    out.Trim = PartTrim(first, atEnd, out.WarmUp.Frames(), stream.SamplesPerFrame, tag);
    const int64_t samples = int64_t{out.Frames} * stream.SamplesPerFrame - (out.Trim.Delay + DecoderDelaySamples) -
                            std::max(out.Trim.Padding - DecoderDelaySamples, 0);
    if (out.Frames <= 1 || samples <= 0) {
        build.Reason = PlainPartReason::TooShort;
        return build;
    }
    fields.FrameStarts = std::move(starts);
    fields.MusicBytes = static_cast<uint32_t>(warmUp.size()) + (range.End - range.Begin);
    const uint16_t crc = Crc16Arc(warmUp.data(), warmUp.size());
    fields.MusicCrc = Crc16Arc(data.data() + range.Begin, range.End - range.Begin, crc);
    fields.Delay = out.Trim.Delay;
    fields.Padding = out.Trim.Padding;
    fields.Source = tag;

    out.Bytes = BuildGaplessHeaderFrame(fields);
    if (out.Bytes.empty()) return build;
    out.Bytes.insert(out.Bytes.end(), warmUp.begin(), warmUp.end());
    build.Prefix = std::move(out);
    return build;
}

}  // namespace sarvello
