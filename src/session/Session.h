#pragma once
// Everything the program knows about the open file, the parts and the
// settings, held as the typed parts that the core functions take one by
// one. The two front ends each hold one: the desktop program for the life of
// the process, the command line per file it splits. Only their orchestration
// (the open pipeline, the split job and the other jobs of this layer, the
// window, the commands) takes a whole session; everything below takes the
// parts it reads and writes.

#include "core/mpeg/FrameIndex.h"
#include "core/parts/PartTable.h"
#include "core/analysis/PeakTable.h"
#include "core/analysis/ProgressState.h"
#include "core/settings/Settings.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

struct Session {
    // The open file: cleared by CloseFile.
    SourceFile Source;
    StreamInfo Stream;  // Stream.Decoder outlives the file (StreamInfo.h)
    FrameIndex Frames;
    PeakTable Peaks;
    PartTable Parts;
    bool FileLoaded = false;

    // Kept from file to file.
    UserSettings Settings;
    ProgressState Progress;
};

// Closes the open file: the source, the stream facts, the frame index, the
// peak table and the part table go back to how a new session has them,
// FileLoaded to false and the progress to 0. The frame header decoder's state
// stays (it is never reset), and so do the settings and the decimal
// separator. Whatever reads the source's bytes in place must be gone before
// this runs.
void CloseFile(Session& s);

}  // namespace sarvello
