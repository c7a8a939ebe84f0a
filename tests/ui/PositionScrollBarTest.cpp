#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ui/PositionScrollBar.h"

namespace sarvello {
namespace {

TEST(PositionScrollBar, PositionPageAndStepsBehaveAsTheViewExpects) {
    PositionScrollBar bar(nullptr, 10000);
    QSignalSpy changes(&bar, &PositionScrollBar::Change);

    // Code may place the position anywhere in 0..Max, even past the thumb's reach.
    bar.SetPageSize(4000);
    EXPECT_EQ(bar.maximum(), 6001);
    EXPECT_EQ(bar.pageStep(), 4000);
    bar.SetPosition(9000);
    EXPECT_EQ(bar.Position(), 9000);
    EXPECT_EQ(bar.value(), 6001);
    bar.SetPosition(20000);  // clamped to Max
    EXPECT_EQ(bar.Position(), 10000);
    bar.SetPosition(10000);  // no change, no signal
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0][0].toInt(), 9000);
    EXPECT_EQ(changes[1][0].toInt(), 10000);
    EXPECT_EQ(changes[2][0].toInt(), 0);

    // A page size above Max is ignored; the old one stays.
    bar.SetPageSize(10001);
    EXPECT_EQ(bar.PageSize(), 4000);
    bar.SetPageSize(10000);
    EXPECT_EQ(bar.maximum(), 1);

    // The user's moves: small steps, large steps by the large change (not the
    // page size), and drags, each reported once.
    bar.SetPageSize(100);
    bar.SetSmallChange(4);
    bar.SetLargeChange(40);
    changes.clear();
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.Position(), 4);
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar.Position(), 44);
    bar.triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar.Position(), 4);
    bar.setValue(9901);
    EXPECT_EQ(bar.Position(), 9901);
    EXPECT_EQ(changes.size(), 4);
}

}  // namespace
}  // namespace sarvello
