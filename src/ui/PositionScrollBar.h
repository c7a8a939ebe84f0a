#pragma once
// A horizontal scroll bar with the semantics the view relies on: a position
// from 0 to Max that code may set anywhere in that range, a page size that
// sizes the thumb and limits how far the user can drag it (Max - page + 1),
// a page size above Max ignored, separate small and large steps, and a change
// signal only when the position really changes.

#include <QScrollBar>

namespace sarvello {

class PositionScrollBar : public QScrollBar {
    Q_OBJECT
public:
    PositionScrollBar(QWidget* parent, int max);

    int Max() const { return max_; }
    int Position() const { return position_; }
    int PageSize() const { return pageSize_; }
    int SmallChange() const { return singleStep(); }
    int LargeChange() const { return largeChange_; }

    // Clamped to 0..Max; emits Change when the position differs.
    void SetPosition(int position);
    // Ignored when above Max, as the platform's scroll bar does.
    void SetPageSize(int pageSize);
    void SetSmallChange(int step);
    void SetLargeChange(int step);

signals:
    void Change(int position);

private:
    void ApplyRange();
    void OnUserValue(int value);
    void OnAction(int action);

    int max_;
    int position_ = 0;
    int pageSize_ = 0;
    int largeChange_ = 10;
};

}  // namespace sarvello
