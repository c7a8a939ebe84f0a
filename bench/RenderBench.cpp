// Redraw cost of the waveform area and the level meter for a 60-minute file in a
// 1920-pixel-wide area. A redraw must stay well under one 60 Hz frame (16 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>

#include "desk/ViewGeometry.h"
#include "desk/Zoom.h"
#include "render/LevelMeter.h"
#include "render/WaveformRenderer.h"

using namespace sarvello;

namespace {

// Text needs fonts, fonts need the GUI application.
void EnsureGui() {
    static int argc = 1;
    static char name[] = "sarvello_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// A maximised 1920 x 1017 client area: the waveform 1920 wide, 660 high.
ViewGeometry Geometry(uint32_t frames) {
    // Client width 1980, scroll bar at 692, control panel at 710.
    return ComputeViewGeometry(1980, 692, 710, 2, frames);
}

// What the waveform and the level meter read.
struct Shown {
    StreamInfo Stream;
    PeakTable Peaks;
    PartTable Parts;
    ViewState View;
    bool FileLoaded = true;
};

// Sixty minutes of stereo at 1152 samples per frame and 44100 Hz, cut into ten parts.
const Shown& SixtyMinutes() {
    static const Shown shown = [] {
        Shown s;
        s.Stream.Channels = 2;
        s.Stream.FrameDuration = 1152.0 / 44100;
        s.Stream.FrameCount = static_cast<uint32_t>(std::lround(3600 / s.Stream.FrameDuration));
        const size_t size = 2 * size_t{s.Stream.FrameCount} + 11;
        s.Peaks.PeakMaxLeft.resize(size);
        s.Peaks.PeakMinLeft.resize(size);
        s.Peaks.PeakMaxRight.resize(size);
        s.Peaks.PeakMinRight.resize(size);
        for (size_t f = 0; f < s.Stream.FrameCount; ++f) {
            const double level = 0.5 + 0.45 * std::sin(static_cast<double>(f) * 0.001);
            s.Peaks.PeakMaxLeft[f] = static_cast<int16_t>(32000 * level);
            s.Peaks.PeakMinLeft[f] = static_cast<int16_t>(-31000 * level);
            s.Peaks.PeakMaxRight[f] = static_cast<int16_t>(30000 * level * (static_cast<double>(f % 7) / 7.0 + 0.2));
            s.Peaks.PeakMinRight[f] = static_cast<int16_t>(-29000 * level);
        }
        s.Parts.PartCount = 10;
        const auto partLength = static_cast<int32_t>(s.Stream.FrameCount / 10);
        for (int32_t p = 1; p <= 10; ++p) {
            const auto slot = static_cast<size_t>(p);
            s.Parts.CutFrames[slot] = (p - 1) * partLength;
            s.Parts.PartFirstFrame[slot] = (p - 1) * partLength;
            s.Parts.PartLastFrame[slot] = p * partLength - 1;
            s.Parts.PartUsed[slot] = 1;
        }
        s.Parts.SelectedPart = 3;
        return s;
    }();
    return shown;
}

void BM_DrawWaveform(benchmark::State& bench) {
    EnsureGui();
    Shown s = SixtyMinutes();
    s.View.ZoomLevel = static_cast<int16_t>(bench.range(0));
    const ViewGeometry g = Geometry(s.Stream.FrameCount);
    // The view in the middle of the file where it can be, as when scrolling.
    const int64_t span = int64_t{1919} * FramesPerPixel(s.View);
    s.View.ViewFirstFrame = static_cast<int32_t>(std::max<int64_t>(0, (s.Stream.FrameCount - span) / 2));
    Canvas canvas(g.WaveAreaRight - g.WaveAreaLeft, g.RulerBottom - g.WaveAreaTop);
    for (auto _ : bench) {
        DrawWaveform(canvas, {s.Stream, s.Peaks, s.Parts, s.View, s.FileLoaded}, g, "DejaVu Sans", 8);
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
}
BENCHMARK(BM_DrawWaveform)->DenseRange(1, 11)->Unit(benchmark::kMillisecond);

void BM_DrawLevelMeter(benchmark::State& bench) {
    EnsureGui();
    const Shown& s = SixtyMinutes();
    PlaybackState playing;
    playing.Playing = true;
    playing.PlayFrame = 5000;
    const ViewGeometry g = Geometry(s.Stream.FrameCount);
    Canvas canvas(g.MeterAreaRight - g.MeterAreaLeft, g.MeterAreaBottom - g.WaveAreaTop);
    for (auto _ : bench) {
        DrawLevelMeter(canvas, s.Peaks, playing, g, 1080);
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
}
BENCHMARK(BM_DrawLevelMeter)->Unit(benchmark::kMicrosecond);

}  // namespace
