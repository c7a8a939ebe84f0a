/*
 * Hands each event of every watched object to the stored function; when that returns true the
 * event stops, otherwise QObject's default filtering runs.
 */
#include "ui/EventHook.h"

#include <utility>

namespace sarvello {

EventHook::EventHook(Filter filter, QObject* parent) : QObject(parent), filter_(std::move(filter)) {}

void EventHook::Watch(QObject& watched) { watched.installEventFilter(this); }

bool EventHook::eventFilter(QObject* watched, QEvent* event) {
    // An empty filter stops nothing.
    if (filter_ && filter_(watched, event)) return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace sarvello
