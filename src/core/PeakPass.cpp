/*
 * Builds the per-frame peak table from decoded 16-bit little-endian interleaved PCM. RunPeakPass
 * checks the frame format and makes sure the four peak tables are large enough. It then reads one
 * frame's bytes at a time into a single PeakScratch and calls DeinterleaveFrame and then
 * MeasureFramePeaks on it. It stores that frame's largest and smallest left and right samples at
 * the frame's index and reports progress. The two helpers communicate only through the scratch, so
 * they must run in that order after each read.
 */
#include "core/PeakPass.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace sarvello {

namespace {

int16_t SampleAt(const PeakScratch& scratch, size_t byteOffset) {
    // Bytes are little-endian: low byte first, so bytes 0x34, 0x12 give 0x1234.
    auto lo = static_cast<uint16_t>(scratch.SampleBuffer[byteOffset]);
    auto hi = static_cast<uint16_t>(scratch.SampleBuffer[byteOffset + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

// Samples per channel that fit both the scratch arrays and the byte buffer.
size_t UsableSamples(int32_t channels, int32_t samplesPerFrame) {
    if (samplesPerFrame <= 0 || channels <= 0) return 0;
    // Each sample slot spans all channels at 2 bytes per channel, so stereo fits a quarter of the
    // buffer's bytes as samples per channel.
    size_t byChannels = PeakSampleBufferBytes / (static_cast<size_t>(channels) * 2);
    return std::min({static_cast<size_t>(samplesPerFrame), PeakChannelSamples, byChannels});
}

}  // namespace

void DeinterleaveFrame(PeakScratch& scratch, int32_t channels, int32_t samplesPerFrame) {
    size_t n = UsableSamples(channels, samplesPerFrame);
    // Sample s starts at byte stride*s; for stereo the right channel is the next 2 bytes, so 4s
    // and 4s+2.
    size_t stride = static_cast<size_t>(channels) * 2;
    for (size_t s = 0; s < n; ++s) {
        scratch.SamplesLeft[s] = SampleAt(scratch, stride * s);
        // Mono frames fill the right channel with zeros, so their right peaks come out 0.
        scratch.SamplesRight[s] = channels == 2 ? SampleAt(scratch, stride * s + 2) : int16_t{0};
    }
}

void MeasureFramePeaks(PeakScratch& scratch, int32_t samplesPerFrame) {
    int16_t maxLeft = -32767, maxRight = -32768, minLeft = 32767, minRight = 32767;
    // A negative samplesPerFrame measures nothing, and the frame fields keep the starting values.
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

std::string PeakProgressText(double percent) {
    char digits[32];
    // Fixed notation with one decimal, e.g. 42.0 gives "Calculating Peaks - 42.0%"; if conversion
    // fails the number is dropped but the '%' is still appended.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, percent,
                                   std::chars_format::fixed, 1);
    std::string text = "Calculating Peaks - ";
    if (ec == std::errc()) text.append(digits, end);
    text += '%';
    return text;
}

void RunPeakPass(State& st, PcmSource& pcm, const ProgressFn& progress,
                 const StatusTextFn& status) {
    const int32_t channels = st.Channels;
    const int32_t samplesPerFrame = st.SamplesPerFrame;
    const uint32_t frameCount = st.FrameCount;
    if (frameCount > 0) {
        // Only mono or stereo, and only frames whose samples fit the scratch arrays and whose
        // bytes fit SampleBuffer, since request below is read straight into it.
        bool fits = (channels == 1 || channels == 2) && samplesPerFrame >= 0 &&
                    static_cast<size_t>(samplesPerFrame) <= PeakChannelSamples &&
                    static_cast<size_t>(samplesPerFrame) * static_cast<size_t>(channels) * 2 <=
                        PeakSampleBufferBytes;
        if (!fits) throw SarvelloError("Cannot calculate peaks: unsupported frame format.");
    }
    // The table is sized by the open sequence; a smaller one would be written
    // past its end, so it is brought to the same size here.
    size_t needed = 2 * static_cast<size_t>(frameCount) + 11;
    // Tables are only grown, never shrunk; with FrameCount 100 each needs at least 211 entries.
    for (auto* table : {&st.PeakMaxLeft, &st.PeakMinLeft, &st.PeakMaxRight, &st.PeakMinRight})
        if (table->size() < needed) table->resize(needed, 0);

    if (status) status("Calculating Peaks");
    // One scratch is reused for every frame.
    auto scratch = std::make_unique<PeakScratch>();
    const size_t request = static_cast<size_t>(samplesPerFrame) * static_cast<size_t>(channels) * 2;
    for (uint32_t j = 0; j < frameCount; ++j) {
        // The min guards against a Read that reports more bytes than were asked for.
        size_t got = std::min(pcm.Read(scratch->SampleBuffer.data(), request), request);
        // Bytes not delivered must not pass for audio: the previous frame's
        // samples would otherwise be measured again.
        if (got < request) std::memset(scratch->SampleBuffer.data() + got, 0, request - got);
        DeinterleaveFrame(*scratch, channels, samplesPerFrame);
        MeasureFramePeaks(*scratch, samplesPerFrame);
        st.PeakMaxLeft[j] = scratch->FrameMaxLeft;
        st.PeakMinLeft[j] = scratch->FrameMinLeft;
        st.PeakMaxRight[j] = scratch->FrameMaxRight;
        st.PeakMinRight[j] = scratch->FrameMinRight;

        // Uses j before the frame counts as done, so the value runs from 0 up to but never
        // reaching 100; with 200 frames, j=2 gives 1.0.
        st.ProgressPercent = static_cast<double>(j) / static_cast<double>(frameCount) * 100.0;
        // Status text is sent only once progress has moved a whole percent past the last shown
        // value, while progress gets every frame.
        if (st.ProgressPercent - st.LastShownPercent >= 1.0) {
            st.LastShownPercent = st.ProgressPercent;
            if (status) status(PeakProgressText(st.ProgressPercent));
        }
        if (progress) progress(st.ProgressPercent);
    }
    // Progress is reset after the pass.
    st.ProgressPercent = 0.0;
}

}  // namespace sarvello
