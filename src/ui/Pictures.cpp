#include "ui/Pictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace sarvello {

namespace {

constexpr int GlyphSize = 16;

// A glyph drawn by `draw` on GlyphSize x GlyphSize logical pixels, once for
// each pixel density a screen commonly has: the icon shows the drawing made
// for the screen's density, whose edges are as fine as its text, instead of
// the 1x drawing scaled up.
QIcon Glyph(void (*draw)(QPainter&)) {
    QIcon icon;
    for (const int scale : {1, 2, 3}) {
        QImage img(GlyphSize * scale, GlyphSize * scale, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        img.setDevicePixelRatio(scale);
        {
            QPainter p(&img);
            draw(p);
        }
        icon.addPixmap(QPixmap::fromImage(img));
    }
    return icon;
}

void DrawPlay(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 100, 0));
    p.setBrush(QColor(0, 176, 0));
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
}

// The straight glyphs are filled rectangles of whole logical pixels, the
// pixels a one-pixel pen covers at 1x: a pen's outline would fall between
// device pixels at other densities and shift by half a pixel.

void DrawStop(QPainter& p) {
    p.fillRect(3, 3, 10, 10, QColor(40, 40, 90));
    p.fillRect(4, 4, 8, 8, QColor(60, 60, 130));
}

void DrawSplit(QPainter& p) {
    for (int x = 1; x < 15; ++x) {
        const int h = 2 + (x * 7) % 5;
        p.fillRect(x, 8 - h, 1, 2 * h + 1, QColor(50, 50, 80));
    }
    p.fillRect(7, 0, 2, GlyphSize, QColor(220, 30, 30));
}

void DrawClear(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2.5));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
}

void DrawPrepare(QPainter& p) {
    for (int x : {3, 8, 13}) p.fillRect(x, 1, 1, 14, QColor(100, 100, 255));
    p.fillRect(1, 8, 15, 1, QColor(50, 50, 80));
}

}  // namespace

QIcon PlayGlyph() { return Glyph(DrawPlay); }
QIcon StopGlyph() { return Glyph(DrawStop); }
QIcon SplitGlyph() { return Glyph(DrawSplit); }
QIcon ClearGlyph() { return Glyph(DrawClear); }
QIcon PrepareGlyph() { return Glyph(DrawPrepare); }

QPixmap DisplayPlate(int width, int height, double ratio) {
    if (!(ratio >= 1.0 && ratio <= 8.0)) ratio = 1.0;
    const auto device = [ratio](int v) { return static_cast<int>(std::ceil(std::max(v, 1) * ratio)); };
    QImage img(device(width), device(height), QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0.0, QColor(214, 208, 192));
    g.setColorAt(0.5, QColor(240, 236, 224));
    g.setColorAt(1.0, QColor(222, 216, 201));
    p.fillRect(0, 0, width, height, g);
    // A sunken edge one logical pixel wide: dark above and left, light below and right.
    p.fillRect(0, 0, width, 1, QColor(150, 143, 130));
    p.fillRect(0, 0, 1, height, QColor(150, 143, 130));
    p.fillRect(1, height - 1, width - 1, 1, QColor(255, 255, 250));
    p.fillRect(width - 1, 1, 1, height - 1, QColor(255, 255, 250));
    return QPixmap::fromImage(img);
}

}  // namespace sarvello
