#pragma once
// The source file as the rest of the program sees it: the bytes in memory, its
// ID3 tags, the first MPEG frame, the frame count and duration, and the byte
// offset of every frame.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/State.h"

namespace sarvello {

class FrameViewerData;

// The first-frame scan gives up at this offset (see ScanForHeader).
inline constexpr int32_t HeaderScanLimit = 50000;

// Reads SourcePath whole into FileData and sets FileSize, HasId3v2, Id3v2Size,
// HasId3v1, SourceTag and TransferOffset. ProgressPercent runs up to 100 while
// reading (reported through `progress`) and is 0 afterwards. Throws
// SarvelloError, leaving the previous file's data in place, when the file
// cannot be opened or read or is too large for 32-bit offsets.
//
// `fresh`, when set, is called once with the buffer the file is read into,
// before a byte of it is written: the platform layer can ask for large memory
// pages there, which saves most of the cost of touching a large buffer.
using FreshBufferFn = std::function<void(uint8_t* data, size_t size)>;
void LoadSourceFile(State& s, const ProgressFn& progress = {}, const FreshBufferFn& fresh = {});

// The tag facts of the bytes in FileData: HasId3v2, Id3v2Size, HasId3v1 and
// SourceTag (zeros when the data is shorter than a tag record).
void NoteSourceTags(State& s);

// Byte-wise scan for a plausible header from `from`; stops without a match on
// reaching HeaderScanLimit or FileSize - 4, and returns where it stopped.
int32_t ScanForHeader(const State& s, int32_t from);

// True when the frame at offset is a Xing or Info frame: it carries no audio
// and the decoder does not output it. (A VBRI frame is not one of them here:
// the decoder outputs it as a silent frame, so it counts as audio.)
bool IsInformationFrame(const std::vector<uint8_t>& data, int64_t offset);

// Sets FrameSearchStart and FirstFrameOffset and leaves the decoder state
// describing the first audio frame. Throws SarvelloError, with the state as it
// was, when the data holds no first frame.
void FindFirstFrame(State& s);

// Sets SamplesPerFrame, FrameDuration and FrameCount. Throws SarvelloError,
// changing nothing, when SamplesPerFrame or Channels would be 0.
void ComputeTotals(State& s);

// The stream description of the status bar.
std::string StreamInfoText(const State& s);

// FrameOffsets: FrameCount zeros; the four peak arrays: 2 x FrameCount + 11 zeros.
void AllocateFrameTables(State& s);

// Fills FrameOffsets from FirstFrameOffset and sets IndexedFrameCount and
// ScanOffset. Every entry it writes is a frame that continues the stream as
// the decoder reads on (the first frame's version, layer and sample rate, a
// usable bitrate index and length; emphasis and mode extension as they come)
// and lies wholly inside the data; the walk ends at the first frame that does
// not. Where a computed offset holds no such frame, the walk resyncs on the
// next one that has a successor, skipping ID3v2 tags whole. With a viewer,
// rows 0 to 1000 are recorded.
void WalkFrames(State& s, FrameViewerData* viewer = nullptr);

}  // namespace sarvello
