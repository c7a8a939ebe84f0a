#pragma once
// The peak pass: decodes the whole file once and records, per frame and per
// channel, the largest and the smallest sample value and the energy of the
// K-weighted audio (Loudness.h).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/Error.h"
#include "core/analysis/PcmSource.h"
#include "core/analysis/PeakTable.h"
#include "core/analysis/ProgressState.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

inline constexpr size_t PeakSampleBufferBytes = 20002;
inline constexpr size_t PeakChannelSamples = 10002;

// Working storage of the pass: one frame of PCM and its two channels.
struct PeakScratch {
    std::array<uint8_t, PeakSampleBufferBytes> SampleBuffer{};
    std::array<int16_t, PeakChannelSamples> SamplesLeft{};
    std::array<int16_t, PeakChannelSamples> SamplesRight{};
    int16_t FrameMaxLeft = 0, FrameMinLeft = 0, FrameMaxRight = 0, FrameMinRight = 0;
};

// Status label texts of the pass ("Calculating Peaks", then with percent).
using StatusTextFn = std::function<void(const std::string& text)>;

// Splits SampleBuffer into SamplesLeft (first channel) and SamplesRight
// (second channel; zeros for mono). Sample counts beyond the scratch
// capacity are cut to it.
void DeinterleaveFrame(PeakScratch& scratch, int32_t channels, int32_t samplesPerFrame);

// Maximum and minimum of each channel of the frame. The maxima start at
// -32767 (left) and -32768 (right), the minima at 32767: a left channel held
// at -32768 reports a maximum of -32767.
void MeasureFramePeaks(PeakScratch& scratch, int32_t samplesPerFrame);

// "Calculating Peaks - " with the percentage to one decimal and "%", the
// decimal point written as `decimalSeparator`.
std::string PeakProgressText(double percent, std::string_view decimalSeparator = ".");

// The four results of one frame, in the order of the peak table's arrays.
struct FramePeaks {
    int16_t MaxLeft = 0, MinLeft = 0, MaxRight = 0, MinRight = 0;
    bool operator==(const FramePeaks&) const = default;
};

// The peaks DeinterleaveFrame and MeasureFramePeaks give for one frame of
// interleaved little-endian 16-bit PCM: `samplesPerFrame` x `channels` x 2
// bytes at `pcm`, channels 1 or 2, read in place.
FramePeaks MeasurePcmFrame(const uint8_t* pcm, int32_t channels, int32_t samplesPerFrame);

// One progress step of the pass: ProgressPercent := percent; when it has
// grown by at least one point since LastShownPercent, LastShownPercent
// follows and `status` gets the percentage text, written with the
// DecimalSeparator of `progressState`; then `progress` gets it.
void ReportPeakProgress(ProgressState& progressState, double percent, const ProgressFn& progress,
                        const StatusTextFn& status);

// Throws SarvelloError when the stream's Channels or SamplesPerFrame cannot
// describe a frame of the pass (only checked when there are frames), and
// brings each peak array to at least 2 x FrameCount + 11 entries and each
// energy array to FrameCount.
void PreparePeakTable(const StreamInfo& stream, PeakTable& peaks);

// Fills PeakMaxLeft/PeakMinLeft/PeakMaxRight/PeakMinRight and EnergyLeft/
// EnergyRight (one K filter over the whole stream at its SampleRate) for
// frames 0..FrameCount-1 of the stream from `pcm`, one frame of SamplesPerFrame x
// Channels x 2 bytes per request. Bytes a request does not deliver count as
// silence. `progress` gets the ProgressPercent of `progressState` after every
// frame; `status` gets "Calculating Peaks" first and then a percentage text
// whenever the percentage has grown by at least one point since the last
// text (ReportPeakProgress). ProgressPercent is 0 afterwards. Throws
// SarvelloError when Channels or SamplesPerFrame cannot describe a frame.
//
// A pass that starts over after part of the work was shown (fromPercent > 0)
// spreads its frames over the rest of the way from fromPercent to 100 and
// leaves out the first text, so that neither the progress nor the label goes back.
void RunPeakPass(const StreamInfo& stream, PeakTable& peaks, ProgressState& progressState, PcmSource& pcm,
                 const ProgressFn& progress = {}, const StatusTextFn& status = {}, double fromPercent = 0.0);

}  // namespace sarvello
