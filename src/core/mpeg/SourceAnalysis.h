#pragma once
// The source file as the rest of the program sees it: the bytes in memory, its
// ID3 tags (SourceFile), the first MPEG frame, the frame count and duration
// (StreamInfo), and the byte offset of every frame (FrameIndex).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/mpeg/FrameIndex.h"
#include "core/analysis/PeakTable.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

class FrameViewerData;

// The first-frame scan gives up at this offset (see ScanForHeader).
inline constexpr int32_t HeaderScanLimit = 50000;

// Reads source.SourcePath whole into FileData and sets FileSize, HasId3v2,
// Id3v2Size, HasId3v1 and SourceTag. `progress` gets the percentage read so
// far, up to 100, after each step. Throws SarvelloError, leaving the source as
// it was, when the file cannot be opened or read or is too large for 32-bit
// offsets.
//
// `fresh`, when set, is called once with the buffer the file is read into,
// before a byte of it is written: the platform layer can ask for large memory
// pages there, which saves most of the cost of touching a large buffer.
using FreshBufferFn = std::function<void(uint8_t* data, size_t size)>;
void LoadSourceFile(SourceFile& source, const ProgressFn& progress = {}, const FreshBufferFn& fresh = {});

// The tag facts of the bytes in FileData: HasId3v2, Id3v2Size, HasId3v1 and
// SourceTag (zeros when the data is shorter than a tag record).
void NoteSourceTags(SourceFile& source);

// Byte-wise scan of FileData for a plausible header from `from`; stops without
// a match on reaching HeaderScanLimit or the data size - 4, and returns where
// it stopped.
int32_t ScanForHeader(const SourceFile& source, int32_t from);

// Sets the stream's FrameSearchStart and FirstFrameOffset and leaves its
// decoder state (and Channels) describing the first audio frame, skipping an
// information frame (Layer3.h). Reads the source's FileData, FileSize and ID3v2
// facts. Throws SarvelloError, with the stream as it was, when the data holds
// no first frame.
void FindFirstFrame(const SourceFile& source, StreamInfo& stream);

// Sets SamplesPerFrame, FrameDuration and FrameCount from the decoder state,
// Channels and DecodedLength. Throws SarvelloError, changing nothing, when
// SamplesPerFrame or Channels would be 0.
void ComputeTotals(StreamInfo& stream);

// The stream description of the status bar.
std::string StreamInfoText(const StreamInfo& stream);

// FrameOffsets: `frameCount` zeros; the four peak arrays: 2 x frameCount + 11 zeros.
void AllocateFrameTables(uint32_t frameCount, FrameIndex& frames, PeakTable& peaks);

// Fills FrameOffsets (grown to the stream's FrameCount when shorter) from
// FirstFrameOffset and sets IndexedFrameCount, ScanOffset and LastFrameLength.
// Every entry it writes is a frame that continues the stream as the decoder
// reads on (the first frame's version, layer and sample rate, a usable bitrate
// index and length; emphasis and mode extension as they come) and lies wholly
// inside the data; the walk ends at the first frame that does not. Where a
// computed offset holds no such frame, the walk resyncs on the next one that
// has a successor, skipping ID3v2 tags whole. With a viewer, rows 0 to 1000
// are recorded.
//
// Each indexed frame's length and global gains are read into the stream's
// decoder state. LastFrameLength is exactly what Decoder.FrameLength holds once
// the walk has read the last indexed frame (0 when it indexed none): the part
// writer ends the last part with it and its bytes depend on that value, not
// on the length the walk stepped by.
void WalkFrames(const SourceFile& source, StreamInfo& stream, FrameIndex& frames,
                FrameViewerData* viewer = nullptr);

}  // namespace sarvello
