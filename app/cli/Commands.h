#pragma once
// Subcommands of the command-line program; each Add function registers its
// subcommands on the application. A subcommand's callback does the work and
// throws SarvelloError with the user's message when it refuses.

namespace CLI {
class App;
}

namespace sarvello {

// info, frames, peaks.
void AddInfoCommands(CLI::App& app);

// split: prepare the parts in one mode and write them.
void AddSplitCommand(CLI::App& app);

// cue and labels: print the part table of one mode as a cue sheet or a label file.
void AddCueCommand(CLI::App& app);

// chapters: write a copy of the file with one ID3v2 chapter per part.
void AddChaptersCommand(CLI::App& app);
// loudness: the loudness, sample peak and ReplayGain gain of the parts of one mode and of them all.
void AddLoudnessCommand(CLI::App& app);

}  // namespace sarvello
