#pragma once
// What the desktop program edits, below its window and without Qt: the
// session of the open file, and what only the window has of it (the view,
// the split-mode choice). The command line holds a Session alone.

#include "core/parts/SplitModes.h"
#include "desk/ViewState.h"
#include "session/Session.h"

namespace sarvello {

struct Editor {
    Session Work;
    ViewState View;
    // Kept from file to file.
    SplitModeChoice Modes;
};

// Closes the open file (CloseFile) and puts the view back to a new editor's.
void CloseEditorFile(Editor& e);

}  // namespace sarvello
