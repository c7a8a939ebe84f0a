#pragma once
// The one split job of both front ends: writes every ticked part of the open
// file with the session's settings, as the split dialog and `sarvello split`
// ask for it. The ID3v2 tags and the file-name template are the job's
// additions; the writing itself is the part writer's (core/parts/PartWriter.h).
// Before anything is written the job checks the part files' names against
// the run's inputs and the names other sources of the run claimed.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/parts/FileNameTemplate.h"
#include "core/analysis/Loudness.h"
#include "core/parts/PartWriter.h"
#include "core/tags/Id3v1.h"
#include "session/Session.h"
#include "session/SplitRun.h"

namespace sarvello {

struct SplitJobOptions {
    // An ID3v2 tag in front of each part (formats/Id3v2PartTag.h).
    bool Id3v2Tags = false;
    // With Id3v2Tags: TXXX REPLAYGAIN_TRACK_GAIN, _TRACK_PEAK, _ALBUM_GAIN
    // and _ALBUM_PEAK in each tag, of the parts as written (after Gain), the
    // album over the parts this split writes. A part or album without
    // loudness (silence) gets no gain text.
    bool ReplayGainTags = false;
    // Lossless gain of the parts' frames; none by default.
    GainChoice Gain;
    // Names the part files by this template inside the output folder, each
    // name made distinct within the run; without one, the numbered names.
    std::optional<FileNameTemplate> Names;
    // Gets the percentage of the ticked parts done after each part.
    ProgressFn Progress;
    // True stops the writing between parts and chunks (PartWriteOptions::Stopped).
    std::function<bool()> Stopped;
    // The run this split belongs to and the session's source's index among
    // its inputs; without one, a run of the session's source alone.
    SplitRun* Run = nullptr;
    size_t RunIndex = 0;
};

// The full path of every part file the next split writes, by part number, in
// the writer's order and with its numbering (after the files of earlier
// splits of this opening): the ticked parts with a byte range. Names from a
// template take the texts a part's ID3v2 tag shows (EffectivePartTexts with
// sourceTexts, the source's ID3v2 texts).
std::vector<std::pair<int, std::string>> PlanPartFiles(const Session& s, const std::optional<FileNameTemplate>& names,
                                                       const TagFields& sourceTexts);

// Writes the ticked parts into Settings.OutputFolder with Settings.SaveTags
// and Settings.GaplessParts, marks them saved, and reports each written file
// with its part and frames, the parts that were not written and why, and the
// warning text. Writes nothing when a part file would replace an input of
// the run or a file another source of the run writes, or when the gain or
// the ReplayGain values need loudness the peak pass has not measured. Never throws for file
// errors (the report's Error says what stopped the run).
PartWriteReport RunSplitJob(Session& session, const SplitJobOptions& options = {});

}  // namespace sarvello
