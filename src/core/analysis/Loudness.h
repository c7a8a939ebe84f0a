#pragma once
// Loudness of parts from what the peak pass keeps per frame: the integrated
// loudness of ITU-R BS.1770 (K-weighting, 400 ms blocks every 100 ms, the
// absolute gate at -70 LUFS and the relative gate 10 LU below) and the sample
// peak, of one part or of several together, without decoding again.
//
// The pass runs each channel through the K filter (KWeightingFilter) and
// keeps the sum of the squared filtered samples of every frame (PeakTable's
// EnergyLeft and EnergyRight) and how that energy is spread over the frame's
// pieces (EnergyShares, EnergyPieces); a block's energy is then the sum over
// the frames it covers, a frame it covers in part counting with the share of
// its energy that lies before (or after) the block's edge. The sample peak is
// the largest magnitude of the peak table's extremes. docs/loudness.md says
// how close that comes to a decode of the part on its own.

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/parts/PartTable.h"
#include "core/analysis/PeakTable.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

// The reference loudness of ReplayGain 2.0 and the width of one step of a
// frame's global_gain: 2^(1/4) in amplitude, 5 log10(2) = 1.5051 dB (not 1.5,
// which over ten steps and more picks a step too many).
inline constexpr double ReplayGainReferenceLufs = -18.0;
inline constexpr double GainStepDb = 1.5051499783199060;

// Frames the passes gather before they filter them together
// (KWeightingFilter::FilterFrames): long enough for the warm-up of a half to
// cost little, short enough to keep the progress moving.
inline constexpr size_t KWeightingBatchFrames = 128;

// At most this many pieces per frame (EnergyPieces).
inline constexpr int32_t MaxEnergyPieces = 64;

// A frame's energy share is kept in units of 1/EnergyShareUnit.
inline constexpr double EnergyShareUnit = 65535.0;

// Into how many pieces of equal length the pass cuts each frame of
// `samplesPerFrame` samples at `sampleRate` to record where its energy lies.
// A part starts at a frame's first sample and its blocks every 100 ms
// (libebur128's (rate + 5) / 10 samples) from there, so every block edge lies
// in a frame at a multiple of the greatest common divisor of that hop and the
// frame: pieces of that length make every block's energy exact (6 to 64
// pieces of 9 to 192 samples at 8 to 48 kHz). At 11.025 kHz (a hop of 1103
// samples) an edge may lie anywhere; the frame is then cut into
// MaxEnergyPieces of 9 samples, and an edge inside one takes the piece's
// energy as spread evenly over it. 1 when the frame cannot be cut.
int32_t EnergyPieces(uint32_t sampleRate, int32_t samplesPerFrame);

// The two stages of the K filter (a high shelf, then a high pass) at one
// sample rate, as one fourth-order filter per channel, with the coefficients
// libebur128 uses; input samples are scaled to full scale 1.0.
class KWeightingFilter {
public:
    explicit KWeightingFilter(uint32_t sampleRate = 48000);

    // Filters one frame of interleaved little-endian 16-bit PCM (`samples`
    // per channel, channels 1 or 2) and returns the sums of the squared
    // output of each channel (the second 0 for mono). The state carries on
    // into the next frame. With `shares` (pieces - 1 values, pieces at most
    // MaxEnergyPieces and dividing `samples`), shares[j] gets the share of
    // both channels' energy in the frame's first j + 1 pieces, in units of
    // 1/EnergyShareUnit (evenly spread for a frame without energy, or pieces
    // that do not fit).
    std::array<double, 2> FilterFrame(const uint8_t* pcm, int32_t channels, int32_t samples,
                                      std::span<uint16_t> shares = {});

    // Filters `frames` consecutive frames of `samplesPerFrame` samples at
    // `pcm` and writes each frame's sums to left[f] and right[f] (right 0 for
    // mono) and, with `shares`, its pieces - 1 shares from
    // shares[f * (pieces - 1)] on, the state carrying on as with FilterFrame
    // frame by frame. Where
    // the processor allows, a long stretch is cut in two halves filtered side
    // by side; the second half's filter starts from silence WarmUpSeconds
    // before it (within `pcm`), as the runs of the parallel pass do, so its
    // first frames may differ from the one filter's by about a billionth of
    // the audio's level before the warm-up.
    void FilterFrames(const uint8_t* pcm, int32_t channels, int32_t samplesPerFrame, size_t frames, float* left,
                      float* right, uint16_t* shares = nullptr, int32_t pieces = 1);

    // How long the filter of a half runs before the half's first sample: its
    // memory, a few milliseconds, dies away by far within that.
    static constexpr double WarmUpSeconds = 0.1;

    // Back to silence before the first sample.
    void Reset();

private:
    std::array<double, 5> b_{};
    std::array<double, 5> a_{};  // a_[0] is 1
    // The high shelf's numerator scaled to full scale 1.0: the high pass's is
    // 1, -2, 1, applied first (as differences of the recursive half).
    std::array<double, 3> shelf_{};
    uint32_t sampleRate_ = 48000;
    std::array<std::array<double, 4>, 2> state_{};
};

// Frames first..last (inclusive) of the stream: a part, or one of the parts
// of an album; measured as written with GainSteps of lossless gain.
struct FrameSpan {
    int64_t First = 0;
    int64_t Last = -1;
    int GainSteps = 0;
};

// Part p's frames.
FrameSpan PartSpan(const PartTable& parts, int p);

struct LoudnessResult {
    // LUFS; nothing when no block passes the gates (silence, or shorter than
    // one block of 400 ms).
    std::optional<double> IntegratedLufs;
    // The largest sample magnitude, full scale 1.0 (32768).
    double SamplePeak = 0.0;
};

// The integrated loudness and sample peak of the spans taken together, each
// span's blocks counted from its own first sample (as a decode of each part
// on its own gives them), and its audio scaled by its gain steps: the
// loudness raised by GainStepsDb, the peak multiplied by 2^(steps/4), as a
// decoder that outputs floating-point samples gives them (one that outputs
// 16-bit samples clips above full scale). Frames outside the tables count as
// silence. The energies must come from a pass over `stream` (SampleRate,
// Channels, SamplesPerFrame).
LoudnessResult MeasureLoudness(const PeakTable& table, const StreamInfo& stream, const std::vector<FrameSpan>& spans);

// The ReplayGain 2.0 gain in dB that brings `lufs` to the reference.
inline double ReplayGainDb(double lufs) { return ReplayGainReferenceLufs - lufs; }

// The gain in dB of `steps` global_gain steps: 20 log10(2^(steps/4)).
inline double GainStepsDb(int steps) { return GainStepDb * steps; }

// The whole number of steps nearest (target - lufs) / GainStepDb.
int StepsToward(double targetLufs, double lufs);

// `steps` lowered until samplePeak times the gain stays at or below full scale.
int StepsWithoutClipping(int steps, double samplePeak);

// How the parts of a split are to be made louder or quieter.
struct GainChoice {
    int Steps = 0;                     // the same steps for every part
    std::optional<double> TargetLufs;  // instead: the steps nearest to this loudness
    bool Album = false;                // with TargetLufs: one number from the parts' album loudness
    bool NoClip = false;               // fewer steps where the sample peak would pass full scale
};

// The steps of each of `parts` (a part without loudness, silence, keeps the
// fixed Steps, 0 with a target). With Album and NoClip the one number is
// lowered until the loudest part's peak stays at or below full scale.
std::vector<int> ChooseGainSteps(const PeakTable& table, const StreamInfo& stream, const std::vector<FrameSpan>& parts,
                                 const GainChoice& choice);

// "-6.42 dB" and "0.912345": the ReplayGain texts of a gain in dB and a
// linear peak, as the common scanners write them.
std::string ReplayGainText(double db);
std::string ReplayGainPeakText(double peak);

// `v` with `decimals` decimals and a point, whatever the locale.
std::string FixedText(double v, int decimals);

}  // namespace sarvello
