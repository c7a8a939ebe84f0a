#include "ui/ProgramWindows.h"

namespace sarvello {

ProgramWindows::ProgramWindows(State& state, const QString& settingsPath) : Form1(state, settingsPath) {
    Form1.AttachWindows(&FormViewer, &FormLine1, &FormAbout, &FormLine2);
    Form1.FormConfirm = &FormConfirm;
}

}  // namespace sarvello
