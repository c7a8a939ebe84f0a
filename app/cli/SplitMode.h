#pragma once
// The mode options shared by the commands that place cut lines (split, cue,
// labels, chapters):
// how the cut lines are placed, and the opening of a file as the desktop
// program opens it before its Prepare command runs.

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "session/OpenPipeline.h"
#include "session/Session.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace sarvello {

struct SplitModeOptions {
    int32_t parts = 2;
    std::string time;
    bool silence = false;
    int32_t threshold = 10;
    int32_t pause = 1000;
    std::string cuts;
    std::string cue;     // a cue sheet's path
    std::string labels;  // a label file's path
    std::string at;      // clock times
    bool chapters = false;   // the source's own chapters
    std::string timestamps;  // a timestamp list's path

    // Set once the options are declared; count() tells whether one was given.
    CLI::Option* partsOpt = nullptr;
    CLI::Option* timeOpt = nullptr;
    CLI::Option* silenceOpt = nullptr;
    CLI::Option* thresholdOpt = nullptr;
    CLI::Option* pauseOpt = nullptr;
    CLI::Option* cueOpt = nullptr;
    CLI::Option* labelsOpt = nullptr;
    CLI::Option* atOpt = nullptr;
    CLI::Option* chaptersOpt = nullptr;
    CLI::Option* timestampsOpt = nullptr;
};

// Declares the MODE group (exactly one mode) and the silence options on cmd.
void AddSplitModeOptions(CLI::App& cmd, SplitModeOptions& o);

// Whether the chosen mode reads the peak table. Only the silence split does;
// every other mode places its cut lines from the frame count and times alone.
bool ModeNeedsPeaks(const SplitModeOptions& o);

// The session the open sequence leaves, with the desktop program's settings
// read: the file analysed, the source tag copied into every part's record,
// one part covering the file. The peak pass (a decode of the whole file) runs
// only when `mode` needs peaks or `loudness` is asked for, on `peakWorkers`
// decoders (0: every core).
// Progress shows on a terminal when `showProgress` is set. Throws
// SarvelloError with the user's message.
std::unique_ptr<Session> OpenForSplit(const std::string& path, const SplitModeOptions& mode,
                                      unsigned peakWorkers = 0, bool showProgress = true, bool loudness = false);

// The cut lines of the chosen mode, with the Prepare command's checks; throws
// SarvelloError with its message when it refuses, and then leaves the table
// as it was. Notes on cut lines or tracks that were not placed go to `warn`.
void PrepareParts(Session& st, const SplitModeOptions& o, std::ostream& warn = std::cerr);

// The user's message with its line breaks as a terminal shows them: a lone
// carriage return would overwrite the first line.
std::string TerminalText(std::string text);

// The settings file the desktop program, installed next to this one, reads
// at start-up: beside it, or its copy in the configuration folder.
std::string DesktopSettingsPath();

}  // namespace sarvello
