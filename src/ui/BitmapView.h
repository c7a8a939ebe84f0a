#pragma once
// Shows an off-screen image owned elsewhere. It never draws anything itself:
// the drawing code renders into the image and asks for a repaint, and the
// paint event only copies the image. Mouse events pass through to the window
// underneath, which works in client coordinates.

#include <QWidget>

class QImage;

namespace sarvello {

class BitmapView : public QWidget {
    Q_OBJECT
public:
    BitmapView(QWidget* parent, const QImage* image);

    // The image it shows, as drawn last.
    const QImage& Shown() const { return *image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* image_;
};

}  // namespace sarvello
