#pragma once
// The small volume and rate bars: a horizontal slider with no tick marks, no
// selection band in its groove and a thumb 18 pixels long across the groove.

#include <QRect>
#include <QSlider>
#include <memory>

class QStyle;

namespace sarvello {

class TMyTrackBar : public QSlider {
    Q_OBJECT
public:
    static constexpr int ThumbLength = 18;

    explicit TMyTrackBar(QWidget* parent);
    ~TMyTrackBar() override;
    TMyTrackBar(const TMyTrackBar&) = delete;
    TMyTrackBar& operator=(const TMyTrackBar&) = delete;

    // Where the thumb is drawn, in the bar's coordinates.
    QRect ThumbRect() const;

private:
    // The application's style with the thumb's size changed.
    std::unique_ptr<QStyle> thumbStyle_;
};

}  // namespace sarvello
