#include "ui/TMyTrackBar.h"

#include <QPalette>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace sarvello {

namespace {

// A track bar's thumb length is its size across the groove, the thumb's
// height on a horizontal bar; the size along the groove stays the style's.
class ThumbLengthStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_SliderThickness) return TMyTrackBar::ThumbLength;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

TMyTrackBar::TMyTrackBar(QWidget* parent)
    : QSlider(Qt::Horizontal, parent), thumbStyle_(std::make_unique<ThumbLengthStyle>()) {
    setStyle(thumbStyle_.get());
    setRange(0, 100);
    setTickPosition(QSlider::NoTicks);
    setFocusPolicy(Qt::StrongFocus);
    // Styles fill the groove up to the thumb in the highlight colour, which
    // reads as a selection band; the groove stays plain instead.
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Highlight, p.color(group, QPalette::Button));
    }
    setPalette(p);
}

TMyTrackBar::~TMyTrackBar() = default;

QRect TMyTrackBar::ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

}  // namespace sarvello
