#pragma once
// A fixture file taken through every stage of the open sequence before the
// peak pass, over the audio layer alone, for the tests that run the pass
// their own way.

#include <memory>
#include <stdexcept>
#include <string>

#include "audio/AudioEngine.h"
#include "audio/ProbeWithEngine.h"
#include "core/analysis/ProgressState.h"
#include "core/mpeg/Probe.h"
#include "core/mpeg/SourceAnalysis.h"

namespace sarvello::test {

// What the open sequence fills, and the progress the peak pass reports into.
struct OpenedFile {
    SourceFile Source;
    StreamInfo Stream;
    FrameIndex Frames;
    PeakTable Peaks;
    ProgressState Progress;
};

// Probed, loaded, first frame found, totals computed, frames walked; the peak
// tables sized but not filled. Throws when the probe refuses the file.
inline std::unique_ptr<OpenedFile> OpenToPeakPass(const std::string& path) {
    auto st = std::make_unique<OpenedFile>();
    st->Source.SourcePath = path;
    AudioEngine engine;
    engine.Init();
    if (!ProbeFile(st->Stream, ProbeWithEngine(engine, path))) throw std::runtime_error("not MP3: " + path);
    LoadSourceFile(st->Source);
    FindFirstFrame(st->Source, st->Stream);
    ComputeTotals(st->Stream);
    AllocateFrameTables(st->Stream.FrameCount, st->Frames, st->Peaks);
    WalkFrames(st->Source, st->Stream, st->Frames);
    return st;
}

}  // namespace sarvello::test
