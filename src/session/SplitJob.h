#pragma once
// The one split job of both front ends: writes every ticked part of the open
// file with the session's settings, as the split dialog and `sarvello split`
// ask for it. The ID3v2 tags and the file-name template are the job's
// additions; the writing itself is the part writer's (core/PartWriter.h).

#include <functional>
#include <optional>

#include "core/Error.h"
#include "core/FileNameTemplate.h"
#include "core/PartWriter.h"
#include "session/Session.h"

namespace sarvello {

struct SplitJobOptions {
    // An ID3v2 tag in front of each part (formats/Id3v2PartTag.h).
    bool Id3v2Tags = false;
    // Names the part files by this template inside the output folder, each
    // name made distinct within the run; without one, the numbered names.
    std::optional<FileNameTemplate> Names;
    // Gets the percentage of the ticked parts done after each part.
    ProgressFn Progress;
    // True stops the writing between parts and chunks (PartWriteOptions::Stopped).
    std::function<bool()> Stopped;
};

// Writes the ticked parts into Settings.OutputFolder with Settings.SaveTags
// and Settings.GaplessParts, marks them saved, and reports each written file
// with its part and frames, the parts that were not written and why, and the
// warning text. Never throws for file errors (the report's Error says what
// stopped the run).
PartWriteReport RunSplitJob(Session& session, const SplitJobOptions& options = {});

}  // namespace sarvello
