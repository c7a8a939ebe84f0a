/*
 * Copies an image owned elsewhere onto the widget at its top-left corner; a null pointer or a null
 * image paints nothing.
 */
#include "ui/BitmapView.h"

#include <QImage>
#include <QPainter>

namespace sarvello {

BitmapView::BitmapView(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BitmapView::paintEvent(QPaintEvent* event) {
    (void)event;
    if (image_ == nullptr || image_->isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, *image_);
}

}  // namespace sarvello
