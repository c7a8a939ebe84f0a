#include <gtest/gtest.h>

#include <set>

#include "RenderTestUtil.h"
#include "render/LevelMeter.h"

using namespace sarvello;
using namespace sarvello::test;

namespace {

constexpr QRgb Dark = 0xff554e41u;   // (85, 78, 65)
constexpr QRgb Light = 0xff8c8c8cu;  // (140, 140, 140)

// The design window's meter: 36 x 238 pixels.
ViewGeometry Meter() {
    ViewGeometry g;
    g.MeterAreaLeft = 746;
    g.MeterAreaRight = 782;
    g.MeterAreaBottom = 238;
    g.MeterYScale = 236.0 / 32767;
    return g;
}

// What the meter reads: the peak table and what plays.
struct MeterInput {
    PeakTable Peaks;
    PlaybackState Playback;
};

MeterInput Playing(int16_t left, int16_t right) {
    MeterInput s;
    s.Playback.Playing = true;
    s.Playback.PlayFrame = 7;
    s.Peaks.PeakMaxLeft.assign(20, 0);
    s.Peaks.PeakMaxRight.assign(20, 0);
    s.Peaks.PeakMaxLeft[7] = left;
    s.Peaks.PeakMaxRight[7] = right;
    return s;
}

void Draw(Canvas& c, const MeterInput& s, int32_t windowOuterHeight) {
    DrawLevelMeter(c, s.Peaks, s.Playback, Meter(), windowOuterHeight);
}

QRgb BarShade(int k) { return qRgb(165 + 15 * k, 158 + 15 * k, 145 + 15 * k); }
QRgb Shading(int c) { return qRgb(185 - 10 * c, 178 - 10 * c, 165 - 10 * c); }

// Rows of column x drawn in colour `color`.
std::set<int> RowsOf(const Canvas& c, int x, QRgb color) {
    std::set<int> rows;
    for (int y = 0; y < c.Height(); ++y)
        if (IsColor(c.Pixel(x, y), color)) rows.insert(y);
    return rows;
}

}  // namespace

TEST(LevelMeter, ScaleWithoutBars) {
    Canvas c(36, 238);
    Draw(c, MeterInput{}, 700);
    // Each half darkens from its outer columns to its centre; columns 0 and 18 are not shaded.
    for (int y : {5, 40}) {
        EXPECT_EQ(Rgb(c.Pixel(1, y)), Rgb(Shading(1)));
        EXPECT_EQ(Rgb(c.Pixel(9, y)), Rgb(Shading(9)));
        EXPECT_EQ(Rgb(c.Pixel(10, y)), Rgb(Shading(8)));
        EXPECT_EQ(Rgb(c.Pixel(27, y)), Rgb(Shading(9)));
        EXPECT_EQ(Rgb(c.Pixel(35, y)), Rgb(Shading(1)));
        EXPECT_EQ(Rgb(c.Pixel(0, y)), Rgb(qRgb(255, 255, 255)));
    }
    // The centre divider, dark between two light columns from row 2 to h - 3; the
    // top scale mark crosses it above.
    std::set<int> dark{0}, light{1, 237};
    for (int y = 2; y <= 235; ++y) dark.insert(y), light.insert(y);
    EXPECT_EQ(RowsOf(c, 18, Dark), dark);
    EXPECT_EQ(RowsOf(c, 17, Light), light);
    EXPECT_EQ(RowsOf(c, 19, Light), light);
    // No bar colour anywhere.
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(RowsOf(c, k + 2, BarShade(k)).empty());
}

TEST(LevelMeter, SegmentLinesFollowTheWindowHeight) {
    struct Case {
        int32_t outerHeight;
        int n;
    } cases[] = {{600, 49}, {799, 49}, {800, 99}, {1200, 99}};
    for (const auto& k : cases) {
        Canvas c(36, 238);
        Draw(c, MeterInput{}, k.outerHeight);
        // Column 6 carries the segment lines and the dark middle line of each scale mark.
        std::set<int> expected;
        for (int i = 1; i <= k.n; ++i) expected.insert(238 * i / (k.n + 1));
        for (int i = 0; i < 10; ++i) expected.insert(238 * i / 10);
        EXPECT_EQ(RowsOf(c, 6, Dark), expected) << k.outerHeight;
        // Column 3 has only the scale marks: a dark row between two light ones.
        EXPECT_EQ(RowsOf(c, 3, Dark), (std::set<int>{0, 23, 47, 71, 95, 119, 142, 166, 190, 214}));
        EXPECT_EQ(RowsOf(c, 3, Light), (std::set<int>{1, 22, 24, 46, 48, 70, 72, 94, 96, 118, 120, 141, 143, 165, 167,
                                                      189, 191, 213, 215, 237}));
    }
}

TEST(LevelMeter, BarsWhilePlaying) {
    struct Case {
        const char* what;
        int16_t left, right;
        int leftTop, rightTop;  // first row of each bar; 238 when there is none
    } cases[] = {
        {"full scale", 32767, 32767, 3, 3},        // 236 pixels high: rows 3..237, the bottom row h left out
        {"half scale", 16384, 0, 121, 238},        // 118 pixels; a mono file's second channel stays empty
        {"negative peak", -5000, 1000, 238, 232},  // 7.2 rounds to 7: rows 232..237
    };
    for (const auto& k : cases) {
        Canvas c(36, 238);
        Draw(c, Playing(k.left, k.right), 700);
        // Columns 3, 14 and 33 are not crossed by segment lines (those of the second
        // channel start at column 22, inside its bar).
        auto expected = [](int top) {
            std::set<int> rows;
            for (int y = top; y < 238; ++y) rows.insert(y);
            return rows;
        };
        EXPECT_EQ(RowsOf(c, 3, BarShade(1)), expected(k.leftTop)) << k.what;
        EXPECT_EQ(RowsOf(c, 14, BarShade(1)), expected(k.leftTop)) << k.what;
        EXPECT_EQ(RowsOf(c, 33, BarShade(1)), expected(k.rightTop)) << k.what;
        // Brightest in the two middle columns of each bar.
        if (k.leftTop < 236) {
            EXPECT_EQ(Rgb(c.Pixel(8, 236)), Rgb(BarShade(6))) << k.what;
            EXPECT_EQ(Rgb(c.Pixel(9, 236)), Rgb(BarShade(6))) << k.what;
            EXPECT_EQ(Rgb(c.Pixel(5, 236)), Rgb(BarShade(3))) << k.what;
        }
    }
}

TEST(LevelMeter, StoppingCoversTheBars) {
    Canvas c(36, 238);
    Draw(c, Playing(32767, 32767), 700);
    MeterInput stopped = Playing(32767, 32767);
    stopped.Playback.Playing = false;
    Draw(c, stopped, 700);
    for (int x = 0; x < 36; ++x)
        for (int k = 1; k <= 6; ++k) EXPECT_TRUE(RowsOf(c, x, BarShade(k)).empty()) << x;
}

TEST(LevelMeter, PlayFrameOutsideThePeakTableDrawsNoBar) {
    MeterInput s = Playing(32767, 32767);
    s.Playback.PlayFrame = 4000000000u;
    Canvas c(36, 238);
    Draw(c, s, 700);
    EXPECT_TRUE(RowsOf(c, 3, BarShade(1)).empty());
    // Odd sizes draw what fits.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{3, 2}, std::pair{400, 5}}) {
        Canvas odd(w, h);
        Draw(odd, Playing(32767, -32768), 900);
    }
}
