#pragma once
// Everything the program knows about the open file, the view, the parts,
// playback and the settings. Core functions take the State they work on, so a
// test builds its own; the desktop program holds one for the life of the process.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sarvello {

inline constexpr int MaxPartSlots = 1001;  // slots 0..1000; at most 999 parts
inline constexpr int MaxParts = 999;

enum class MpegVersionId : uint8_t { None, Mpeg1, Mpeg2, Mpeg25 };
enum class MpegLayerId : uint8_t { None, Layer1, Layer2, Layer3 };

// Results of the frame header decoder. Never reset between files: a field a
// header does not set keeps the value of the previous decode.
struct FrameDecoderState {
    MpegVersionId MpegVersion = MpegVersionId::None;
    MpegLayerId MpegLayer = MpegLayerId::None;
    std::string ChannelModeText;
    int32_t Bitrate = 0;         // kbit/s of the frame last read
    int32_t DisplayBitrate = 0;  // kbit/s of the first frame
    int32_t HeaderSampleRate = 0;
    int32_t Padding = 0;
    bool CrcPresent = false;
    int32_t FrameLength = 0;  // bytes, header included
    std::array<uint8_t, 4> FrameGains{};  // gain11, gain21, gain12, gain22
    // Free-format streams (bitrate index 0): the frame length without padding,
    // measured from the first frame to the next header; 0 for other streams.
    int32_t FreeFormatLength = 0;
};

using Id3v1Record = std::array<uint8_t, 128>;

// A part's tag texts at full length (UTF-8), as an imported cue sheet or label
// file gives them; its ID3v1 record holds them cut to the record's widths.
struct PartTextRecord {
    std::string Title, Artist, Album, Year, Genre;
};

struct State {
    // Source file and stream facts.
    std::string SourcePath;
    std::vector<uint8_t> FileData;
    uint32_t FileSize = 0;
    bool HasId3v2 = false;
    bool HasId3v1 = false;
    int32_t Id3v2Size = 0;
    Id3v1Record SourceTag{};
    int32_t FrameSearchStart = 0;
    int32_t FirstFrameOffset = 0;
    int32_t ScanOffset = 0;
    uint64_t DecodedLength = 0;  // 64-bit: files of many hours decode past 4 GiB
    double DurationSeconds = 0.0;  // 0: no file has been probed
    uint32_t SampleRate = 0;
    int32_t Channels = 0;
    int32_t SamplesPerFrame = 0;
    double FrameDuration = 0.02612;  // seconds per frame until a file is analysed
    uint32_t FrameCount = 0;
    int32_t IndexedFrameCount = 0;
    std::vector<int32_t> FrameOffsets;
    uint32_t TransferOffset = 0;

    FrameDecoderState Decoder;

    // Peak table: one entry per frame, sized 2 x FrameCount + 11.
    std::vector<int16_t> PeakMaxLeft, PeakMinLeft, PeakMaxRight, PeakMinRight;

    // View.
    int16_t ZoomLevel = 1;  // 1..11
    int32_t ViewFirstFrame = 0;

    // Part table: slots 0..1000, parts 1..PartCount.
    int32_t PartCount = 0;
    std::array<int32_t, MaxPartSlots> CutFrames{};
    std::array<int32_t, MaxPartSlots> PartFirstFrame{};
    std::array<int32_t, MaxPartSlots> PartLastFrame{};
    std::array<uint8_t, MaxPartSlots> PartUsed{};
    std::array<uint8_t, MaxPartSlots> PartSaved{};
    int32_t SelectedPart = 0;

    // Split modes.
    bool ModeByParts = false, ModeByTime = false, ModeBySilence = false;
    int32_t SilenceThreshold = 10;  // percent
    int32_t SilencePause = 1000;    // milliseconds

    // Tags.
    std::array<Id3v1Record, MaxPartSlots> PartTags{};
    bool TagsEdited = false;
    // By part slot, filled by an import; empty when nothing was imported since
    // the file was opened. An ID3v2 tag takes a text from here while the
    // part's record still holds it (core/PartTagTexts.h).
    std::vector<PartTextRecord> PartTexts;

    // Playback.
    bool Playing = false;
    int32_t PlayingPart = 0;
    uint32_t PlayFrame = 0;
    int64_t StartBytePos = 0;
    int64_t PlayBytePos = 0;
    double PlayFrequency = 0.0;
    double RateStep = 0.0;
    int32_t Volume = 50;
    int32_t ClickFrame = 0;
    // Mouse editing of the cut lines: the last press, whether it toggled or
    // removed something, a double click not yet followed by its second
    // press, and the cut line slot a drag writes.
    int32_t MouseDownX = 0, MouseDownY = 0;
    int32_t ClickHandled = 0;
    bool DoubleClicked = false;
    bool Dragging = false;
    int32_t DragCut = 0;

    // Output and settings.
    bool SaveTags = false;
    bool SaveId3v2Tags = false;  // an ID3v2 tag in front of each part
    // Part files start with a header frame and warm-up frames that make
    // gapless decoders give exactly the source's samples for the part.
    bool GaplessParts = false;
    std::string OutputFolder;
    std::string LastOpenFolder;  // where the open dialog starts; empty: its own choice
    int32_t WrittenPartCount = 0;

    // Status and progress.
    bool FileLoaded = false;
    bool ViewerMode = false;
    double ProgressPercent = 0.0;
    double LastShownPercent = 0.0;
    // Decimal separator of the percentage texts: the desktop program sets the
    // user's; the command line keeps ".".
    std::string DecimalSeparator = ".";
};

}  // namespace sarvello
