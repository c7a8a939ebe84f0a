#pragma once
// A copy of the open file with its parts as ID3v2 chapters (formats/Chapters.h),
// as File > Save With Chapters and `sarvello chapters` write it: the checks
// and the write, so that the copy can be written off the window's thread.

#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "formats/Chapters.h"
#include "session/Session.h"

namespace sarvello {

struct ChapteredCopyOptions {
    // Into the source file itself, through a temporary file renamed over it,
    // rather than into a copy.
    bool InPlace = false;
    // Gets the percentage of the audio written.
    ProgressFn Progress;
    // True stops the write, which then leaves nothing behind.
    std::function<bool()> Stopped;
};

// The chapters the open file's parts give: one per ticked part that holds
// frames (PartChapters). Throws SarvelloError when no part gives one.
std::vector<Chapter> ChaptersOfParts(const Session& session);

// Writes the open file with ChaptersOfParts as its chapters to target and
// returns them. Refuses a target naming the source itself unless InPlace (the
// check of CheckChapteredFilePath, which a front end may run before it opens
// the file) and a table without chapters. Throws SarvelloError, the file at
// target as it was and no temporary file left, when it refuses, when the
// write fails or when Stopped asks to stop. Reads the session only.
std::vector<Chapter> SaveWithChapters(const Session& session, const std::string& target,
                                      const ChapteredCopyOptions& options = {});

}  // namespace sarvello
