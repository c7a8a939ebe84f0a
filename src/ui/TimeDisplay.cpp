/*
 * Splits the seconds into the hours-minutes-seconds and milliseconds texts from ShowTimeLabels and
 * puts each in its label.
 */
#include "ui/TimeDisplay.h"

#include <QLabel>

#include "core/text/TimeText.h"

namespace sarvello {

void ShowTime(QLabel& hms, QLabel& ms, double seconds) {
    const TimeLabels t = ShowTimeLabels(seconds);
    hms.setText(QString::fromStdString(t.Hms));
    hms.adjustSize();
    ms.setText(QString::fromStdString(t.Ms));
}

}  // namespace sarvello
