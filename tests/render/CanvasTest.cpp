#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RenderTestUtil.h"
#include "render/Canvas.h"
#include "render/Images.h"

using namespace sarvello;
using namespace sarvello::test;

namespace {

constexpr QRgb Red = 0xffff0000u;
constexpr QRgb Blue = 0xff0000ffu;
constexpr QRgb Green = 0xff00ff00u;
constexpr QRgb White = 0xffffffffu;

using Points = std::set<std::pair<int, int>>;

Points PixelsOf(const Canvas& c, QRgb color) {
    Points out;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (IsColor(c.Pixel(x, y), color)) out.insert({x, y});
    return out;
}

}  // namespace

TEST(Canvas, StartsWhiteAndClipsPixelAccess) {
    Canvas c(4, 3);
    EXPECT_EQ(c.Width(), 4);
    EXPECT_EQ(c.Height(), 3);
    EXPECT_EQ(PixelsOf(c, White).size(), 12u);
    c.SetPixel(-1, 0, Red);
    c.SetPixel(4, 0, Red);
    c.SetPixel(0, 3, Red);
    c.SetPixel(INT_MIN, INT_MAX, Red);
    EXPECT_EQ(PixelsOf(c, White).size(), 12u);
    EXPECT_EQ(c.Pixel(4, 0), 0u);
    c.SetPixel(3, 2, Red);
    EXPECT_EQ(c.Pixel(3, 2), Red);
}

TEST(Canvas, RectangleFillsInsideAndOutlinesWithThePen) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{2, 3, 7, 8}, {7, 8, 2, 3}, {7, 3, 2, 8}};  // any corner order
    for (const auto& r : cases) {
        Canvas c(10, 10);
        c.SetPenColor(Red);
        c.SetBrushColor(Blue);
        c.Rectangle(r.x1, r.y1, r.x2, r.y2);
        Points outline, inside;
        for (int x = 2; x <= 6; ++x) outline.insert({x, 3}), outline.insert({x, 7});
        for (int y = 3; y <= 7; ++y) outline.insert({2, y}), outline.insert({6, y});
        for (int x = 3; x <= 5; ++x)
            for (int y = 4; y <= 6; ++y) inside.insert({x, y});
        EXPECT_EQ(PixelsOf(c, Red), outline);
        EXPECT_EQ(PixelsOf(c, Blue), inside);
        EXPECT_EQ(PixelsOf(c, White).size(), 100u - outline.size() - inside.size());
    }
}

TEST(Canvas, RectangleEdgeCases) {
    Canvas c(6, 6);
    c.SetPenColor(Red);
    c.SetBrushColor(Blue);
    c.Rectangle(2, 2, 2, 5);  // no width
    c.Rectangle(1, 4, 5, 4);  // no height
    EXPECT_EQ(PixelsOf(c, White).size(), 36u);

    // Far beyond every edge: only the brush shows; the outline lies outside.
    c.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(PixelsOf(c, Blue).size(), 36u);

    // Overlapping one edge: the outline shows where it falls inside.
    c.Rectangle(-3, 1, 3, 4);
    EXPECT_EQ(PixelsOf(c, Red), (Points{{0, 1}, {1, 1}, {2, 1}, {2, 2}, {0, 3}, {1, 3}, {2, 3}}));
}

TEST(Canvas, LinesLeaveOutTheirEndPoint) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {"right", 1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"left", 5, 2, 1, 2, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
        {"down", 3, 0, 3, 3, {{3, 0}, {3, 1}, {3, 2}}},
        {"up", 3, 3, 3, 0, {{3, 3}, {3, 2}, {3, 1}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"anti-diagonal", 4, 0, 1, 3, {{4, 0}, {3, 1}, {2, 2}}},
        {"shallow", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        {"steep", 0, 0, 2, 6, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}}},
        {"a point", 2, 2, 2, 2, {}},
        {"clipped at both ends", -5, 4, 100, 4, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        {"outside", 10, 1, 20, 1, {}},
    };
    for (const auto& l : cases) {
        Canvas c(8, 8);
        c.SetPenColor(Red);
        c.Line(l.x1, l.y1, l.x2, l.y2);
        EXPECT_EQ(PixelsOf(c, Red), l.expected) << l.what;
    }
}

TEST(Canvas, LinesWithFarEndPointsDrawOnlyTheirVisiblePart) {
    Canvas c(8, 8);
    c.SetPenColor(Red);
    c.Line(INT_MIN, 3, INT_MAX, 3);
    EXPECT_EQ(PixelsOf(c, Red).size(), 8u);

    // A steep line across the whole 32-bit range crosses the canvas within one column.
    Canvas d(8, 8);
    d.SetPenColor(Red);
    d.Line(0, -1000000000, 2, 1000000000);
    const Points drawn = PixelsOf(d, Red);
    EXPECT_EQ(drawn.size(), 8u);
    for (const auto& [x, y] : drawn) EXPECT_EQ(x, 1);
}

TEST(Canvas, DrawCopiesOpaquePixelsOnly) {
    Canvas c(12, 12);
    c.SetPenColor(Red);
    c.SetBrushColor(Red);
    c.Rectangle(0, 0, 12, 12);
    const QImage& play = ImagePlay();
    c.Draw(1, 2, play);
    for (int y = 0; y < play.height(); ++y)
        for (int x = 0; x < play.width(); ++x) {
            const QRgb src = play.pixel(x, y);
            EXPECT_EQ(c.Pixel(x + 1, y + 2), qAlpha(src) >= 128 ? (src | 0xff000000u) : Red) << x << "," << y;
        }

    // Clipped at the top left: the canvas shows the picture's lower right part.
    Canvas d(4, 4);
    d.Draw(-7, -7, ImageDelete());
    EXPECT_EQ(d.Pixel(0, 0), ImageDelete().pixel(7, 7) | 0xff000000u);
    EXPECT_EQ(d.Pixel(2, 2), ImageDelete().pixel(9, 9) | 0xff000000u);
    EXPECT_EQ(d.Pixel(3, 3), White);
    d.Draw(INT_MAX, INT_MIN, ImageDelete());
    d.Draw(0, 0, QImage());
}

TEST(Canvas, TextHasNoBackgroundAndStaysInItsCell) {
    Canvas c(200, 60);
    c.SetBrushColor(Green);
    c.SetPenColor(Green);
    c.Rectangle(0, 0, 200, 60);
    c.SetFontSize(8);
    c.SetFontColor(Blue);
    const std::string text = "00:05 Hg";
    const int w = c.TextWidth(text), h = c.TextHeight(text);
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 5);
    c.TextOut(30, 10, text);

    const Box ink = FindPixels(c, 0, 0, 200, 60, [](QRgb p) { return !IsColor(p, Green); });
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 30);
    EXPECT_LT(ink.right, 30 + w + 1);
    EXPECT_GE(ink.top, 10);
    EXPECT_LT(ink.bottom, 10 + h);
    // Pure font colour in the glyphs; the background inside the cell is untouched.
    EXPECT_FALSE(FindPixels(c, 30, 10, 30 + w, 10 + h, [](QRgb p) { return IsColor(p, Blue); }).Empty());
    EXPECT_FALSE(FindPixels(c, 30, 10, 30 + w, 10 + h, [](QRgb p) { return IsColor(p, Green); }).Empty());
}

TEST(Canvas, FontSizeAndTextExtents) {
    Canvas c(10, 10);
    c.SetFontSize(8);
    const int small = c.TextHeight("0");
    const int narrow = c.TextWidth("00:05");
    c.SetFontSize(14);
    EXPECT_GT(c.TextHeight("0"), small);
    EXPECT_GT(c.TextWidth("00:05"), narrow);
    EXPECT_GT(c.TextWidth("1:00:05"), c.TextWidth("00:05"));
    EXPECT_EQ(c.TextWidth(""), 0);
    // A face the system lacks falls back to its nearest, still measurable.
    c.SetFontName("Small Font");
    c.SetFontSize(6);
    EXPECT_GT(c.TextWidth("12"), 0);
    // Text entirely outside is clipped away.
    const QImage before = c.Image();
    c.TextOut(-500, -500, "lost");
    c.TextOut(500, 500, "lost");
    EXPECT_EQ(c.Image(), before);
}

TEST(Canvas, EmptyCanvasIgnoresEverything) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{-5, 10}, std::pair{10, -5}}) {
        Canvas c(w, h);
        c.Rectangle(0, 0, 10, 10);
        c.Line(0, 0, 10, 10);
        c.SetPixel(0, 0, Red);
        c.TextOut(0, 0, "text");
        c.Draw(0, 0, ImagePlay());
        EXPECT_EQ(c.Width() * c.Height(), 0);
    }
}

TEST(Images, SizesAndArtwork) {
    EXPECT_EQ(ImageCheckOn().size(), QSize(13, 13));
    EXPECT_EQ(ImageCheckOff().size(), QSize(13, 13));
    EXPECT_EQ(ImagePlay().size(), QSize(10, 10));
    EXPECT_EQ(ImageDelete().size(), QSize(10, 10));

    auto count = [](const QImage& img, const std::function<bool(QRgb)>& pred) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += pred(img.pixel(x, y)) ? 1 : 0;
        return n;
    };
    auto blue = [](QRgb p) { return qBlue(p) > 150 && qRed(p) < 80 && qGreen(p) < 80; };
    EXPECT_GT(count(ImageCheckOn(), blue), 5);
    EXPECT_EQ(count(ImageCheckOff(), blue), 0);
    EXPECT_EQ(count(ImageCheckOff(), [](QRgb p) { return qAlpha(p) < 255; }), 0);

    // A right-pointing green triangle: transparent corners on the right, green in the middle.
    const QImage& play = ImagePlay();
    EXPECT_EQ(qAlpha(play.pixel(9, 0)), 0);
    EXPECT_EQ(qAlpha(play.pixel(9, 9)), 0);
    EXPECT_GT(qGreen(play.pixel(4, 4)), 150);
    EXPECT_LT(qRed(play.pixel(4, 4)), 50);

    const QImage& del = ImageDelete();
    EXPECT_EQ(count(del, [](QRgb p) { return qAlpha(p) < 255; }), 0);
    EXPECT_GT(count(del, [](QRgb p) { return qRed(p) > 120 && qGreen(p) < 40; }), 40);
    EXPECT_GT(count(del, [](QRgb p) { return p == 0xffffffffu; }), 8);
}

// The pictures pixel for pixel as they are at 1x, each character a colour.
TEST(Images, PlainPicturesPixelForPixel) {
    struct Case {
        const char* what;
        QImage image;
        std::map<char, QRgb> colours;
        std::vector<const char*> rows;
    };
    const std::map<char, QRgb> box{
        {'D', 0xff808080u}, {'d', 0xff404040u}, {'L', 0xffd4d0c8u}, {'.', 0xffffffffu}, {'b', 0xff0000c8u}};
    const Case cases[] = {
        {"tick box on", ImageCheckOn(), box,
         {"DDDDDDDDDDDDD", "DdddddddddddL", "Dd..........L", "Dd.......b..L", "Dd......bb..L", "Dd.b...bbb..L",
          "Dd.bb.bbb...L", "Dd.bbbbb....L", "Dd..bbb.....L", "Dd...b......L", "Dd..........L", "Dd..........L",
          "DLLLLLLLLLLLL"}},
        {"tick box off", ImageCheckOff(), box,
         {"DDDDDDDDDDDDD", "DdddddddddddL", "Dd..........L", "Dd..........L", "Dd..........L", "Dd..........L",
          "Dd..........L", "Dd..........L", "Dd..........L", "Dd..........L", "Dd..........L", "Dd..........L",
          "DLLLLLLLLLLLL"}},
        {"play", ImagePlay(), {{' ', 0x00000000u}, {'E', 0xff006e00u}, {'G', 0xff00be00u}},
         {" E        ", " EGE      ", " EGGGE    ", " EGGGGGE  ", " EGGGGGGGE", " EGGGGGGGE", " EGGGGGE  ",
          " EGGGE    ", " EGE      ", " E        "}},
        {"delete", ImageDelete(), {{'D', 0xff820000u}, {'R', 0xffd20000u}, {'W', 0xffffffffu}},
         {"DDDDDDDDDD", "DRRRRRRRRD", "DRWRRRRWRD", "DRRWRRWRRD", "DRRRWWRRRD", "DRRRWWRRRD", "DRRWRRWRRD",
          "DRWRRRRWRD", "DRRRRRRRRD", "DDDDDDDDDD"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.image.height(), static_cast<int>(c.rows.size())) << c.what;
        EXPECT_EQ(c.image.devicePixelRatio(), 1.0) << c.what;
        for (int y = 0; y < c.image.height(); ++y) {
            const std::string row = c.rows[static_cast<size_t>(y)];
            ASSERT_EQ(c.image.width(), static_cast<int>(row.size())) << c.what;
            for (int x = 0; x < c.image.width(); ++x)
                EXPECT_EQ(c.image.pixel(x, y), c.colours.at(row[static_cast<size_t>(x)])) << c.what << " " << x << "," << y;
        }
    }
}

// At twice the density a picture is the same design with twice the pixels each
// way, not the 1x bitmap scaled up: it has only the 1x colours (no blending, so
// its edges are hard), nearly every device pixel is the 1x pixel it lies in, and
// yet its slanted edges step through the 2 x 2 blocks that a scaled-up bitmap
// would show. The empty tick box has no slanted edge and is its 1x self doubled.
TEST(Images, RatioTwoIsTheSameDesignAtTheDeviceResolution) {
    const struct {
        const char* what;
        QImage (*picture)(double);
        bool slanted;
    } cases[] = {{"tick box on", ImageCheckOn, true},
                 {"tick box off", ImageCheckOff, false},
                 {"play", ImagePlay, true},
                 {"delete", ImageDelete, true}};
    for (const auto& c : cases) {
        const QImage one = c.picture(1.0), two = c.picture(2.0);
        ASSERT_EQ(two.size(), one.size() * 2) << c.what;
        EXPECT_EQ(two.devicePixelRatio(), 2.0) << c.what;
        std::set<QRgb> palette;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) palette.insert(one.pixel(x, y));
        int agree = 0, split = 0;
        for (int y = 0; y < two.height(); ++y)
            for (int x = 0; x < two.width(); ++x) {
                EXPECT_TRUE(palette.count(two.pixel(x, y))) << c.what << " " << x << "," << y;
                agree += two.pixel(x, y) == one.pixel(x / 2, y / 2);
            }
        for (int y = 0; y < two.height(); y += 2)
            for (int x = 0; x < two.width(); x += 2) {
                const QRgb a = two.pixel(x, y);
                split += !(a == two.pixel(x + 1, y) && a == two.pixel(x, y + 1) && a == two.pixel(x + 1, y + 1));
            }
        EXPECT_GE(agree, two.width() * two.height() * 85 / 100) << c.what;
        if (c.slanted) EXPECT_GE(split, 6) << c.what;
        else EXPECT_EQ(split, 0) << c.what;
    }
}

TEST(Images, AnyRatioGivesAPictureOfTheLogicalSize) {
    const struct {
        double ratio;
        QSize size;    // of the play picture, 10 x 10 at 1x
        double shown;  // its device pixel ratio
    } cases[] = {{1.5, {15, 15}, 1.5}, {1.25, {13, 13}, 1.25}, {3.0, {30, 30}, 3.0}, {0.5, {10, 10}, 1.0},
                 {NAN, {10, 10}, 1.0}, {INFINITY, {10, 10}, 1.0}, {100.0, {80, 80}, 8.0}};
    for (const auto& c : cases) {
        const QImage play = ImagePlay(c.ratio);
        EXPECT_EQ(play.size(), c.size) << c.ratio;
        EXPECT_EQ(play.devicePixelRatio(), c.shown) << c.ratio;
        // Asked again at another ratio and back, the same picture.
        EXPECT_EQ(ImagePlay(2.0).size(), QSize(20, 20));
        EXPECT_EQ(ImagePlay(c.ratio), play) << c.ratio;
    }
    EXPECT_EQ(ImageCheckOn(1.5).size(), QSize(20, 20));
}

// A picture made at the canvas's ratio lands device pixel for device pixel at
// the device pixel where its logical place begins; its transparent pixels
// leave the canvas as it was. At another ratio it still covers its logical size.
TEST(Canvas, PictureAtTheCanvasRatioIsCopiedDevicePixelForDevicePixel) {
    const QImage play = ImagePlay(2.0);
    Canvas c(20, 20, 2.0);
    c.SetPenColor(Red);
    c.SetBrushColor(Red);
    c.Rectangle(0, 0, 20, 20);
    c.Draw(3, 4, play);
    const QImage& image = c.Image();
    for (int y = 0; y < play.height(); ++y)
        for (int x = 0; x < play.width(); ++x) {
            const QRgb src = play.pixel(x, y);
            ASSERT_EQ(image.pixel(6 + x, 8 + y), qAlpha(src) >= 128 ? (src | 0xff000000u) : Red) << x << "," << y;
        }
    EXPECT_EQ(image.pixel(5, 8 + 9), Red);
    EXPECT_EQ(image.pixel(26, 8 + 9), Red);

    // Clipped at the bottom right corner: the part inside is there, nothing wraps.
    Canvas d(8, 8, 2.0);
    d.Draw(3, 3, ImageDelete(2.0));
    EXPECT_EQ(d.Image().pixel(15, 15), ImageDelete(2.0).pixel(9, 9));
    EXPECT_EQ(d.Image().pixel(6, 6), ImageDelete(2.0).pixel(0, 0));
    EXPECT_EQ(d.Image().pixel(5, 6), White);
    for (auto [x, y] : {std::pair{INT_MAX, INT_MIN}, std::pair{INT_MIN, INT_MAX}, std::pair{-9, -9}}) d.Draw(x, y, play);

    // On a 1x canvas a 2x picture takes its logical size, a device pixel of it for each pixel.
    Canvas one(12, 12);
    one.Draw(1, 1, play);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const QRgb src = play.pixel(2 * x, 2 * y);
            EXPECT_EQ(one.Pixel(1 + x, 1 + y), qAlpha(src) >= 128 ? (src | 0xff000000u) : White) << x << "," << y;
        }
    EXPECT_EQ(one.Pixel(11, 5), White);
}
