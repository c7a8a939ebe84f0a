#include "ui/ClientArea.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/Style.h"

namespace sarvello {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
    setObjectName("ClientArea");
    setMouseTracking(true);
    SetBackground(*this, ShellPanelColor());
}

void ClientArea::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    emit Painted();
}

bool ClientArea::OnOwnSurface(const QMouseEvent* event) const {
    // The image views and cursor lines let the mouse through, so they are
    // not found here. A point outside can only come from a control that
    // reaches past the area's edge.
    const QPoint p = event->position().toPoint();
    return rect().contains(p) && childAt(p) == nullptr;
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    ownPress_ = OnOwnSurface(event);
    if (ownPress_) emit MouseDown(event);
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
    const bool own = event->buttons() != Qt::NoButton ? ownPress_ : OnOwnSurface(event);
    if (own) emit MouseMove(event);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
    if (ownPress_) emit MouseUp(event);
    if (event->buttons() == Qt::NoButton) ownPress_ = false;
}

void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
    ownPress_ = OnOwnSurface(event);
    if (ownPress_) emit DoubleClicked(event);
}

void ClientArea::wheelEvent(QWheelEvent* event) {
    event->ignore();
    emit Wheel(event);
}

void ClientArea::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuRequested(event->pos(), event->globalPos());
    event->accept();
}

}  // namespace sarvello
