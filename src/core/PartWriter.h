#pragma once
// Writes the ticked parts as MP3 files: each a byte-exact run of whole frames
// of FileData, followed by the part's ID3v1 record when tags are saved. With
// GaplessParts the run is preceded by a header frame and warm-up frames
// (SampleExactPart.h). Layout and naming: docs/part-files.md.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/State.h"

namespace sarvello {

// Full path of part file number n: OutputFolder + "/" + the source file's
// name less its last four characters + "-0n.mp3" (n < 10) or "-n.mp3".
std::string PartFileName(const State& s, int n);

// Bytes [Begin, End) of FileData that part p is written from, or nothing when
// the part has no frame the walk indexed or its range is empty or reversed.
// A range reaching frames the walk did not index ends with the last indexed
// frame; the end never passes FileSize or FileData.
struct ByteRange {
    uint32_t Begin = 0;
    uint32_t End = 0;
};
std::optional<ByteRange> PartByteRange(const State& s, int p);

// The outcome of WriteParts.
struct PartWriteReport {
    std::vector<std::string> WrittenFiles;  // in the order written
    std::vector<uint64_t> WrittenSizes;     // bytes of each written file
    std::vector<int> SkippedParts;          // ticked parts with nothing to write
    std::vector<int> PlainParts;            // written without the sample-exact header GaplessParts asked for
    std::string Error;                      // empty when every file was written
    // Names the skipped parts, and the parts written without the
    // sample-exact header that GaplessParts asked for, if any.
    std::string Warning;
};

// Writes every ticked part in increasing order. Each file is numbered by
// WrittenPartCount (raised before it is written, given back when it fails) and
// marked in PartSaved once complete. A file is written under a temporary name in the output folder and
// renamed when complete, so a failed write leaves no partial part file and
// no earlier file of that name is lost. The first failure stops the run; parts
// written before it stay written and saved. Never throws for file errors.
PartWriteReport WriteParts(State& s);

// Additions to the part files, each off when left empty.
struct PartWriteOptions {
    // The full path of part p written as file number n, in place of PartFileName(n).
    std::function<std::string(int p, int n)> Path;
    // Bytes written in front of part p's frames (a tag that must precede them).
    std::function<std::vector<uint8_t>(int p)> Head;
};

// WriteParts with the additions of options.
PartWriteReport WriteParts(State& s, const PartWriteOptions& options);

}  // namespace sarvello
