#pragma once
// The key filter of the number fields: digits and Backspace get in, keys
// that type nothing (arrows, Delete, shortcuts) reach the field as well.

class QEvent;

namespace sarvello {

// True when the event is a key press typing a character a number field does
// not take.
bool RefusedByNumberField(const QEvent& event);

}  // namespace sarvello
