#include "desk/Editor.h"

namespace sarvello {

void CloseEditorFile(Editor& e) {
    CloseFile(e.Work);
    e.View = ViewState{};
}

}  // namespace sarvello
