#pragma once
// The peak table: per frame and channel, the largest and the smallest sample
// of the decoded audio (PeakPass.h). Sized 2 x FrameCount + 11 entries.

#include <cstdint>
#include <vector>

namespace sarvello {

struct PeakTable {
    std::vector<int16_t> PeakMaxLeft, PeakMinLeft, PeakMaxRight, PeakMinRight;
};

}  // namespace sarvello
