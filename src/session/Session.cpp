/*
 * Resets the session's open-file state but carries the frame decoder state across: it is moved out
 * before Stream is replaced and moved back after.
 */
#include "session/Session.h"

#include <utility>

namespace sarvello {

void CloseFile(Session& s) {
    s.Source = SourceFile{};
    FrameDecoderState decoder = std::move(s.Stream.Decoder);
    s.Stream = StreamInfo{};
    s.Stream.Decoder = std::move(decoder);
    s.Frames = FrameIndex{};
    s.Peaks = PeakTable{};
    s.Parts = PartTable{};
    s.FileLoaded = false;
    s.Progress.ProgressPercent = 0.0;
    s.Progress.LastShownPercent = 0.0;
}

}  // namespace sarvello
