#pragma once
// The big time display: hours, minutes and seconds in one label, milliseconds
// in the other.

class QLabel;

namespace sarvello {

// Shows `seconds`; the hours label is sized to its text, so that ten hours and
// more show whole.
void ShowTime(QLabel& hms, QLabel& ms, double seconds);

}  // namespace sarvello
