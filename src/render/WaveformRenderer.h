#pragma once
// The whole upper area of the main window (traces, selected part, cut lines with
// their controls, time ruler, overview strip) drawn into an off-screen bitmap of
// (WaveAreaRight - WaveAreaLeft) x (RulerBottom - WaveAreaTop) pixels. The window
// blits it at (WaveAreaLeft, WaveAreaTop). Reads the stream, the peak table, the
// part table and the view, changes none of them.

#include <string>

#include "core/parts/PartTable.h"
#include "core/analysis/PeakTable.h"
#include "core/mpeg/StreamInfo.h"
#include "desk/ViewGeometry.h"
#include "desk/ViewState.h"
#include "render/Canvas.h"

namespace sarvello {

// Colours of the waveform area.
inline constexpr QRgb PanelColor = 0xffebe4d7u;        // (235, 228, 215)
inline constexpr QRgb BeyondFileColor = 0xffb9b2a5u;   // (185, 178, 165)
inline constexpr QRgb WithinFileColor = 0xffd7d0c3u;   // (215, 208, 195)
inline constexpr QRgb SelectionOutline = 0xff6464ffu;  // (100, 100, 255), also the cut lines
inline constexpr QRgb SelectedTraceColor = 0xff1e1e82u;  // (30, 30, 130)
inline constexpr QRgb TraceColor = 0xff323250u;          // (50, 50, 80)
inline constexpr QRgb CentreLineColor = 0xff828282u;     // (130, 130, 130)
inline constexpr QRgb MidLineColor = 0xff646464u;        // (100, 100, 100)
inline constexpr QRgb OverviewCutColor = 0xffc8c8ffu;    // (200, 200, 255)

// The font the overview's part numbers ask for; the platform substitutes its nearest.
inline constexpr const char* OverviewFontName = "Small Font";

// What the waveform area shows; FileLoaded false draws the hint to open a file.
struct WaveformSource {
    const StreamInfo& Stream;
    const PeakTable& Peaks;
    const PartTable& Parts;
    const ViewState& View;
    bool FileLoaded;
};

void DrawWaveform(Canvas& bitmap, const WaveformSource& source, const ViewGeometry& geometry,
                  const std::string& baseFontName, int baseFontSize);

}  // namespace sarvello
