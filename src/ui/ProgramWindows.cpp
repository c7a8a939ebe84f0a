#include "ui/ProgramWindows.h"

#include "ui/Style.h"

namespace sarvello {

ProgramWindows::ShellPaletteFirst::ShellPaletteFirst() { ApplyShellPalette(); }

ProgramWindows::ProgramWindows(Session& session, const QString& settingsPath, const QString& settingsReadPath)
    : Form1(session, Engine, settingsPath, settingsReadPath),
      FormConfirm(&Form1, session.Source, session.Stream, session.Parts, session.Settings) {
    Form1.AttachWindows(&FormViewer, &FormLine1, &FormConfirm, &FormAbout, &FormLine2);
}

}  // namespace sarvello
