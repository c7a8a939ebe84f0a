/*
 * Draws the program's picture in layers, each covering the last: a rounded dark tile, then peak
 * columns drawn with antialiasing off, then a cut line and a small filled box.
 */
#include "ui/ProgramPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace sarvello {

QImage ProgramPicture() {
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 80), 1));
    p.setBrush(QColor(30, 30, 130));
    p.drawRoundedRect(QRectF(1.5, 1.5, 45, 45), 7, 7);

    // A decaying tone, drawn as peak columns like the waveform view.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int x = 6; x < 42; ++x) {
        // At x = 6, t is 0, so env is 0.25 and half is lround(3.75) = 4: that column spans y 20 to
        // 28.
        const double t = (x - 6) / 36.0;
        const double env = 0.25 + 0.75 * std::fabs(std::sin(t * 3.14159 * 2.0)) * (1.0 - 0.5 * t);
        const int half = static_cast<int>(std::lround(env * 15.0));
        p.setPen(x < 24 ? QColor(215, 208, 195) : QColor(255, 255, 255));
        p.drawLine(x, 24 - half, x, 24 + half);
    }
    // The cut line with its tick box.
    p.setPen(QColor(100, 100, 255));
    p.drawLine(24, 5, 24, 43);
    p.setPen(QColor(255, 255, 255));
    p.setBrush(QColor(100, 100, 255));
    p.drawRect(25, 5, 6, 6);
    return img;
}

}  // namespace sarvello
