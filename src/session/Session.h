#pragma once
// Everything the program knows about the open file, the view, the parts and
// the settings, held as the typed parts that the core functions take one by
// one. The two front ends each hold one: the desktop program for the life of
// the process, the command line per file it splits. Only their orchestration
// (the open pipeline, the split job, the window, the commands) takes a whole
// session; everything below takes the parts it reads and writes.

#include "core/FrameIndex.h"
#include "core/PartTable.h"
#include "core/PeakTable.h"
#include "core/ProgressState.h"
#include "core/Settings.h"
#include "core/SourceFile.h"
#include "core/SplitModes.h"
#include "core/StreamInfo.h"
#include "core/ViewState.h"

namespace sarvello {

struct Session {
    // The open file: cleared by CloseFile.
    SourceFile Source;
    StreamInfo Stream;  // Stream.Decoder outlives the file (StreamInfo.h)
    FrameIndex Frames;
    PeakTable Peaks;
    PartTable Parts;
    ViewState View;
    bool FileLoaded = false;

    // Kept from file to file.
    UserSettings Settings;
    SplitModeChoice Modes;
    ProgressState Progress;
};

// Closes the open file: the source, the stream facts, the frame index, the
// peak table, the part table and the view go back to how a new session has
// them, FileLoaded to false and the progress to 0. The frame header decoder's
// state stays (it is never reset), and so do the settings, the split mode
// and the decimal separator. Whatever reads the source's bytes in place must
// be gone before this runs.
void CloseFile(Session& s);

}  // namespace sarvello
