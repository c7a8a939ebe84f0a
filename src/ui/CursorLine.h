#pragma once
// A one-pixel-wide line over the waveform (the play cursor) or over the
// overview strip (the whole-file position mark). It is a child overlay that
// the mouse passes through, moved and sized without redrawing what is below.
// Hidden means height 0 and left -1.

#include <QWidget>

namespace sarvello {

class CursorLine : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Waveform, Overview };
    CursorLine(QWidget* parent, Kind kind);

    void HideLine();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
};

}  // namespace sarvello
