#pragma once
// The two-channel level meter at the right of the waveform, drawn into an
// off-screen bitmap of (MeterAreaRight - MeterAreaLeft) x (MeterAreaBottom -
// WaveAreaTop) pixels. While playing, two bars show the largest sample of the
// frame at the play position; otherwise only the scale shows. Reads the peak
// table and what plays.

#include <cstdint>

#include "core/analysis/PeakTable.h"
#include "desk/PlaybackState.h"
#include "desk/ViewGeometry.h"
#include "render/Canvas.h"

namespace sarvello {

// The meter has 99 segment lines in a window at least this tall (outer height), 49 below.
inline constexpr int32_t TallWindowHeight = 800;

void DrawLevelMeter(Canvas& bitmap, const PeakTable& peaks, const PlaybackState& playback, const ViewGeometry& geometry,
                    int32_t windowOuterHeight);

}  // namespace sarvello
