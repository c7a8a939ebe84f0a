#include "ui/Pictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

namespace sarvello {

namespace {
QImage Blank(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}
}  // namespace

QIcon PlayGlyph() {
    QImage img = Blank(16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 100, 0));
    p.setBrush(QColor(0, 176, 0));
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
    return QIcon(QPixmap::fromImage(img));
}

QIcon StopGlyph() {
    QImage img = Blank(16);
    QPainter p(&img);
    p.setPen(QColor(40, 40, 90));
    p.setBrush(QColor(60, 60, 130));
    p.drawRect(3, 3, 9, 9);
    return QIcon(QPixmap::fromImage(img));
}

QIcon SplitGlyph() {
    QImage img = Blank(16);
    QPainter p(&img);
    for (int x = 1; x < 15; ++x) {
        const int h = 2 + (x * 7) % 5;
        p.setPen(QColor(50, 50, 80));
        p.drawLine(x, 8 - h, x, 8 + h);
    }
    p.setPen(QPen(QColor(220, 30, 30), 2));
    p.drawLine(8, 0, 8, 16);
    return QIcon(QPixmap::fromImage(img));
}

QIcon ClearGlyph() {
    QImage img = Blank(16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2.5));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    return QIcon(QPixmap::fromImage(img));
}

QIcon PrepareGlyph() {
    QImage img = Blank(16);
    QPainter p(&img);
    p.setPen(QColor(100, 100, 255));
    for (int x : {3, 8, 13}) p.drawLine(x, 1, x, 14);
    p.setPen(QColor(50, 50, 80));
    p.drawLine(1, 8, 15, 8);
    return QIcon(QPixmap::fromImage(img));
}

QPixmap DisplayPlate(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0.0, QColor(214, 208, 192));
    g.setColorAt(0.5, QColor(240, 236, 224));
    g.setColorAt(1.0, QColor(222, 216, 201));
    p.fillRect(0, 0, width, height, g);
    // A sunken edge: dark above and left, light below and right.
    p.setPen(QColor(150, 143, 130));
    p.drawLine(0, 0, width - 1, 0);
    p.drawLine(0, 0, 0, height - 1);
    p.setPen(QColor(255, 255, 250));
    p.drawLine(1, height - 1, width - 1, height - 1);
    p.drawLine(width - 1, 1, width - 1, height - 1);
    return QPixmap::fromImage(img);
}

}  // namespace sarvello
