#include "ui/ProgramWindows.h"

namespace sarvello {

ProgramWindows::ProgramWindows(State& state, const QString& settingsPath)
    : Form1(state, Engine, settingsPath), FormConfirm(&Form1, state, state, state, state) {
    Form1.AttachWindows(&FormViewer, &FormLine1, &FormConfirm, &FormAbout, &FormLine2);
}

}  // namespace sarvello
