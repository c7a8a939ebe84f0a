/*
 * Builds the main window and the confirmation dialog from the editor's work data, then hands the
 * main window its other windows; the palette member initialises first.
 */
#include "ui/ProgramWindows.h"

#include "ui/Style.h"

namespace sarvello {

ProgramWindows::ShellPaletteFirst::ShellPaletteFirst() { ApplyShellPalette(); }

ProgramWindows::ProgramWindows(Editor& editor, const QString& settingsPath, const QString& settingsReadPath)
    : Form1(editor, Engine, settingsPath, settingsReadPath),
      FormConfirm(&Form1, editor.Work.Source, editor.Work.Stream, editor.Work.Parts, editor.Work.Settings) {
    Form1.AttachWindows(&FormViewer, &FormLine1, &FormConfirm, &FormAbout, &FormLine2);
}

}  // namespace sarvello
