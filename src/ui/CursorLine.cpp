#include "ui/CursorLine.h"

#include <QPainter>
#include <QPen>

namespace sarvello {

CursorLine::CursorLine(QWidget* parent, Kind kind) : QWidget(parent), kind_(kind) {
    setObjectName(kind == Kind::Waveform ? "FormLine1" : "FormLine2");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(-1, 0, 1, 0);
    show();
    raise();
}

void CursorLine::HideLine() { setGeometry(-1, y(), 1, 0); }

void CursorLine::paintEvent(QPaintEvent* event) {
    (void)event;
    if (height() <= 0) return;
    QPainter p(this);
    if (kind_ == Kind::Waveform) {
        // Dotted: every other pixel, so the trace stays visible through it.
        p.setPen(QColor(0, 128, 0));
        for (int y = 0; y < height(); y += 2) p.drawPoint(0, y);
    } else {
        // A one-pixel-wide shape is all outline: its fill colour never shows.
        p.fillRect(0, 0, 1, height(), QColor(36, 255, 36));
    }
}

}  // namespace sarvello
