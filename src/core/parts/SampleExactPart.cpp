#include "core/parts/SampleExactPart.h"

#include <algorithm>

#include "core/mpeg/Crc16.h"
#include "core/mpeg/Layer3.h"

namespace sarvello {

namespace {

// Where cut line c's sample lies: the frame that holds it and the samples of
// that frame's output before it. A line without offset is its frame's start.
struct CutPlace {
    int64_t Frame = 0;
    int32_t Skip = 0;
};

CutPlace PlaceOfCut(const PartTable& parts, int c, int64_t spf) {
    const int64_t offset = parts.CutOffset(c);
    if (offset == 0 || spf <= 0) return {parts.Cut(c), 0};
    // Floor division: a negative offset lies in an earlier frame.
    const int64_t back = offset >= 0 ? offset / spf : -((-offset + spf - 1) / spf);
    return {parts.Cut(c) + back, static_cast<int32_t>(offset - back * spf)};
}

}  // namespace

std::optional<SampleExactSpan> PartSampleSpan(const SourceFile& source, const StreamInfo& stream,
                                              const FrameIndex& frames, const PartTable& parts, int p) {
    const std::optional<ByteRange> plain = PartByteRange(source, frames, parts, p);
    if (!plain) return std::nullopt;
    const int count = parts.Count();
    SampleExactSpan span;
    span.HoldsLast = p == count;
    const bool offsets = parts.CutOffset(p) != 0 || (p < count && parts.CutOffset(p + 1) != 0);
    if (!offsets) {
        span.First = static_cast<uint32_t>(parts.First(p));
        span.End = static_cast<uint32_t>(std::max(parts.Last(p), parts.First(p) - 1) + 1);
        span.Range = *plain;
        return span;
    }
    const int64_t spf = stream.SamplesPerFrame;
    const auto indexed = static_cast<int64_t>(frames.IndexedCount());
    const CutPlace start = PlaceOfCut(parts, p, spf);
    int64_t end = int64_t{parts.Last(p)} + 1;
    int64_t drop = 0;
    if (p < count) {
        const CutPlace next = PlaceOfCut(parts, p + 1, spf);
        end = next.Frame + (next.Skip > 0 ? 1 : 0);
        drop = next.Skip > 0 ? spf - next.Skip : 0;
    }
    // A boundary frame the walk did not reach: the part ends with the indexed audio.
    if (end > indexed) {
        end = indexed;
        drop = 0;
    }
    if (start.Frame < 0 || start.Frame >= end) return std::nullopt;
    const int64_t begin = frames.FrameOffsets[static_cast<size_t>(start.Frame)];
    int64_t endByte = end < indexed ? int64_t{frames.FrameOffsets[static_cast<size_t>(end)]} : frames.IndexedEnd();
    endByte = std::min(endByte, source.DataSize());
    if (begin < 0 || endByte <= begin) return std::nullopt;
    span.First = static_cast<uint32_t>(start.Frame);
    span.End = static_cast<uint32_t>(end);
    span.Range = {static_cast<uint32_t>(begin), static_cast<uint32_t>(endByte)};
    span.StartSkip = start.Skip;
    span.EndDrop = static_cast<int32_t>(drop);
    return span;
}

SampleExactBuild BuildSampleExactPrefix(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                                        const SampleExactSpan& span, const std::optional<SourceEncoderTag>& tag) {
    SampleExactBuild build;
    const auto indexed = static_cast<int64_t>(frames.IndexedCount());
    if (indexed <= 0) return build;
    const std::vector<uint8_t>& data = source.FileData;
    const std::vector<int32_t>& offsets = frames.FrameOffsets;
    const uint32_t first = span.First;
    const ByteRange range = span.Range;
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
    const bool atEnd =
        span.HoldsLast && indexed >= static_cast<int64_t>(stream.FrameCount) && tag && tag->Frames == stream.FrameCount;
    if (!PartDelayFits(first, out.WarmUp.Frames(), stream.SamplesPerFrame, tag, span.StartSkip)) return build;
    out.Trim = PartTrim(first, atEnd, out.WarmUp.Frames(), stream.SamplesPerFrame, tag, span.StartSkip, span.EndDrop);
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
