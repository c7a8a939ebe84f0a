#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "RenderTestUtil.h"
#include "desk/ViewGeometry.h"
#include "render/Images.h"
#include "render/WaveformRenderer.h"

using namespace sarvello;
using namespace sarvello::test;

namespace {

constexpr QRgb Black = 0xff000000u;
constexpr QRgb White = 0xffffffffu;
const std::string FontName = "DejaVu Sans";
constexpr int FontSize = 8;

// The design window: a 724 x 220 bitmap, traces down to row 189, ruler below,
// overview strip in rows 206..218.
ViewGeometry Design(int channels, uint32_t frames) {
    // The design window's client area, 784 x 543: scroll bar at 221, control panel at 239.
    return ComputeViewGeometry(784, 221, 239, channels, frames);
}

int16_t PeakMax(size_t f, int channel) { return static_cast<int16_t>((f * (channel ? 31u : 7919u)) % 30000u); }
int16_t PeakMin(size_t f, int channel) { return static_cast<int16_t>(-static_cast<int>((f * (channel ? 53u : 104729u)) % 30000u)); }

// What the waveform area shows, held by value.
struct Scene {
    StreamInfo stream;
    PeakTable peaks;
    PartTable parts;
    ViewState view;
    bool fileLoaded = false;
    WaveformSource Source() const { return {stream, peaks, parts, view, fileLoaded}; }
};

// A loaded file of `frames` frames with one part and a peak table in a fixed pattern;
// frame 100 has equal maximum and minimum in both channels.
Scene Loaded(int channels, uint32_t frames) {
    Scene s;
    s.fileLoaded = true;
    s.stream.Channels = channels;
    s.stream.FrameCount = frames;
    s.stream.FrameDuration = 0.02612;
    const size_t size = 2 * size_t{frames} + 11;
    s.peaks.PeakMaxLeft.resize(size);
    s.peaks.PeakMinLeft.resize(size);
    s.peaks.PeakMaxRight.resize(size);
    s.peaks.PeakMinRight.resize(size);
    for (size_t f = 0; f < frames; ++f) {
        s.peaks.PeakMaxLeft[f] = PeakMax(f, 0);
        s.peaks.PeakMinLeft[f] = PeakMin(f, 0);
        if (channels > 1) {
            s.peaks.PeakMaxRight[f] = PeakMax(f, 1);
            s.peaks.PeakMinRight[f] = PeakMin(f, 1);
        }
    }
    if (frames > 100) {
        s.peaks.PeakMaxLeft[100] = s.peaks.PeakMinLeft[100] = 5000;
        if (channels > 1) s.peaks.PeakMaxRight[100] = s.peaks.PeakMinRight[100] = -3000;
    }
    s.parts.PartCount = 1;
    s.parts.PartUsed[1] = 1;
    s.parts.PartLastFrame[1] = static_cast<int32_t>(frames) - 1;
    return s;
}

Canvas Draw(const Scene& s, const ViewGeometry& g) {
    Canvas c(g.WaveAreaRight - g.WaveAreaLeft, g.RulerBottom - g.WaveAreaTop);
    DrawWaveform(c, s.Source(), g, FontName, FontSize);
    return c;
}

int Row(int centre, int16_t peak, double scale) {
    return centre - static_cast<int>(std::nearbyint(peak * scale));
}

// Column i holds one channel's trace around `centre`: the rows from the maximum's
// down to the minimum's, the latter left out, or the single pixel when they are equal.
// Rows in `skip` carry centre lines drawn over the trace.
void ExpectTrace(const Canvas& c, int i, int centre, int16_t max, int16_t min, double scale, QRgb pen, QRgb bg,
                 const std::set<int>& skip, const std::string& where) {
    const int upper = Row(centre, max, scale), lower = Row(centre, min, scale);
    const int last = upper == lower ? upper : lower - 1;
    for (int y = upper; y <= last; ++y)
        if (!skip.count(y)) {
            EXPECT_EQ(Rgb(c.Pixel(i, y)), Rgb(pen)) << where << " row " << y;
        }
    if (!skip.count(upper - 1)) {
        EXPECT_EQ(Rgb(c.Pixel(i, upper - 1)), Rgb(bg)) << where << " above";
    }
    if (!skip.count(last + 1)) {
        EXPECT_EQ(Rgb(c.Pixel(i, last + 1)), Rgb(bg)) << where << " below";
    }
}

int CountColor(const Canvas& c, QRgb color) {
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) n += IsColor(c.Pixel(x, y), color) ? 1 : 0;
    return n;
}

}  // namespace

TEST(Waveform, NoFileShowsTheEmptyArea) {
    Scene s;  // start-up state: no file, level 1, 0.02612 s per frame
    const ViewGeometry g = Design(0, 0);
    const Canvas c = Draw(s, g);

    // The darker area with a black frame, the panel colour below it.
    EXPECT_EQ(Rgb(c.Pixel(5, 20)), Rgb(BeyondFileColor));
    EXPECT_EQ(Rgb(c.Pixel(0, 20)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(723, 20)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(300, 0)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(300, 189)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(300, 200)), Rgb(PanelColor));

    // The three guide lines run the full width.
    for (int x : {1, 5, 718, 722}) {
        EXPECT_EQ(Rgb(c.Pixel(x, 47)), Rgb(CentreLineColor)) << x;
        EXPECT_EQ(Rgb(c.Pixel(x, 141)), Rgb(CentreLineColor)) << x;
        EXPECT_EQ(Rgb(c.Pixel(x, 94)), Rgb(MidLineColor)) << x;
    }

    // The overview strip is a panel-coloured box.
    EXPECT_EQ(Rgb(c.Pixel(300, 206)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(300, 217)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(0, 210)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(723, 210)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(300, 210)), Rgb(PanelColor));
    EXPECT_EQ(Rgb(c.Pixel(300, 218)), Rgb(PanelColor));
    EXPECT_EQ(Rgb(c.Pixel(300, 205)), Rgb(PanelColor));
}

TEST(Waveform, RulerFromZeroWithLabelsEveryFiveSeconds) {
    const Canvas c = Draw(Scene{}, Design(0, 0));
    // At 0.02612 s per frame, second t stands at column t / 0.02612 rounded: ticks
    // about 38 pixels apart, labels every 5 seconds about 191 apart.
    const std::set<int> ticks{0, 38, 77, 115, 153, 191, 230, 268, 306, 345, 383, 421, 459, 498, 536, 574, 613, 651, 689};
    const std::set<int> labels{0, 191, 383, 574};
    std::set<int> black;
    for (int x = 0; x < c.Width(); ++x)
        if (IsColor(c.Pixel(x, 191), Black)) black.insert(x);
    EXPECT_EQ(black, ticks);
    for (int x : ticks) {
        for (int y = 190; y <= 192; ++y) EXPECT_EQ(Rgb(c.Pixel(x, y)), Rgb(Black)) << x << "," << y;
        const bool label = labels.count(x) > 0;
        // Labelled ticks run 10 pixels down, small ticks 4.
        for (int y = 193; y <= 198; ++y)
            EXPECT_EQ(IsColor(c.Pixel(x, y), Black), label) << x << "," << y;
        EXPECT_FALSE(IsColor(c.Pixel(x, 199), Black)) << x;
    }

    // Each label's text starts one pixel right of its tick, four below the area's bottom.
    Canvas measure(1, 1);
    measure.SetFontName(FontName);
    measure.SetFontSize(FontSize);
    const int th = measure.TextHeight("00:05");
    for (int x : labels) {
        const int tw = measure.TextWidth("00:05");
        const Box ink = FindPixels(c, x + 1, 193, x + 1 + tw + 2, 193 + th, [](QRgb p) { return IsColor(p, Black); });
        ASSERT_FALSE(ink.Empty()) << x;
        EXPECT_GE(ink.left, x + 1);
        EXPECT_LE(ink.right, x + tw);
    }
    // Between two labels the ruler carries nothing below the ticks.
    EXPECT_TRUE(FindPixels(c, 240, 193, 380, 206, [](QRgb p) { return !IsColor(p, PanelColor); }).Empty());
}

TEST(Waveform, RulerFollowsZoomAndView) {
    Scene s = Loaded(2, 137800);
    s.view.ZoomLevel = 5;  // 16 frames per column, labels every 60 s, ticks every 5 s
    s.view.ViewFirstFrame = 16000;
    const Canvas c = Draw(s, Design(2, 137800));
    const std::set<int> ticks{5,   17,  29,  41,  53,  65,  77,  89,  101, 113, 125, 137, 149, 161, 172, 184,
                              196, 208, 220, 232, 244, 256, 268, 280, 292, 304, 316, 328, 340, 352, 364, 376,
                              388, 400, 412, 424, 436, 448, 460, 472, 484, 496, 507, 519, 531, 543, 555, 567,
                              579, 591, 603, 615, 627, 639, 651, 663, 675, 687, 699, 711, 723};
    std::set<int> black;
    for (int x = 0; x < c.Width(); ++x)
        if (IsColor(c.Pixel(x, 191), Black)) black.insert(x);
    EXPECT_EQ(black, ticks);
    for (int x : {5, 149, 292, 436, 579, 723}) EXPECT_EQ(Rgb(c.Pixel(x, 197)), Rgb(Black)) << x;
}

TEST(Waveform, HintTextsCentred) {
    const ViewGeometry g = Design(0, 0);
    const Canvas c = Draw(Scene{}, g);
    Canvas measure(1, 1);
    measure.SetFontName(FontName);
    measure.SetFontSize(14);
    const std::string first = "Click here to open a file";
    const int tw = measure.TextWidth(first), th = measure.TextHeight(first);
    const int x = (724 - tw) / 2, y = (189 - 20 - th) / 2;
    measure.SetFontSize(10);
    const int tw2 = measure.TextWidth("Then Left Click - Play;  Double Click - Cut");

    auto ink = [](QRgb gray) { return [gray](QRgb p) { return IsColor(p, gray); }; };
    const Box one = FindPixels(c, 1, 1, 723, 189, ink(qRgb(128, 128, 128)));
    const Box two = FindPixels(c, 1, 1, 723, 189, ink(qRgb(90, 90, 90)));
    ASSERT_FALSE(one.Empty());
    ASSERT_FALSE(two.Empty());
    // Inside its cell, and centred to within the glyphs' side bearings.
    EXPECT_GE(one.left, x);
    EXPECT_LE(one.right, x + tw);
    EXPECT_GE(one.top, y);
    EXPECT_LT(one.bottom, y + th);
    EXPECT_LE(std::abs((one.left - 0) - (723 - one.right)), 6);
    // The second line 20 pixels further left and 40 lower.
    EXPECT_GE(two.left, x - 20);
    EXPECT_LE(two.left, x - 20 + 3);
    EXPECT_LE(two.right, x - 20 + tw2);
    EXPECT_GE(two.top, y + 40);
    EXPECT_GT(two.top, one.bottom);
}

TEST(Waveform, TracesOfTwoChannelsFollowThePeaks) {
    struct Case {
        int16_t level;
        int32_t first;
        std::vector<int> columns;
    } cases[] = {
        {1, 0, {1, 2, 3, 100, 400, 722}},  // column 100 shows frame 100: equal peaks
        {2, 10, {1, 2, 45, 300, 493}},     // column 45 shows frame 100
        {4, 100, {1, 2, 50, 110}},
    };
    const uint32_t n = 1000;
    const ViewGeometry g = Design(2, n);
    for (const auto& k : cases) {
        Scene s = Loaded(2, n);
        s.view.ZoomLevel = k.level;
        s.view.ViewFirstFrame = k.first;
        const Canvas c = Draw(s, g);
        const int fpp = 1 << (k.level - 1);
        for (int i : k.columns) {
            const size_t f = static_cast<size_t>(k.first + i * fpp);
            const std::string where = "level " + std::to_string(k.level) + " column " + std::to_string(i);
            const std::set<int> centres{47, 94, 141};
            ExpectTrace(c, i, 47, s.peaks.PeakMaxLeft[f], s.peaks.PeakMinLeft[f], g.WaveYScale, TraceColor, WithinFileColor, centres,
                        where + " first channel");
            ExpectTrace(c, i, 141, s.peaks.PeakMaxRight[f], s.peaks.PeakMinRight[f], g.WaveYScale, TraceColor, WithinFileColor,
                        centres, where + " second channel");
            EXPECT_EQ(Rgb(c.Pixel(i, 47)), Rgb(CentreLineColor)) << where;
            EXPECT_EQ(Rgb(c.Pixel(i, 141)), Rgb(CentreLineColor)) << where;
            EXPECT_EQ(Rgb(c.Pixel(i, 94)), Rgb(MidLineColor)) << where;
        }
        // Column 0 is never drawn: it keeps the area's black frame.
        EXPECT_EQ(Rgb(c.Pixel(0, 47)), Rgb(Black));
        EXPECT_EQ(Rgb(c.Pixel(0, 94)), Rgb(Black));
    }
}

TEST(Waveform, EqualPeaksGiveOnePixel) {
    const ViewGeometry g = Design(2, 1000);
    const Canvas c = Draw(Loaded(2, 1000), g);
    const int up = Row(47, 5000, g.WaveYScale), down = Row(141, -3000, g.WaveYScale);
    const auto isTrace = [](QRgb p) { return IsColor(p, TraceColor); };
    const Box column = FindPixels(c, 100, 1, 101, 189, isTrace);
    EXPECT_EQ(column.top, up);
    EXPECT_EQ(column.bottom, down);
    EXPECT_TRUE(FindPixels(c, 100, up + 1, 101, down, isTrace).Empty());
}

TEST(Waveform, MonoTraceAroundTheMiddle) {
    const uint32_t n = 1000;
    const ViewGeometry g = Design(1, n);
    const Scene s = Loaded(1, n);
    const Canvas c = Draw(s, g);
    for (int i : {1, 2, 100, 555, 722}) {
        const auto f = static_cast<size_t>(i);
        ExpectTrace(c, i, 94, s.peaks.PeakMaxLeft[f], s.peaks.PeakMinLeft[f], g.WaveYScale, TraceColor, WithinFileColor, {94},
                    "column " + std::to_string(i));
        EXPECT_EQ(Rgb(c.Pixel(i, 94)), Rgb(CentreLineColor));
    }
    // No second trace and no quarter lines.
    EXPECT_EQ(CountColor(c, MidLineColor), 0);
    int quarter = 0;
    for (int x = 1; x < 723; ++x) quarter += IsColor(c.Pixel(x, 47), CentreLineColor) ? 1 : 0;
    EXPECT_EQ(quarter, 0);
}

TEST(Waveform, ColumnsPastTheLastFrameStayBackground) {
    struct Case {
        uint32_t frames;
        int16_t level;
        int lastDrawn;
    } cases[] = {{500, 1, 499}, {1001, 2, 500}};  // 1001 frames at 2 per column: column 500 shows frame 1000
    for (const auto& k : cases) {
        Scene s = Loaded(2, k.frames);
        s.view.ZoomLevel = k.level;
        const Canvas c = Draw(s, Design(2, k.frames));
        const Box beyond = FindPixels(c, k.lastDrawn + 1, 1, 723, 189,
                                      [](QRgb p) { return !IsColor(p, BeyondFileColor); });
        EXPECT_TRUE(beyond.Empty()) << k.frames << ": first stray pixel at " << beyond.left << "," << beyond.top;
        EXPECT_FALSE(FindPixels(c, k.lastDrawn, 1, k.lastDrawn + 1, 189, [](QRgb p) { return IsColor(p, TraceColor); })
                         .Empty())
            << k.frames;
    }
}

TEST(Waveform, FewFramesShowNoTraces) {
    struct Case {
        uint32_t frames;
        bool guides, traces;
    } cases[] = {{5, true, false}, {9, true, false}, {10, false, false}, {11, false, true}};
    for (const auto& k : cases) {
        const Canvas c = Draw(Loaded(2, k.frames), Design(2, k.frames));
        EXPECT_EQ(IsColor(c.Pixel(300, 47), CentreLineColor), k.guides) << k.frames;
        EXPECT_EQ(IsColor(c.Pixel(300, 94), MidLineColor), k.guides) << k.frames;
        EXPECT_EQ(CountColor(c, TraceColor) > 0, k.traces) << k.frames;
    }
}

TEST(Waveform, SelectedPartBandAndTraceColour) {
    const uint32_t n = 1000;
    Scene s = Loaded(2, n);
    for (auto* table : {&s.peaks.PeakMaxLeft, &s.peaks.PeakMaxRight}) std::fill(table->begin(), table->end(), int16_t{1000});
    for (auto* table : {&s.peaks.PeakMinLeft, &s.peaks.PeakMinRight}) std::fill(table->begin(), table->end(), int16_t{-1000});
    s.parts.SelectedPart = 1;
    s.parts.PartFirstFrame[1] = 100;
    s.parts.PartLastFrame[1] = 300;
    const ViewGeometry g = Design(2, n);
    const Canvas c = Draw(s, g);

    // The band covers columns 100..301, framed in the selection colour.
    EXPECT_EQ(Rgb(c.Pixel(99, 20)), Rgb(WithinFileColor));
    EXPECT_EQ(Rgb(c.Pixel(100, 20)), Rgb(SelectionOutline));
    EXPECT_EQ(Rgb(c.Pixel(200, 0)), Rgb(SelectionOutline));
    EXPECT_EQ(Rgb(c.Pixel(200, 189)), Rgb(SelectionOutline));
    EXPECT_EQ(Rgb(c.Pixel(200, 20)), Rgb(White));
    EXPECT_EQ(Rgb(c.Pixel(300, 20)), Rgb(White));
    EXPECT_EQ(Rgb(c.Pixel(301, 20)), Rgb(SelectionOutline));
    EXPECT_EQ(Rgb(c.Pixel(302, 20)), Rgb(WithinFileColor));
    // Traces strictly inside the part's columns are drawn in the selection's trace colour.
    const int row = Row(47, 1000, g.WaveYScale);
    EXPECT_EQ(Rgb(c.Pixel(100, row)), Rgb(TraceColor));
    EXPECT_EQ(Rgb(c.Pixel(101, row)), Rgb(SelectedTraceColor));
    EXPECT_EQ(Rgb(c.Pixel(299, row)), Rgb(SelectedTraceColor));
    EXPECT_EQ(Rgb(c.Pixel(300, row)), Rgb(TraceColor));

    // The overview: the gradient, and the part's box at 723 / 1000 pixels per frame.
    EXPECT_EQ(Rgb(c.Pixel(500, 206)), Rgb(qRgb(65, 58, 45)));
    EXPECT_EQ(Rgb(c.Pixel(500, 212)), Rgb(qRgb(125, 118, 105)));
    EXPECT_EQ(Rgb(c.Pixel(500, 218)), Rgb(qRgb(185, 178, 165)));
    EXPECT_EQ(Rgb(c.Pixel(72, 210)), Rgb(Black));   // 100 x 0.723 = 72.3
    EXPECT_EQ(Rgb(c.Pixel(217, 210)), Rgb(Black));  // 300 x 0.723 = 216.9, box to 217 inclusive
    EXPECT_EQ(Rgb(c.Pixel(218, 210)), Rgb(qRgb(105, 98, 85)));
    EXPECT_EQ(Rgb(c.Pixel(150, 206)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(150, 218)), Rgb(Black));
    EXPECT_EQ(Rgb(c.Pixel(150, 212)), Rgb(White));

    // Entirely left of the view: no band, but the overview box stays.
    s.view.ViewFirstFrame = 500;
    const Canvas left = Draw(s, g);
    EXPECT_EQ(CountColor(left, SelectionOutline), 0);
    EXPECT_EQ(CountColor(left, SelectedTraceColor), 0);
    EXPECT_EQ(Rgb(left.Pixel(150, 212)), Rgb(White));
}

TEST(Waveform, PartControlsOnlyWithSeveralParts) {
    const uint32_t n = 1000;
    Scene s = Loaded(2, n);
    const ViewGeometry g = Design(2, n);

    // One part: no numbers, tick boxes, play images, cut lines or overview marks.
    const Canvas one = Draw(s, g);
    EXPECT_EQ(CountColor(one, SelectionOutline), 0);
    EXPECT_EQ(CountColor(one, OverviewCutColor), 0);
    EXPECT_EQ(CountColor(one, ImagePlay().pixel(4, 4)), 0);

    s.parts.PartCount = 3;
    s.parts.CutFrames = {};
    s.parts.CutFrames[2] = 300;
    s.parts.CutFrames[3] = 600;
    s.parts.PartFirstFrame[1] = 0, s.parts.PartLastFrame[1] = 299;
    s.parts.PartFirstFrame[2] = 300, s.parts.PartLastFrame[2] = 599;
    s.parts.PartFirstFrame[3] = 600, s.parts.PartLastFrame[3] = 999;
    s.parts.PartUsed[1] = 1, s.parts.PartUsed[2] = 0, s.parts.PartUsed[3] = 1;
    s.parts.SelectedPart = 2;
    const Canvas c = Draw(s, g);

    auto expectImage = [&](const QImage& img, int x0, int y0, const char* what) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) >= 128) {
                    ASSERT_EQ(Rgb(c.Pixel(x0 + x, y0 + y)), Rgb(img.pixel(x, y))) << what << " " << x << "," << y;
                }
    };
    // Cut lines at the cut frames, from the top to the area's bottom.
    for (int x : {300, 600}) {
        for (int y = 11; y < 189; ++y) ASSERT_EQ(Rgb(c.Pixel(x, y)), Rgb(SelectionOutline)) << x << "," << y;
        expectImage(ImageDelete(), x - 5, 1, "delete");
    }
    expectImage(ImageCheckOn(), 1, 88, "tick box 1");
    expectImage(ImageCheckOff(), 301, 88, "tick box 2");
    expectImage(ImageCheckOn(), 601, 88, "tick box 3");
    for (int x : {0, 300, 600}) {
        for (int y = 0; y < 10; ++y)
            for (int col = 1; col < 10; ++col)
                if (qAlpha(ImagePlay().pixel(col, y)) >= 128) {
                    ASSERT_EQ(Rgb(c.Pixel(x + col, 178 + y)), Rgb(ImagePlay().pixel(col, y))) << x;
                }
    }
    // The first part has no cut line and no delete glyph.
    EXPECT_FALSE(IsColor(c.Pixel(2, 5), ImageDelete().pixel(7, 5)));
    // Part numbers in black six pixels right of the line, at the top.
    for (int x : {0, 300, 600})
        EXPECT_FALSE(FindPixels(c, x + 6, 0, x + 20, 14, [](QRgb p) { return IsColor(p, Black); }).Empty()) << x;

    // Overview: marks at 300 and 600 x 0.723, numbers black for the selected part, white otherwise.
    for (int x : {217, 434})
        for (int y = 206; y <= 217; ++y) EXPECT_EQ(Rgb(c.Pixel(x, y)), Rgb(OverviewCutColor)) << x << "," << y;
    auto hasWhite = [&](int x) { return !FindPixels(c, x, 207, x + 10, 218, [](QRgb p) { return IsColor(p, White); }).Empty(); };
    auto hasBlack = [&](int x) { return !FindPixels(c, x, 207, x + 10, 218, [](QRgb p) { return IsColor(p, Black); }).Empty(); };
    EXPECT_TRUE(hasWhite(2));
    EXPECT_TRUE(hasBlack(219));  // part 2 is selected
    EXPECT_TRUE(hasWhite(436));
    EXPECT_FALSE(hasBlack(436));
}

TEST(Waveform, StrayStateDrawsWithoutFault) {
    struct Case {
        const char* what;
        std::function<void(Scene&, ViewGeometry&)> spoil;
    } cases[] = {
        {"peak table not yet filled", [](Scene& s, ViewGeometry&) { s.peaks.PeakMaxLeft.clear(); s.peaks.PeakMinRight.resize(3); }},
        {"selection outside the table", [](Scene& s, ViewGeometry&) { s.parts.SelectedPart = 99999; }},
        {"negative selection", [](Scene& s, ViewGeometry&) { s.parts.SelectedPart = -4; }},
        {"too many parts", [](Scene& s, ViewGeometry&) { s.parts.PartCount = 5000; s.parts.CutFrames.fill(INT32_MAX); }},
        {"cut frames far away", [](Scene& s, ViewGeometry&) { s.parts.PartCount = 3; s.parts.CutFrames.fill(INT32_MIN); }},
        {"zoom level out of range", [](Scene& s, ViewGeometry&) { s.view.ZoomLevel = 0; }},
        {"no frame duration", [](Scene& s, ViewGeometry&) { s.stream.FrameDuration = 0; }},
        {"absurd frame duration", [](Scene& s, ViewGeometry&) { s.stream.FrameDuration = 1e300; }},
        {"absurd frame duration, view inside", [](Scene& s, ViewGeometry&) { s.stream.FrameDuration = 1e300; s.view.ViewFirstFrame = 800; }},
        {"negative view start", [](Scene& s, ViewGeometry&) { s.view.ViewFirstFrame = -100000; }},
        {"geometry inverted", [](Scene&, ViewGeometry& g) { g.WaveAreaRight = -500; g.RulerBottom = INT32_MIN; }},
        {"geometry huge", [](Scene&, ViewGeometry& g) { g.WaveAreaBottom = INT32_MAX; g.WaveYScale = 1e30; }},
        {"scales not numbers", [](Scene&, ViewGeometry& g) { g.WaveYScale = NAN; g.OverviewPixelsPerFrame = INFINITY; }},
    };
    for (const auto& k : cases) {
        Scene s = Loaded(2, 1000);
        ViewGeometry g = Design(2, 1000);
        k.spoil(s, g);
        Canvas c(724, 220);
        DrawWaveform(c, s.Source(), g, FontName, FontSize);
        EXPECT_EQ(c.Width(), 724) << k.what;
    }
}

// At a device pixel ratio of 2 the image has twice the pixels each way and
// the drawing stays where it is in logical pixels, but a ruler digit is drawn
// at the device resolution: somewhere its edge splits an aligned 2 x 2 block,
// which no 1x image scaled up could do. The blocks of lines stay whole.
TEST(Waveform, RatioTwoDrawsTheRulerTextAtTheDeviceResolution) {
    const ViewGeometry g = Design(0, 0);
    const int w = g.WaveAreaRight - g.WaveAreaLeft, h = g.RulerBottom - g.WaveAreaTop;
    Canvas sharp(w, h, 2.0);
    DrawWaveform(sharp, Scene{}.Source(), g, FontName, FontSize);
    const Canvas plain = Draw(Scene{}, g);
    const QImage& image = sharp.Image();
    ASSERT_EQ(image.width(), 2 * w);
    ASSERT_EQ(image.height(), 2 * h);
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    // The ticks and frames are where the 1x drawing has them.
    for (int x : {0, 38, 191, 300})
        for (int y : {0, 20, 191, 196, 210}) EXPECT_EQ(Rgb(sharp.Pixel(x, y)), Rgb(plain.Pixel(x, y))) << x << "," << y;

    // The "0:05" label right of the tick at column 191, four rows below the area.
    const int top = 2 * (g.WaveAreaBottom + 4), left = 2 * 192;
    int split = 0, ink = 0;
    for (int y = top; y < top + 2 * 14; y += 2) {
        for (int x = left; x < left + 2 * 24; x += 2) {
            const QRgb a = image.pixel(x, y), b = image.pixel(x + 1, y), c = image.pixel(x, y + 1), d = image.pixel(x + 1, y + 1);
            ink += (a == Black) + (b == Black) + (c == Black) + (d == Black);
            if (!(a == b && b == c && c == d)) ++split;
        }
    }
    EXPECT_GT(ink, 20) << "the label is there";
    EXPECT_GT(split, 0) << "its edges fall between device pixels of one logical pixel";

    // A line's logical pixel is a whole block.
    for (int y = 2 * 190; y < 2 * 193; ++y) EXPECT_EQ(image.pixel(2 * 191 + 1, y), Black) << y;
}

// At a device pixel ratio of 2 the cut lines' pictures are their 2x drawings,
// copied device pixel for device pixel at twice their logical places, not the
// 1x bitmaps in blocks of four.
TEST(Waveform, RatioTwoDrawsThePicturesAtTheDeviceResolution) {
    const uint32_t n = 1000;
    Scene s = Loaded(2, n);
    const ViewGeometry g = Design(2, n);
    s.parts.PartCount = 2;
    s.parts.CutFrames = {};
    s.parts.CutFrames[2] = 300;
    s.parts.PartFirstFrame[1] = 0, s.parts.PartLastFrame[1] = 299;
    s.parts.PartFirstFrame[2] = 300, s.parts.PartLastFrame[2] = 999;
    s.parts.PartUsed[1] = 1, s.parts.PartUsed[2] = 0;
    Canvas c(g.WaveAreaRight - g.WaveAreaLeft, g.RulerBottom - g.WaveAreaTop, 2.0);
    DrawWaveform(c, s.Source(), g, FontName, FontSize);
    const QImage& image = c.Image();

    auto expectPicture = [&](const QImage& picture, int x0, int y0, const char* what) {
        ASSERT_EQ(picture.devicePixelRatio(), 2.0) << what;
        int compared = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) >= 128) {
                    ASSERT_EQ(Rgb(image.pixel(2 * x0 + x, 2 * y0 + y)), Rgb(picture.pixel(x, y))) << what << " " << x << "," << y;
                    ++compared;
                }
        EXPECT_GT(compared, 100) << what;
    };
    expectPicture(ImageCheckOn(2.0), 1, 88, "tick box 1");
    expectPicture(ImageCheckOff(2.0), 301, 88, "tick box 2");
    expectPicture(ImageDelete(2.0), 295, 1, "delete");
    // The play pictures' first column is where the cut line runs.
    for (int x : {0, 300}) {
        const QImage play = ImagePlay(2.0);
        for (int y = 0; y < play.height(); ++y)
            for (int col = 2; col < play.width(); ++col)
                if (qAlpha(play.pixel(col, y)) >= 128) {
                    ASSERT_EQ(Rgb(image.pixel(2 * x + col, 2 * 178 + y)), Rgb(play.pixel(col, y))) << x;
                }
    }
}
