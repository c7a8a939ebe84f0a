/*
 * Measures each frame's extreme sample values and feeds the K-weighting filter across a whole
 * stream. RunPeakPass sizes the table with PreparePeakTable. For each frame it reads one frame of
 * PCM into a heap-held PeakScratch, splits it with DeinterleaveFrame, takes the extremes with
 * MeasureFramePeaks, and copies the raw bytes into a batch. The filter takes that batch every
 * KWeightingBatchFrames frames and once more at the end. MeasurePcmFrame gives the same four
 * values straight from a byte buffer, with an SSE2 path. Progress goes through ReportPeakProgress,
 * which sends a status text only in steps of at least one point.
 */
#include "core/analysis/PeakPass.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

#include "core/analysis/Loudness.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sarvello {

namespace {

// Reads SampleBuffer[byteOffset] and [byteOffset + 1], so callers must keep byteOffset + 1 inside
// the buffer.
int16_t SampleAt(const PeakScratch& scratch, size_t byteOffset) {
    auto lo = static_cast<uint16_t>(scratch.SampleBuffer[byteOffset]);
    auto hi = static_cast<uint16_t>(scratch.SampleBuffer[byteOffset + 1]);
    // Little-endian: low byte first. Bytes 0x00 0x80 give 0x8000, which reinterprets as -32768.
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

// Samples per channel that fit both the scratch arrays and the byte buffer.
size_t UsableSamples(int32_t channels, int32_t samplesPerFrame) {
    if (samplesPerFrame <= 0 || channels <= 0) return 0;
    // Stereo fits 20002 / 4 = 5000 samples per channel and mono 20002 / 2 = 10001, so the byte
    // buffer, not PeakChannelSamples, is the tighter bound.
    size_t byChannels = PeakSampleBufferBytes / (static_cast<size_t>(channels) * 2);
    return std::min({static_cast<size_t>(samplesPerFrame), PeakChannelSamples, byChannels});
}

}  // namespace

void DeinterleaveFrame(PeakScratch& scratch, int32_t channels, int32_t samplesPerFrame) {
    size_t n = UsableSamples(channels, samplesPerFrame);
    size_t stride = static_cast<size_t>(channels) * 2;
    for (size_t s = 0; s < n; ++s) {
        scratch.SamplesLeft[s] = SampleAt(scratch, stride * s);
        // The second channel starts 2 bytes into each interleaved sample group. For mono it is
        // filled with zeros, so MeasureFramePeaks reports 0 / 0 for it.
        scratch.SamplesRight[s] = channels == 2 ? SampleAt(scratch, stride * s + 2) : int16_t{0};
    }
}

void MeasureFramePeaks(PeakScratch& scratch, int32_t samplesPerFrame) {
    int16_t maxLeft = -32767, maxRight = -32768, minLeft = 32767, minRight = 32767;
    // A negative count measures nothing, and the four values keep their starting bounds.
    size_t n = std::min(static_cast<size_t>(std::max(samplesPerFrame, 0)), PeakChannelSamples);
    for (size_t s = 0; s < n; ++s) {
        int16_t l = scratch.SamplesLeft[s];
        int16_t r = scratch.SamplesRight[s];
        if (l > maxLeft) maxLeft = l;
        if (l < minLeft) minLeft = l;
        if (r > maxRight) maxRight = r;
        if (r < minRight) minRight = r;
    }
    scratch.FrameMaxLeft = maxLeft;
    scratch.FrameMinLeft = minLeft;
    scratch.FrameMaxRight = maxRight;
    scratch.FrameMinRight = minRight;
}

// Example: 42.5 with "," gives "Calculating Peaks - 42,5%". If to_chars fails, only the label and
// "%" remain.
std::string PeakProgressText(double percent, std::string_view decimalSeparator) {
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, percent,
                                   std::chars_format::fixed, 1);
    std::string text = "Calculating Peaks - ";
    if (ec == std::errc()) {
        const std::string_view number(digits, static_cast<size_t>(end - digits));
        const size_t point = number.find('.');
        text += number.substr(0, point);
        if (point != std::string_view::npos) {
            text += decimalSeparator;
            text += number.substr(point + 1);
        }
    }
    text += '%';
    return text;
}

FramePeaks MeasurePcmFrame(const uint8_t* pcm, int32_t channels, int32_t samplesPerFrame) {
    const size_t n = samplesPerFrame > 0 ? static_cast<size_t>(samplesPerFrame) : 0;
    int16_t maxLeft = -32767, maxRight = -32768, minLeft = 32767, minRight = 32767;
    size_t s = 0;
#if defined(__SSE2__)
    // The 16-bit lanes are loaded straight from the bytes, which only matches little-endian PCM on
    // a little-endian host. Other hosts fall through to the scalar loop for every sample.
    if constexpr (std::endian::native == std::endian::little) {
        // Eight samples per step. Stereo lanes alternate left and right, so
        // the even lanes end up with the left extremes and the odd lanes with
        // the right ones; mono lanes are all left.
        const size_t values = n * (channels == 2 ? 2 : 1);
        // Lanes start at the extreme opposite bounds, so the first block sets them. The scalar
        // starting values are merged in below with std::max/min, so a left channel stuck at -32768
        // still reports -32767, as in MeasureFramePeaks.
        __m128i hi = _mm_set1_epi16(-32768), lo = _mm_set1_epi16(32767);
        size_t v = 0;
        // v advances in steps of 8, which is even, so lane 0 of every load is always a left value.
        // Only whole 8-value blocks are taken; the rest goes to the scalar tail.
        for (; v + 8 <= values; v += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pcm + 2 * v));
            hi = _mm_max_epi16(hi, x);
            lo = _mm_min_epi16(lo, x);
        }
        alignas(16) int16_t his[8], los[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(his), hi);
        _mm_store_si128(reinterpret_cast<__m128i*>(los), lo);
        for (size_t lane = 0; lane < 8; ++lane) {
            const bool left = channels != 2 || lane % 2 == 0;
            if (left) {
                maxLeft = std::max(maxLeft, his[lane]);
                minLeft = std::min(minLeft, los[lane]);
            } else {
                maxRight = std::max(maxRight, his[lane]);
                minRight = std::min(minRight, los[lane]);
            }
        }
        // Turns the value index back into a sample index. Example: stereo with 1153 samples gives
        // 2306 values; v stops at 2304, so s = 1152 and one stereo sample is left for the scalar
        // loop.
        s = v / (channels == 2 ? 2 : 1);
    }
#endif
    const size_t stride = channels == 2 ? 4 : 2;
    for (; s < n; ++s) {
        const uint8_t* at = pcm + stride * s;
        const auto l = static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
        maxLeft = std::max(maxLeft, l);
        minLeft = std::min(minLeft, l);
        if (channels == 2) {
            const auto r = static_cast<int16_t>(static_cast<uint16_t>(at[2] | (at[3] << 8)));
            maxRight = std::max(maxRight, r);
            minRight = std::min(minRight, r);
        }
    }
    // With n == 0 the right channel keeps -32768 / 32767, the same as MeasureFramePeaks on an
    // empty frame.
    if (channels != 2 && n > 0) {
        // A mono frame's second channel is all zeros.
        maxRight = 0;
        minRight = 0;
    }
    return {maxLeft, minLeft, maxRight, minRight};
}

void ReportPeakProgress(ProgressState& progressState, double percent, const ProgressFn& progress,
                        const StatusTextFn& status) {
    progressState.ProgressPercent = percent;
    // Example: last shown 3.0; 3.9 sends no text, 4.0 sends one and becomes the new mark.
    if (progressState.ProgressPercent - progressState.LastShownPercent >= 1.0) {
        progressState.LastShownPercent = progressState.ProgressPercent;
        if (status) status(PeakProgressText(progressState.ProgressPercent, progressState.DecimalSeparator));
    }
    // The progress callback runs on every step, even when the text was held back.
    if (progress) progress(progressState.ProgressPercent);
}

void PreparePeakTable(const StreamInfo& stream, PeakTable& peaks) {
    const int32_t channels = stream.Channels;
    const int32_t samplesPerFrame = stream.SamplesPerFrame;
    const uint32_t frameCount = stream.FrameCount;
    // With no frames nothing is read, so any format is accepted.
    if (frameCount > 0) {
        bool fits = (channels == 1 || channels == 2) && samplesPerFrame >= 0 &&
                    static_cast<size_t>(samplesPerFrame) <= PeakChannelSamples &&
                    static_cast<size_t>(samplesPerFrame) * static_cast<size_t>(channels) * 2 <=
                        PeakSampleBufferBytes;
        if (!fits) throw SarvelloError("Cannot calculate peaks: unsupported frame format.");
    }
    // The table is sized by the open sequence; a smaller one would be written
    // past its end, so it is brought to the same size here.
    size_t needed = 2 * static_cast<size_t>(frameCount) + 11;
    for (auto* table : {&peaks.PeakMaxLeft, &peaks.PeakMinLeft, &peaks.PeakMaxRight, &peaks.PeakMinRight})
        if (table->size() < needed) table->resize(needed, 0);
    for (auto* table : {&peaks.EnergyLeft, &peaks.EnergyRight})
        if (table->size() < frameCount) table->resize(frameCount, 0.0f);
    // EnergyPieces - 1 share values per frame, matching the stride RunPeakPass uses for each
    // batch.
    const size_t shares = static_cast<size_t>(EnergyPieces(stream.SampleRate, samplesPerFrame) - 1) * frameCount;
    if (peaks.EnergyShares.size() < shares) peaks.EnergyShares.resize(shares, 0);
}

void RunPeakPass(const StreamInfo& stream, PeakTable& peaks, ProgressState& progressState, PcmSource& pcm,
                 const ProgressFn& progress, const StatusTextFn& status, double fromPercent) {
    PreparePeakTable(stream, peaks);
    const int32_t channels = stream.Channels;
    const int32_t samplesPerFrame = stream.SamplesPerFrame;
    const uint32_t frameCount = stream.FrameCount;

    if (status && fromPercent <= 0.0) status("Calculating Peaks");
    const double share = (100.0 - fromPercent) / 100.0;
    // PeakScratch is about 60 KB of arrays, so it is placed on the heap rather than the stack.
    auto scratch = std::make_unique<PeakScratch>();
    // One filter object serves the whole stream, so its state carries on from batch to batch and
    // from frame to frame.
    KWeightingFilter filter(stream.SampleRate);
    const size_t request = static_cast<size_t>(samplesPerFrame) * static_cast<size_t>(channels) * 2;
    // The filter takes the frames in batches, which it runs through faster
    // than one by one.
    std::vector<uint8_t> batch(frameCount > 0 ? request * KWeightingBatchFrames : 0);
    uint32_t batchStart = 0;
    const int32_t pieces = EnergyPieces(stream.SampleRate, samplesPerFrame);
    const auto sharesPerFrame = static_cast<size_t>(pieces - 1);
    // Filters frames batchStart..end-1 that were gathered in `batch`, writing energies at the same
    // frame indices. It then moves batchStart on even when nothing was filtered.
    const auto filterBatch = [&](uint32_t end) {
        if (end > batchStart)
            filter.FilterFrames(batch.data(), channels, samplesPerFrame, end - batchStart,
                                peaks.EnergyLeft.data() + batchStart, peaks.EnergyRight.data() + batchStart,
                                peaks.EnergyShares.data() + sharesPerFrame * batchStart, pieces);
        batchStart = end;
    };
    for (uint32_t j = 0; j < frameCount; ++j) {
        // The min guards against a source that reports more bytes than were requested.
        size_t got = std::min(pcm.Read(scratch->SampleBuffer.data(), request), request);
        // Bytes not delivered must not pass for audio: the previous frame's
        // samples would otherwise be measured again.
        if (got < request) std::memset(scratch->SampleBuffer.data() + got, 0, request - got);
        DeinterleaveFrame(*scratch, channels, samplesPerFrame);
        MeasureFramePeaks(*scratch, samplesPerFrame);
        peaks.PeakMaxLeft[j] = scratch->FrameMaxLeft;
        peaks.PeakMinLeft[j] = scratch->FrameMinLeft;
        peaks.PeakMaxRight[j] = scratch->FrameMaxRight;
        peaks.PeakMinRight[j] = scratch->FrameMinRight;
        // The copy comes after the zero-fill, so the filter also sees undelivered bytes as
        // silence.
        if (request > 0) std::memcpy(batch.data() + request * (j - batchStart), scratch->SampleBuffer.data(), request);
        // Filters when the batch holds KWeightingBatchFrames frames; the loop after the frames
        // filters the partial remainder.
        if (j + 1 - batchStart == KWeightingBatchFrames) filterBatch(j + 1);
        // Uses j, not j + 1, so the last frame reports just below 100. Example: 200 frames from
        // 40%: share 0.6, and j = 199 gives 40 + 0.6 * 99.5 = 99.7.
        const double percent = static_cast<double>(j) / static_cast<double>(frameCount) * 100.0;
        ReportPeakProgress(progressState, fromPercent + share * percent, progress, status);
    }
    filterBatch(frameCount);
    // Zero makes the status line drop its progress bar.
    progressState.ProgressPercent = 0.0;
}

}  // namespace sarvello
