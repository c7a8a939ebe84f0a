#pragma once
// What the diagnostic frame viewer shows: the header bytes and global gains of
// the first 1001 frames as the walk found them, and a summary of the file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/State.h"

namespace sarvello {

class FrameViewerData {
public:
    static constexpr int RowCount = 1001;     // frames 0..1000
    static constexpr int ArraySize = 2000;
    static constexpr int ColumnCount = 10;
    static const std::array<const char*, ColumnCount> ColumnTitles;

    // Sizes the eight arrays to ArraySize entries, all zero.
    void PrepareViewer();

    // Stores the four header bytes at s.ScanOffset and the four FrameGains as
    // row i; rows outside 0..1000, or before PrepareViewer, are ignored.
    void RecordViewerRow(int i, const State& s);

    // Rows for frames 0..1000: offset, distance to the next frame, header bytes
    // b1..b4, gain11, gain21, gain12, gain22. Cells of frames the file does not
    // have, and the distance of its last frame, are empty.
    std::vector<std::array<std::string, ColumnCount>> Rows(const State& s) const;

    // The summary lines, in order.
    std::vector<std::string> SummaryLines(const State& s) const;

private:
    std::array<std::vector<uint8_t>, 4> HeaderBytes_;
    std::array<std::vector<uint8_t>, 4> Gains_;
};

}  // namespace sarvello
