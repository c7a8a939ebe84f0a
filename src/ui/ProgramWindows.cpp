#include "ui/ProgramWindows.h"

namespace sarvello {

ProgramWindows::ProgramWindows(Session& session, const QString& settingsPath)
    : Form1(session, Engine, settingsPath),
      FormConfirm(&Form1, session.Source, session.Stream, session.Parts, session.Settings) {
    Form1.AttachWindows(&FormViewer, &FormLine1, &FormConfirm, &FormAbout, &FormLine2);
}

}  // namespace sarvello
