#include "ui/PositionScrollBar.h"

#include <QSignalBlocker>
#include <algorithm>

namespace sarvello {

PositionScrollBar::PositionScrollBar(QWidget* parent, int max) : QScrollBar(Qt::Horizontal, parent), max_(max) {
    setSingleStep(1);
    ApplyRange();
    connect(this, &QScrollBar::valueChanged, this, &PositionScrollBar::OnUserValue);
    connect(this, &QScrollBar::actionTriggered, this, &PositionScrollBar::OnAction);
}

void PositionScrollBar::ApplyRange() {
    const QSignalBlocker block(this);
    // With a page size the thumb stops at Max - page + 1; the thumb's length
    // is the page's share of Max + 1 units.
    const int top = pageSize_ > 0 ? max_ - pageSize_ + 1 : max_;
    setRange(0, std::max(0, top));
    setPageStep(pageSize_);
    setValue(std::min(position_, maximum()));
}

void PositionScrollBar::SetPosition(int position) {
    position = std::clamp(position, 0, max_);
    {
        const QSignalBlocker block(this);
        setValue(std::min(position, maximum()));
    }
    if (position == position_) return;
    position_ = position;
    emit Change(position_);
}

void PositionScrollBar::SetPageSize(int pageSize) {
    if (pageSize > max_ || pageSize < 0) return;
    pageSize_ = pageSize;
    ApplyRange();
}

void PositionScrollBar::SetSmallChange(int step) { setSingleStep(std::max(1, step)); }

void PositionScrollBar::SetLargeChange(int step) { largeChange_ = std::max(1, step); }

void PositionScrollBar::OnUserValue(int value) {
    if (value == position_) return;
    position_ = value;
    emit Change(position_);
}

void PositionScrollBar::OnAction(int action) {
    // A click in the track moves by the large change, not by the thumb's size.
    if (action == QAbstractSlider::SliderPageStepAdd) {
        setSliderPosition(std::min(position_ + largeChange_, maximum()));
    } else if (action == QAbstractSlider::SliderPageStepSub) {
        setSliderPosition(std::max(position_ - largeChange_, 0));
    }
}

}  // namespace sarvello
