#include "core/SampleExactPart.h"

#include <algorithm>

#include "core/Crc16.h"
#include "core/PartTable.h"
#include "core/PeakWorkPlan.h"
#include "core/SourceAnalysis.h"

namespace sarvello {

std::optional<SourceEncoderTag> SourceEncoderTagOf(const State& s) {
    // The information frame ends where the first audio frame starts.
    const int64_t first = s.FirstFrameOffset;
    for (int64_t at = std::max<int64_t>(s.FrameSearchStart, 0); at + 4 <= first; ++at) {
        if (!IsInformationFrame(s.FileData, at)) continue;
        const auto reach = ReadLayer3Reach(s.FileData, at, s.Decoder.FreeFormatLength);
        if (reach && at + reach->FrameLength == first) return ReadSourceEncoderTag(s.FileData, at);
    }
    return std::nullopt;
}

std::optional<SampleExactPrefix> BuildSampleExactPrefix(const State& s, int p, ByteRange range,
                                                        const std::optional<SourceEncoderTag>& source) {
    const int64_t indexed = std::min<int64_t>(s.IndexedFrameCount, static_cast<int64_t>(s.FrameOffsets.size()));
    if (indexed <= 0 || p < 1 || p > s.Count()) return std::nullopt;
    // The header and silent frames take the stream's kind from its first frame.
    if (!ReadLayer3Reach(s.FileData, s.FrameOffsets[0], s.Decoder.FreeFormatLength)) return std::nullopt;
    const auto firstOffset = static_cast<size_t>(s.FrameOffsets[0]);
    const std::array<uint8_t, 4> stream = {s.FileData[firstOffset], s.FileData[firstOffset + 1],
                                           s.FileData[firstOffset + 2], s.FileData[firstOffset + 3]};
    const auto first = static_cast<uint32_t>(s.PartFirstFrame[static_cast<size_t>(p)]);
    if (first >= indexed) return std::nullopt;

    SampleExactPrefix out;
    out.WarmUp = PlanGaplessWarmUp(s, first, source.has_value());
    std::vector<uint8_t> warmUp;
    std::vector<uint32_t> starts;  // of every frame after the header frame
    auto append = [&](auto begin, auto end) {
        starts.push_back(static_cast<uint32_t>(warmUp.size()));
        warmUp.insert(warmUp.end(), begin, end);
    };
    const std::vector<uint8_t> silent = BuildSilentFrame(stream, {});
    if (silent.empty()) return std::nullopt;
    for (uint32_t i = 0; i < out.WarmUp.SilentFrames; ++i) append(silent.begin(), silent.end());
    if (out.WarmUp.Carrier) {
        const std::vector<uint8_t> carrier = BuildSilentFrame(stream, out.WarmUp.ReservoirBytes);
        if (carrier.empty()) return std::nullopt;
        append(carrier.begin(), carrier.end());
    }
    // Copies run up to the next frame's start, which the walk found.
    for (uint32_t k = out.WarmUp.CopyFirst; k < out.WarmUp.CopyEnd; ++k) {
        const int64_t at = s.FrameOffsets[k];
        const int64_t end = s.FrameOffsets[k + 1];
        if (at < 0 || end < at || end > static_cast<int64_t>(s.FileData.size())) return std::nullopt;
        append(s.FileData.begin() + at, s.FileData.begin() + end);
    }

    // The part's own frames, and whether they keep one bitrate.
    GaplessHeaderFields fields;
    fields.StreamHeader = stream;
    const uint8_t bitrate = s.FileData[static_cast<size_t>(s.FrameOffsets[first]) + 2] >> 4;
    for (int64_t k = first; k < indexed && s.FrameOffsets[static_cast<size_t>(k)] < static_cast<int64_t>(range.End); ++k) {
        const auto at = static_cast<uint32_t>(s.FrameOffsets[static_cast<size_t>(k)]);
        starts.push_back(static_cast<uint32_t>(warmUp.size()) + at - range.Begin);
        if (size_t{at} + 2 < s.FileData.size() && (s.FileData[at + 2] >> 4) != bitrate) fields.Vbr = true;
    }
    out.Frames = static_cast<uint32_t>(starts.size());

    // The source's padding belongs to its last frame: only a part that holds
    // it drops the padding (the walk may have left the last frames out).
    const bool atEnd = p == s.Count() && indexed >= static_cast<int64_t>(s.FrameCount);
    out.Trim = PartTrim(first, atEnd, out.WarmUp.Frames(), s.SamplesPerFrame, source);
    fields.FrameStarts = std::move(starts);
    fields.MusicBytes = static_cast<uint32_t>(warmUp.size()) + (range.End - range.Begin);
    const uint16_t crc = Crc16Arc(warmUp.data(), warmUp.size());
    fields.MusicCrc = Crc16Arc(s.FileData.data() + range.Begin, range.End - range.Begin, crc);
    fields.Delay = out.Trim.Delay;
    fields.Padding = out.Trim.Padding;
    fields.Source = source;

    out.Bytes = BuildGaplessHeaderFrame(fields);
    if (out.Bytes.empty()) return std::nullopt;
    out.Bytes.insert(out.Bytes.end(), warmUp.begin(), warmUp.end());
    return out;
}

}  // namespace sarvello
