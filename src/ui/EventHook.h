#pragma once
// An event filter that hands the events of the objects it watches to a
// function, so that a window can filter keys or see mouse presses of its
// controls without overriding its own eventFilter.

#include <QObject>
#include <functional>

class QEvent;

namespace sarvello {

class EventHook : public QObject {
    Q_OBJECT
public:
    // filter returns true to stop the event.
    using Filter = std::function<bool(QObject* watched, QEvent* event)>;
    explicit EventHook(Filter filter, QObject* parent = nullptr);

    void Watch(QObject& watched);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Filter filter_;
};

}  // namespace sarvello
