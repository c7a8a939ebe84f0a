#pragma once
// Everything the program knows about the open file, the view, the parts,
// playback and the settings, as one object: the typed parts it is made of,
// and what only the desktop program's window uses.

#include <cstdint>

#include "core/FrameIndex.h"
#include "core/PartTable.h"
#include "core/PeakTable.h"
#include "core/PlaybackState.h"
#include "core/ProgressState.h"
#include "core/Settings.h"
#include "core/SourceFile.h"
#include "core/SplitModes.h"
#include "core/StreamInfo.h"
#include "core/ViewState.h"

namespace sarvello {

struct State : SourceFile,
               StreamInfo,
               FrameIndex,
               PeakTable,
               PartTable,
               ViewState,
               UserSettings,
               SplitModeChoice,
               ProgressState,
               PlaybackState {
    uint32_t TransferOffset = 0;
    bool FileLoaded = false;
    bool ViewerMode = false;
    bool TagsEdited = false;

    // Playback.
    int64_t StartBytePos = 0;
    int64_t PlayBytePos = 0;
    double PlayFrequency = 0.0;
    double RateStep = 0.0;
    int32_t ClickFrame = 0;
    // Mouse editing of the cut lines: the last press, whether it toggled or
    // removed something, a double click not yet followed by its second
    // press, and the cut line slot a drag writes.
    int32_t MouseDownX = 0, MouseDownY = 0;
    int32_t ClickHandled = 0;
    bool DoubleClicked = false;
    bool Dragging = false;
    int32_t DragCut = 0;
};

}  // namespace sarvello
