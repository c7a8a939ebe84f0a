#include "render/Images.h"

#include <algorithm>

namespace sarvello {

namespace {

QImage TickBox(bool ticked) {
    QImage image(13, 13, QImage::Format_ARGB32);
    image.fill(qRgb(255, 255, 255));
    for (int i = 0; i < 13; ++i) {
        // A sunken frame: dark on the top and left, light on the bottom and right.
        image.setPixel(i, 0, qRgb(128, 128, 128));
        image.setPixel(0, i, qRgb(128, 128, 128));
        image.setPixel(i, 12, qRgb(212, 208, 200));
        image.setPixel(12, i, qRgb(212, 208, 200));
    }
    for (int i = 1; i < 12; ++i) {
        image.setPixel(i, 1, qRgb(64, 64, 64));
        image.setPixel(1, i, qRgb(64, 64, 64));
    }
    if (ticked) {
        // A tick three pixels thick: down from (3, 5) to (5, 7), then up to (9, 3).
        const QRgb blue = qRgb(0, 0, 200);
        for (int x = 3; x <= 9; ++x) {
            const int y = x <= 5 ? x + 2 : 12 - x;
            for (int k = 0; k < 3; ++k) image.setPixel(x, y + k, blue);
        }
    }
    return image;
}

QImage PlayTriangle() {
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < 10; ++y) {
        const int reach = 1 + 2 * std::min(y, 9 - y);  // widest in rows 4 and 5
        for (int x = 1; x <= reach; ++x) {
            const bool edge = x == 1 || x == reach;
            image.setPixel(x, y, edge ? qRgb(0, 110, 0) : qRgb(0, 190, 0));
        }
    }
    return image;
}

QImage DeleteSquare() {
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(qRgb(210, 0, 0));
    for (int i = 0; i < 10; ++i) {
        image.setPixel(i, 0, qRgb(130, 0, 0));
        image.setPixel(i, 9, qRgb(130, 0, 0));
        image.setPixel(0, i, qRgb(130, 0, 0));
        image.setPixel(9, i, qRgb(130, 0, 0));
    }
    for (int i = 2; i <= 7; ++i) {
        image.setPixel(i, i, qRgb(255, 255, 255));
        image.setPixel(9 - i, i, qRgb(255, 255, 255));
    }
    return image;
}

}  // namespace

const QImage& ImageCheckOn() {
    static const QImage image = TickBox(true);
    return image;
}

const QImage& ImageCheckOff() {
    static const QImage image = TickBox(false);
    return image;
}

const QImage& ImagePlay() {
    static const QImage image = PlayTriangle();
    return image;
}

const QImage& ImageDelete() {
    static const QImage image = DeleteSquare();
    return image;
}

}  // namespace sarvello
