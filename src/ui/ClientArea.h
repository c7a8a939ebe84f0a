#pragma once
// The main window's client area: the surface below the menu bar on which every
// control is placed at absolute positions. It fills itself with the panel
// colour and reports mouse, context-menu and paint events in client
// coordinates to the window that owns it. Mouse events are reported only for
// its own surface: what a control on it (a panel, a label, the status bar)
// leaves unhandled travels up to it and is dropped, so that a stray click
// there cannot stand for a click on the waveform.

#include <QWidget>

class QMouseEvent;
class QWheelEvent;

namespace sarvello {

class ClientArea : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent);

signals:
    void Painted();
    void MouseDown(QMouseEvent* event);
    void MouseMove(QMouseEvent* event);
    void MouseUp(QMouseEvent* event);
    void DoubleClicked(QMouseEvent* event);
    // The wheel turned over the area; the receiver accepts what it uses.
    void Wheel(QWheelEvent* event);
    void ContextMenuRequested(const QPoint& clientPos, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // True when the event's point lies on the area and no control is under it.
    bool OnOwnSurface(const QMouseEvent* event) const;
    // The press that holds the mouse began on the own surface: its moves and
    // its release are reported wherever the pointer goes.
    bool ownPress_ = false;
};

}  // namespace sarvello
