#include "ui/ProgramWindows.h"

namespace sarvello {

ProgramWindows::ProgramWindows(Session& state, const QString& settingsPath)
    : Form1(state, Engine, settingsPath), FormConfirm(&Form1, state.Source, state.Stream, state.Parts, state.Settings) {
    Form1.AttachWindows(&FormViewer, &FormLine1, &FormConfirm, &FormAbout, &FormLine2);
}

}  // namespace sarvello
