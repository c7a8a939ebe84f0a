#pragma once
// Writes the ticked parts as MP3 files: each a byte-exact run of whole frames
// of FileData, followed by the part's ID3v1 record when tags are saved. With
// GaplessParts the run is preceded by a header frame and warm-up frames
// (SampleExactPart.h). Layout and naming: docs/part-files.md.
//
// Reads the source's bytes, the frame index and the stream; the writer also
// reads the settings (tags, sample-exact parts, output folder) and writes the
// part table's saved flags and WrittenPartCount.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/files/ByteChain.h"
#include "core/Error.h"
#include "core/mpeg/FrameIndex.h"
#include "core/parts/PartBytes.h"
#include "core/parts/PartTable.h"
#include "core/settings/Settings.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

// Full path of part file number n: outputFolder + "/" + the name of the file
// at sourcePath less its last four characters + "-0n.mp3" (n < 10) or "-n.mp3".
std::string PartFileName(const std::string& sourcePath, const std::string& outputFolder, int n);

// One part file written.
struct WrittenPart {
    int Part = 0;
    std::string Path;
    uint64_t Bytes = 0;  // the whole file: tags and sample-exact frames included
    // The source frames the file holds of the part: a sample-exact part cut
    // at a time holds the frame its time falls in at either end
    // (SampleExactPart.h). A part reaching frames the walk did not index ends
    // with the last indexed one.
    int32_t FirstFrame = 0;
    int32_t LastFrame = 0;
};

// The outcome of WriteParts.
struct PartWriteReport {
    std::vector<WrittenPart> Written;  // in the order written
    std::vector<int> EmptyParts;       // ticked, with no frame: the cut line and the next are on one frame
    std::vector<int> SkippedParts;     // ticked, with frames none of which the walk located
    std::vector<int> PlainParts;       // written without the sample-exact header GaplessParts asked for
    std::vector<int> TooShortParts;    // the same, for a part too short to carry one (a single frame)
    std::string Error;                 // what stopped the run; empty when it ran to the end
    bool Stopped = false;              // options.Stopped ended the run (Error says so)
    // The empty parts, one line each, then the skipped parts, the plain
    // parts and the parts too short for a sample-exact header, a line for
    // each list, then a line for each folder that could not be synced to
    // disk; empty when there are none.
    std::string Warning;

    // A part with frames was not written: a skipped part, or the error.
    bool Failed() const { return !Error.empty() || !SkippedParts.empty(); }
};

// Additions to the part files, each off when left empty.
struct PartWriteOptions {
    // The full path of part p written as file number n, in place of PartFileName(n).
    std::function<std::string(int p, int n)> Path;
    // Bytes written in front of part p's frames (a tag that must precede
    // them), told whether the part is written sample-exact; shared pieces
    // must outlive the run.
    std::function<ByteChain(int p, bool sampleExact)> Head;
    // The track byte of part p's ID3v1 record where it is not the record's
    // own (nothing: the record as it is).
    std::function<std::optional<uint8_t>(int p)> Id3v1Track;
    // Lossless gain steps of part p's frames, warm-up frames included
    // (LosslessGain.h); 0 writes them as they are.
    std::function<int(int p)> GainSteps;
    // Gets the percentage of the ticked parts done, after each one.
    ProgressFn Progress;
    // Asked before part p is written at path: a message refuses the part,
    // which then stops the run as a failed part does (Error is the message).
    std::function<std::string(int p, const std::string& path)> Refuse;
    // Told of part p once its file is in place at path.
    std::function<void(int p, const std::string& path)> Written;
    // Asked before each part, between its chunks and before it is renamed
    // into place: true stops the run there. The file being written is
    // removed, the parts written before it stay, and Error says so.
    std::function<bool()> Stopped;
};

// Writes every ticked part in increasing order, with the additions of options.
// Each file is numbered by WrittenPartCount (raised before it is written,
// given back when it fails) and marked in PartSaved once complete. A file is
// written under a temporary name in the output folder and renamed when
// complete and on disk, so a failed write leaves no partial part file and no
// earlier file of that name is lost. A read-only file at a part's name is not
// replaced (ReplacementFile.h). The first failure stops the run; parts written
// before it stay written and saved. Each folder that received parts is synced
// once at the end, also after a failure; a folder that cannot be synced adds
// a line to Warning. Never throws for file errors.
PartWriteReport WriteParts(const SourceFile& source, const StreamInfo& stream, const FrameIndex& frames,
                           PartTable& parts, const UserSettings& settings, const PartWriteOptions& options = {});

}  // namespace sarvello
