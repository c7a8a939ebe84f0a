#include "render/Images.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace sarvello {

namespace {

// A picture's colour at a point (u, v) in its logical pixels. Straight edges
// follow whole logical pixels (i, j); slanted ones are lines through the
// points, so that sampled at the centre of each pixel they give the 1x bitmap
// and sampled finer they give the same shape with finer steps.
using Design = QRgb (*)(double u, double v);

constexpr QRgb Clear = 0x00000000u;

QRgb TickBox(double u, double v, bool ticked) {
    const auto i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    // A sunken frame: dark on the top and left, light on the bottom and right;
    // the two corners where they meet are dark.
    if ((i == 12 && j == 0) || (i == 0 && j == 12)) return qRgb(128, 128, 128);
    if (i == 12 || j == 12) return qRgb(212, 208, 200);
    if (i == 0 || j == 0) return qRgb(128, 128, 128);
    if (i == 1 || j == 1) return qRgb(64, 64, 64);
    if (ticked && u >= 3.0 && u < 10.0) {
        // A tick three pixels tall: down from column 3 to the bottom of its
        // V under column 5, then up to column 9. `top` is its upper edge.
        const double top = u <= 5.5 ? u + 1.5 : 12.5 - u;
        if (v >= top && v < top + 3.0) return qRgb(0, 0, 200);
    }
    return qRgb(255, 255, 255);
}

QRgb TickOn(double u, double v) { return TickBox(u, v, true); }
QRgb TickOff(double u, double v) { return TickBox(u, v, false); }

QRgb PlayTriangle(double u, double v) {
    // From column 1 to a right edge two pixels further each row down to the
    // middle and back; one pixel of darker green along the left and right edges.
    const double right = std::min(1.0 + 2.0 * v, 21.0 - 2.0 * v);
    if (u < 1.0 || u >= right) return Clear;
    return u < 2.0 || u >= right - 1.0 ? qRgb(0, 110, 0) : qRgb(0, 190, 0);
}

QRgb DeleteSquare(double u, double v) {
    const auto i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    if (i == 0 || i == 9 || j == 0 || j == 9) return qRgb(130, 0, 0);
    // The cross: the two diagonals of the inner square from 2 to 8, a pixel wide.
    if (u >= 2.0 && u < 8.0 && v >= 2.0 && v < 8.0) {
        const double down = v - u, up = u + v - 10.0;
        if ((down >= -0.5 && down < 0.5) || (up >= -0.5 && up < 0.5)) return qRgb(255, 255, 255);
    }
    return qRgb(210, 0, 0);
}

double PictureRatio(double ratio) { return std::isfinite(ratio) && ratio >= 1.0 ? std::min(ratio, 8.0) : 1.0; }

QImage Draw(int width, int height, double ratio, Design design) {
    const auto device = [ratio](int v) { return static_cast<int>(std::ceil(v * ratio)); };
    QImage image(device(width), device(height), QImage::Format_ARGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) row[x] = design((x + 0.5) / ratio, (y + 0.5) / ratio);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// One picture at its plain size, kept, and at the last other ratio asked for,
// kept until another is asked for: a window has one ratio at a time.
class Picture {
public:
    Picture(int width, int height, Design design)
        : width_(width), height_(height), design_(design), plain_(Draw(width, height, 1.0, design)) {}

    QImage At(double ratio) {
        ratio = PictureRatio(ratio);
        if (ratio == 1.0) return plain_;
        const std::lock_guard lock(mutex_);
        if (scaled_.isNull() || scaledRatio_ != ratio) {
            scaled_ = Draw(width_, height_, ratio, design_);
            scaledRatio_ = ratio;
        }
        return scaled_;
    }

private:
    const int width_, height_;
    const Design design_;
    const QImage plain_;
    std::mutex mutex_;
    QImage scaled_;
    double scaledRatio_ = 1.0;
};

}  // namespace

QImage ImageCheckOn(double ratio) {
    static Picture picture(13, 13, TickOn);
    return picture.At(ratio);
}

QImage ImageCheckOff(double ratio) {
    static Picture picture(13, 13, TickOff);
    return picture.At(ratio);
}

QImage ImagePlay(double ratio) {
    static Picture picture(10, 10, PlayTriangle);
    return picture.At(ratio);
}

QImage ImageDelete(double ratio) {
    static Picture picture(10, 10, DeleteSquare);
    return picture.At(ratio);
}

}  // namespace sarvello
