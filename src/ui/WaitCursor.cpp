/*
 * The on_ flag makes On and Off idempotent, so each override set is restored exactly once.
 */
#include "ui/WaitCursor.h"

#include <QApplication>

namespace sarvello {

void WaitCursor::On() {
    if (on_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    on_ = true;
}

void WaitCursor::Off() {
    if (!on_) return;
    QApplication::restoreOverrideCursor();
    on_ = false;
}

}  // namespace sarvello
