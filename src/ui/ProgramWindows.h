#pragma once
// The desktop program's windows, created in their fixed order and kept for the
// life of the program: the main window first (its creation runs the start-up
// sequence), then the frame viewer, the play-cursor line, the split
// confirmation dialog, the About box and the overview line. The audio engine
// that plays the open file goes before them and outlives them.

#include "audio/AudioEngine.h"
#include "desk/Editor.h"
#include "ui/CursorLine.h"
#include "ui/MainWindow.h"
#include "ui/TFormAbout.h"
#include "ui/TFormConfirm.h"
#include "ui/TFormViewer.h"

namespace sarvello {

class ProgramWindows {
public:
    // settingsPath: the settings file; empty for the one the location rule picks
    // (beside the program, or in the configuration folder).
    // settingsReadPath: a file read at start-up in place of settingsPath (TForm1).
    explicit ProgramWindows(Editor& editor, const QString& settingsPath = QString(),
                            const QString& settingsReadPath = QString());

private:
    // The program's own palette goes before the first window, so that every
    // control starts from it.
    struct ShellPaletteFirst {
        ShellPaletteFirst();
    } shellPalette_;

public:
    AudioEngine Engine;
    TForm1 Form1;
    TFormViewer FormViewer{&Form1};
    CursorLine FormLine1{&Form1.Surface(), CursorLine::Kind::Waveform};
    TFormConfirm FormConfirm;
    TFormAbout FormAbout{&Form1};
    CursorLine FormLine2{&Form1.Surface(), CursorLine::Kind::Overview};
};

}  // namespace sarvello
