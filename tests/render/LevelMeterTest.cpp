#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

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

// At a device pixel ratio of 2 the meter's background is drawn at the device's
// resolution: each device column takes the shade of its own place, so the
// shading steps twice as often, still through each column's 1x shade, and the
// scale marks and segment lines sit on the device rows of their exact places
// instead of on whole logical pixels.
TEST(LevelMeter, RatioTwoDrawsTheBackgroundAtTheDeviceResolution) {
    Canvas c(36, 238, 2.0);
    Draw(c, MeterInput{}, 900);
    const QImage& image = c.Image();
    ASSERT_EQ(image.size(), QSize(72, 476));
    const int y = 60;  // a device row clear of marks and segment lines

    // Columns 1 to 9 and 17 to 9 darken by 10 at 1x; here the device columns
    // step by 5 at most, through each column's own shade near its middle.
    for (int x = 3; x < 34; ++x) EXPECT_LE(std::abs(qRed(image.pixel(x, y)) - qRed(image.pixel(x - 1, y))), 5) << x;
    EXPECT_EQ(Rgb(image.pixel(2, y)), Rgb(Shading(1)));           // the outer half of column 1
    EXPECT_EQ(Rgb(image.pixel(3, y)), Rgb(qRgb(173, 166, 153)));  // a quarter of the way to column 2
    EXPECT_EQ(qRed(image.pixel(18, y)), qRed(image.pixel(19, y)));  // column 9, the darkest, alike on both sides
    EXPECT_LT(qRed(image.pixel(18, y)), qRed(Shading(8)));
    EXPECT_GT(qRed(image.pixel(18, y)), qRed(Shading(9)));
    // Column 0 is not shaded; the right half's shading is the left half's.
    for (int x : {0, 1}) EXPECT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x;
    for (int x = 4; x < 34; ++x) EXPECT_EQ(image.pixel(x, y), image.pixel(x + 36, y)) << x;

    // Device column 12 (logical 6) carries the segment lines and the scale marks'
    // dark rows, each two device rows tall, from the device row of its exact place.
    std::set<int> expected;
    auto line = [&](int top) { expected.insert(top), expected.insert(top + 1); };
    for (int k = 1; k <= 99; ++k) line(2 * 238 * k / 100);
    for (int i = 0; i < 10; ++i) line(2 * 238 * i / 10);
    std::set<int> dark;
    for (int r = 0; r < 476; ++r)
        if (image.pixel(12, r) == Dark) dark.insert(r);
    EXPECT_EQ(dark, expected);
    // The first mark below the top is at 23.8: logical row 23 at 1x, device
    // rows 47 and 48 here, between light rows.
    EXPECT_EQ(image.pixel(6, 46), Light);
    EXPECT_EQ(image.pixel(6, 47), Dark);
    EXPECT_EQ(image.pixel(6, 48), Dark);
    EXPECT_EQ(image.pixel(6, 49), Light);
}

// Where the 2x drawing keeps whole logical pixels, the divider and the bars,
// each 2 x 2 block is the 1x pixel.
TEST(LevelMeter, RatioTwoKeepsTheDividerAndTheBarsInWholePixels) {
    Canvas one(36, 238), two(36, 238, 2.0);
    Draw(one, Playing(16384, 32767), 700);
    Draw(two, Playing(16384, 32767), 700);
    auto block = [&](int x, int y) {
        std::set<QRgb> colours;
        for (int d : {0, 1})
            for (int e : {0, 1}) colours.insert(two.Image().pixel(2 * x + d, 2 * y + e));
        return colours;
    };
    for (int y = 2; y <= 235; ++y)
        for (int x : {17, 18, 19}) ASSERT_EQ(block(x, y), std::set<QRgb>{one.Pixel(x, y)}) << x << "," << y;
    // The first bar from row 120, the second from row 2; segment lines cross both.
    int compared = 0;
    for (int y = 121; y < 238; ++y)
        for (int x : {3, 5, 8, 9, 14, 22, 27, 28, 33}) {
            const std::set<QRgb> b = block(x, y);
            if (IsColor(one.Pixel(x, y), Dark) || b.count(Dark)) continue;
            ASSERT_EQ(b, std::set<QRgb>{one.Pixel(x, y)}) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 500);
}
