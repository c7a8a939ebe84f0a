#include "ui/ProgramWindows.h"

namespace sarvello {

ProgramWindows::ProgramWindows(State& state) : Form1(state) {
    Form1.AttachWindows(&FormViewer, &FormLine1, &FormAbout, &FormLine2);
}

}  // namespace sarvello
