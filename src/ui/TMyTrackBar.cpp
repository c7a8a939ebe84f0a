#include "ui/TMyTrackBar.h"

#include <QPalette>

namespace sarvello {

TMyTrackBar::TMyTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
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

}  // namespace sarvello
