#pragma once
// The peak table: per frame and channel, the largest and the smallest sample
// of the decoded audio (PeakPass.h), sized 2 x FrameCount + 11 entries; and
// per frame and channel the energy of the K-weighted audio (Loudness.h),
// FrameCount entries, and where in the frame that energy lies.

#include <cstdint>
#include <vector>

namespace sarvello {

struct PeakTable {
    std::vector<int16_t> PeakMaxLeft, PeakMinLeft, PeakMaxRight, PeakMinRight;
    // The sum of the squared K-filtered samples (full scale 1.0) of each
    // frame, the filter running on from frame to frame; 0 for the second
    // channel of a mono stream.
    std::vector<float> EnergyLeft, EnergyRight;
    // Per frame, EnergyPieces - 1 values (EnergyPieces of the stream's rate
    // and frame, Loudness.h): the share of the frame's energy, both channels,
    // in its first 1, 2, ... pieces, in units of 1/65535. Without them a
    // frame's energy counts as spread evenly over its samples.
    std::vector<uint16_t> EnergyShares;
};

}  // namespace sarvello
