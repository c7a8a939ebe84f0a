#pragma once
// The small volume and rate bars: a horizontal slider with no tick marks and
// no selection band in its groove.

#include <QSlider>

namespace sarvello {

class TMyTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TMyTrackBar(QWidget* parent);
};

}  // namespace sarvello
