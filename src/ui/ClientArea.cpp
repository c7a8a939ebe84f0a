#include "ui/ClientArea.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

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

void ClientArea::mousePressEvent(QMouseEvent* event) { emit MouseDown(event); }
void ClientArea::mouseMoveEvent(QMouseEvent* event) { emit MouseMove(event); }
void ClientArea::mouseReleaseEvent(QMouseEvent* event) { emit MouseUp(event); }
void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) { emit DoubleClicked(event); }

void ClientArea::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuRequested(event->pos(), event->globalPos());
    event->accept();
}

}  // namespace sarvello
