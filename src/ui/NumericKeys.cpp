#include "ui/NumericKeys.h"

#include <QKeyEvent>

#include "core/text/NumericField.h"

namespace sarvello {

namespace {

// The character a key event would type, or 0 for keys that type nothing
// (arrows, Delete, shortcuts), which reach the edit unfiltered.
char32_t TypedCharacter(const QKeyEvent& e) {
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    const QList<uint> code = e.text().toUcs4();
    if (code.isEmpty()) return 0;
    const auto c = static_cast<char32_t>(code.front());
    if (c == 8) return c;
    if (c < 0x20 || c == 0x7F) return 0;
    return c;
}

}  // namespace

bool RefusedByNumberField(const QEvent& event) {
    if (event.type() != QEvent::KeyPress) return false;
    const char32_t key = TypedCharacter(static_cast<const QKeyEvent&>(event));
    return key != 0 && !IsNumericFieldKey(key);
}

}  // namespace sarvello
