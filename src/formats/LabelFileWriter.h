#pragma once
// Writes the part table as a label file (docs/label-files.md): one line
// "start<TAB>end<TAB>title" per part, the times in seconds with six decimals,
// so that the label file reader gives back the same cut lines and titles.
// Unlike a cue sheet it holds any number of parts. Reads the stream's frame
// timing, the source's lead (AudioLeadSamples, CutTimes.h) and the part table.

#include <string>

#include "core/parts/PartTable.h"
#include "core/tags/Id3v1.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

// The label of a title: tabs, line ends and other control characters become
// spaces (they would break the line's form), and the ends are trimmed as the
// reader trims them.
std::string LabelText(const std::string& title);

// The file's text, UTF-8 with LF line ends. Start and end: PartStartTicks and
// PartEndTicks (CutTimes.h): the time a line was placed at, else its frame's
// start, on the audio's own timeline; label: the part's title at full length
// (EffectivePartTexts with the source's ID3v2 texts, sourceTexts).
std::string LabelFileText(const SourceFile& source, const StreamInfo& stream, const PartTable& parts,
                          const TagFields& sourceTexts = {});

// Writes the file to path through a temporary file, so a failure leaves no
// partial file. Throws SarvelloError naming the file.
void WriteLabelFile(const SourceFile& source, const StreamInfo& stream, const PartTable& parts,
                    const std::string& path, const TagFields& sourceTexts = {});

}  // namespace sarvello
