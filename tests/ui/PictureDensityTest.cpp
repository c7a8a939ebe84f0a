// The pictures as a screen of the window's pixel density shows them. The
// suite runs these tests once more with QT_SCALE_FACTOR=2 (tests/CMakeLists.txt):
// there a picture drawn at 1x and scaled up shows soft edges beside sharp text.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

#include "UiFixture.h"
#include "render/Images.h"
#include "ui/MainWindow.h"

namespace sarvello::testing {
namespace {

// The mean number of in-between pixels across the edges in `area`, along its
// rows and columns. An edge is a run of pixels whose luminance climbs, or
// falls, by 96 or more in all; its in-between pixels are those further than a
// tenth of that from both its ends. A hard edge has none, an antialiased one
// about one, and a picture scaled up smoothly has more.
double InBetween(const QImage& image, const QRect& area) {
    int edges = 0, between = 0;
    auto walk = [&](auto luma, int length) {
        int start = 0, sign = 0;
        auto close = [&](int end) {
            const int a = luma(start), b = luma(end), change = std::abs(b - a);
            if (change >= 96) {
                ++edges;
                for (int i = start + 1; i < end; ++i)
                    between += std::min(std::abs(luma(i) - a), std::abs(luma(i) - b)) * 10 > change;
            }
        };
        for (int i = 1; i < length; ++i) {
            const int d = luma(i) - luma(i - 1);
            const int s = (d > 0) - (d < 0);
            if (s == 0) continue;
            if (sign != 0 && s != sign) {
                close(i - 1);
                start = i - 1;
            }
            sign = s;
        }
        close(length - 1);
    };
    for (int y = area.top(); y <= area.bottom(); ++y)
        walk([&](int i) { return qGray(image.pixel(area.left() + i, y)); }, area.width());
    for (int x = area.left(); x <= area.right(); ++x)
        walk([&](int i) { return qGray(image.pixel(x, area.top() + i)); }, area.height());
    return edges == 0 ? 0.0 : static_cast<double>(between) / edges;
}

// The first place where every fully opaque pixel of `picture` is in `image`
// unchanged; nothing when there is none, or the picture has no such pixel.
std::optional<QRect> FindPicture(const QImage& image, const QImage& picture) {
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) opaque += qAlpha(picture.pixel(x, y)) == 255;
    if (opaque == 0) return std::nullopt;
    for (int y0 = 0; y0 + picture.height() <= image.height(); ++y0)
        for (int x0 = 0; x0 + picture.width() <= image.width(); ++x0) {
            bool all = true;
            for (int y = 0; all && y < picture.height(); ++y)
                for (int x = 0; all && x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    all = qAlpha(p) < 255 || image.pixel(x0 + x, y0 + y) == p;
                }
            if (all) return QRect(x0, y0, picture.width(), picture.height());
        }
    return std::nullopt;
}

QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

class PictureDensity : public UiTest {
protected:
    double Ratio() { return Form().devicePixelRatioF(); }
    void SetUp() override {
        UiTest::SetUp();
        // In the second pass the window must really be at twice the density.
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2") {
            ASSERT_EQ(Ratio(), 2.0);
        }
    }
};

// Each button shows its glyph drawn at the window's density, unscaled. At a
// density of 2 the glyph's edges have about as few in-between pixels as those
// of the button's caption, and clearly fewer than the 1x glyph scaled up.
TEST_F(PictureDensity, ButtonGlyphsAreAsSharpAsTheirCaptions) {
    const double ratio = Ratio();
    for (const char* name : {"SpdBtnPlay", "SpdBtnStop", "SpdBtnSplit", "SpdBtnClear", "SpdBtnPrepare"}) {
        QToolButton& button = Control<QToolButton>(name);
        const QImage shown = Grab(button);
        ASSERT_EQ(shown.size(), button.size() * ratio) << name;
        const QIcon::Mode mode = button.isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QImage glyph =
            button.icon().pixmap(button.iconSize(), ratio, mode).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(glyph.size(), button.iconSize() * ratio) << name;
        const std::optional<QRect> at = FindPicture(shown, glyph);
        ASSERT_TRUE(at.has_value()) << name << ": the glyph is not shown as drawn";

        // At 1x the glyphs are the bitmaps they always were; the edges below are a matter of density.
        if (ratio < 2.0) continue;
        // The caption: the ink right of the glyph, grey on a disabled button.
        QRect caption;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = at->right() + 1; x < shown.width() - int(3 * ratio); ++x)
                if (qGray(shown.pixel(x, y)) < 170) caption |= QRect(x, y, 1, 1);
        ASSERT_GT(caption.width(), 5) << name;
        const double text = InBetween(shown, caption.adjusted(-2, -2, 2, 2));
        const double picture = InBetween(shown, *at);
        // The 1x glyph smoothly scaled up to this size over the button's own
        // background, as a screen shows a picture that has no drawing of its density.
        QImage scaledUp(glyph.size(), QImage::Format_ARGB32);
        scaledUp.fill(shown.pixel(at->topLeft()));
        {
            QPainter p(&scaledUp);
            p.drawImage(0, 0, button.icon().pixmap(button.iconSize(), 1.0, mode).toImage().scaled(
                                  glyph.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        const double blurred = InBetween(scaledUp, scaledUp.rect());
        EXPECT_GT(text, 0.0) << name;
        EXPECT_LE(picture, 1.5 * text) << name << ": glyph " << picture << ", caption " << text;
        EXPECT_LE(picture + 1.0, blurred) << name << ": glyph " << picture << ", scaled up " << blurred;
    }
}

// The waveform shows the cut lines' pictures drawn at its density, device pixel
// for device pixel.
TEST_F(PictureDensity, CutLinePicturesAreDrawnAtTheWindowsDensity) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(3));
    const double ratio = Ratio();
    QWidget& view = Control<QWidget>("WaveView");
    const QImage shown = Grab(view);
    ASSERT_EQ(shown.size(), view.size() * ratio);
    const struct {
        const char* what;
        QImage picture;
    } cases[] = {{"tick box", ImageCheckOn(ratio)}, {"play", ImagePlay(ratio)}, {"delete", ImageDelete(ratio)}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.picture.devicePixelRatio(), ratio) << c.what;
        EXPECT_TRUE(FindPicture(shown, c.picture).has_value()) << c.what;
    }
}

// Every device column of the level meter's shading has a shade of its own.
TEST_F(PictureDensity, LevelMeterShadingStepsAtEveryDeviceColumn) {
    const double ratio = Ratio();
    // Opening a file lays the window out; clearing the cut lines draws the meter afresh.
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    Control<QAbstractButton>("SpdBtnClear").click();
    QWidget& meter = Control<QWidget>("MeterView");
    ASSERT_GT(meter.height(), 100);
    const QImage shown = Grab(meter);
    // Columns 1 to 8 of the left half, darkening toward the middle, on a row
    // that no scale mark or segment line crosses.
    const int from = static_cast<int>(ratio), to = static_cast<int>(9 * ratio);
    const QRgb dark = qRgb(85, 78, 65), light = qRgb(140, 140, 140);
    int row = -1;
    for (int y = static_cast<int>(30 * ratio); y < shown.height() && row < 0; ++y) {
        bool clear = true;
        for (int x = from; x < to; ++x) clear = clear && shown.pixel(x, y) != dark && shown.pixel(x, y) != light;
        if (clear) row = y;
    }
    ASSERT_GE(row, 0);
    std::set<QRgb> shades;
    for (int x = from; x < to; ++x) shades.insert(shown.pixel(x, row));
    EXPECT_EQ(static_cast<int>(shades.size()), to - from);
}

// The status plate and the time display's plate are drawn at the window's
// density: their sunken edge is one logical pixel of hard device rows, dark
// above and light below, with the plate's own shade right inside.
TEST_F(PictureDensity, DisplayPlatesAreDrawnAtTheWindowsDensity) {
    const double ratio = Ratio();
    const auto r = static_cast<int>(ratio);
    for (const char* name : {"ImageStatus", "ImageTime"}) {
        QLabel& plate = Control<QLabel>(name);
        EXPECT_EQ(plate.pixmap().devicePixelRatio(), ratio) << name;
        EXPECT_EQ(plate.pixmap().size(), plate.size() * ratio) << name;
        const QImage shown = Grab(plate);
        const int bottom = shown.height() - 1;
        for (int x = 2 * r; x < shown.width() - 2 * r; x += 7) {
            for (int k = 0; k < r; ++k) {
                EXPECT_EQ(shown.pixel(x, k), qRgb(150, 143, 130)) << name << " " << x;
                EXPECT_EQ(shown.pixel(x, bottom - k), qRgb(255, 255, 250)) << name << " " << x;
            }
            EXPECT_GT(qGray(shown.pixel(x, r)), 190) << name << " " << x;
            EXPECT_LT(qGray(shown.pixel(x, bottom - r)), 235) << name << " " << x;
        }
    }
}

}  // namespace
}  // namespace sarvello::testing
