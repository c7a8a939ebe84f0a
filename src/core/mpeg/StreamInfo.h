#pragma once
// The stream of the open file: what the audio engine's probe reports, the
// first audio frame and the decoded header state, and the totals that number
// the frames.

#include <array>
#include <cstdint>
#include <string>

namespace sarvello {

enum class MpegVersionId : uint8_t { None, Mpeg1, Mpeg2, Mpeg25 };
enum class MpegLayerId : uint8_t { None, Layer1, Layer2, Layer3 };

// Results of the frame header decoder (FrameHeader.h). Never reset between
// files, not even when a file is closed: a field a header does not set keeps
// the value of the previous decode, also one of an earlier file.
struct FrameDecoderState {
    MpegVersionId MpegVersion = MpegVersionId::None;
    MpegLayerId MpegLayer = MpegLayerId::None;
    std::string ChannelModeText;
    int32_t Bitrate = 0;         // kbit/s of the frame last read
    int32_t DisplayBitrate = 0;  // kbit/s of the first frame
    int32_t HeaderSampleRate = 0;
    int32_t Padding = 0;
    bool CrcPresent = false;
    int32_t FrameLength = 0;  // bytes, header included, of the frame last read
    std::array<uint8_t, 4> FrameGains{};  // gain11, gain21, gain12, gain22
    // Free-format streams (bitrate index 0): the frame length without padding,
    // measured from the first frame to the next header; 0 for other streams.
    int32_t FreeFormatLength = 0;
};

struct StreamInfo {
    // From the probe (Probe.h).
    uint64_t DecodedLength = 0;    // bytes of 16-bit PCM; 64-bit: files of many hours decode past 4 GiB
    double DurationSeconds = 0.0;  // 0: no file has been probed
    uint32_t SampleRate = 0;       // Hz
    int32_t Channels = 0;          // 1 or 2; the first frame's header has the last word

    // The first-frame search (SourceAnalysis.h).
    int32_t FrameSearchStart = 0;
    int32_t FirstFrameOffset = 0;
    FrameDecoderState Decoder;  // see FrameDecoderState: survives the file

    // The totals (ComputeTotals).
    int32_t SamplesPerFrame = 0;
    double FrameDuration = 0.02612;  // seconds per frame; this value until a file is analysed
    uint32_t FrameCount = 0;         // sizes every per-frame table

    // Bytes of decoded 16-bit PCM per frame, all channels.
    int64_t BytesPerFrame() const { return int64_t{SamplesPerFrame} * 2 * int64_t{Channels}; }
};

}  // namespace sarvello
