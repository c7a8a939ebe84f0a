#pragma once
// Cut lines given as times: cue sheets (minutes, seconds and 1/75 s), label
// files and the --at list (decimal seconds). Times are held exactly as ticks
// of 1/3,000,000 s, a unit both 1/75 s and the microsecond divide, and each is
// mapped to the frame whose start lies nearest, by the stream's frame timing.
// A time counts on the audio as decoders give it: where the source's encoder
// tag states a delay, decoders skip it and their own 529 samples, and time 0
// is the first sample after them (the lead). Frame f's audio then starts at
// sample f * samples-per-frame - lead; frames that start before sample 0
// start, as heard, at 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/parts/PartTable.h"
#include "core/mpeg/SourceFile.h"
#include "core/mpeg/StreamInfo.h"

namespace sarvello {

inline constexpr int64_t TicksPerSecond = 3'000'000;
inline constexpr int64_t TicksPerCueFrame = TicksPerSecond / 75;
// Past any file the program can open (about 116 days); keeps the frame
// arithmetic within 64 bits.
inline constexpr int64_t MaxTimeTicks = INT64_C(10'000'000) * TicksPerSecond;

// The samples decoders skip before time 0: the delay of the source's encoder
// tag (SourceEncoderTagOf, Layer3.h) plus the decoder's own; 0 when the source
// has no tag that decoders trim by. Reads FileData and the stream's first frame.
int64_t AudioLeadSamples(const SourceFile& source, const StreamInfo& stream);

// Where the audio ends as decoders play it, on the timeline that skips the
// lead (AudioLeadSamples): before the encoder padding the source's tag states
// (less the decoder's delay), else at the end of the last frame.
int64_t PlayableEndTicks(const SourceFile& source, const StreamInfo& stream);

// The frame whose start lies nearest to the time, on the timeline that skips
// `leadSamples`; a time halfway between two frame starts goes to the earlier
// frame, so time 0 is always frame 0. Exact for the stream's samples per
// frame and sample rate; ticks are clamped to 0..MaxTimeTicks.
int64_t NearestFrame(const StreamInfo& stream, int64_t leadSamples, int64_t ticks);

// The start of frame f in ticks on the timeline that skips `leadSamples`,
// rounded to the nearest tick; 0 for a frame that starts before time 0.
int64_t FrameStartTicks(const StreamInfo& stream, int64_t leadSamples, int64_t f);

// Where part p starts on that timeline: its cut line's own time (the start of
// its first frame moved by the line's sample offset, CutOffsets in
// PartTable.h). Reads the part's first frame and its cut line's offset.
int64_t PartStartTicks(const StreamInfo& stream, int64_t leadSamples, const PartTable& parts, int p);

// Where part p ends on that timeline: where the next part starts, or for the
// last part the end of its last frame; where it starts for an empty part.
int64_t PartEndTicks(const StreamInfo& stream, int64_t leadSamples, const PartTable& parts, int p);

// Where the time's own sample, round(t * rate) on the timeline that skips
// `leadSamples`, lies against the start of `frame` (NearestFrame's), in samples
// of the decoder's output: frame * samples-per-frame + offset is that sample
// plus the lead. Negative when it lies in an earlier frame. 0 for frame 0 (the
// first part starts with the audio) and without exact timing. Ticks are
// clamped to 0..MaxTimeTicks.
int32_t CutSampleOffset(const StreamInfo& stream, int64_t leadSamples, int64_t ticks, int64_t frame);

// "[h:]mm:ss[.fff]": minutes and seconds of two digits each (minutes of one or
// more digits without hours), seconds below 60, minutes below 60 after hours,
// one to three decimals. Nothing when the text is not of that form.
std::optional<int64_t> ParseClockTime(std::string_view text);

// A comma-separated list of clock times; nothing when any item is malformed.
std::optional<std::vector<int64_t>> ParseClockTimes(std::string_view text);

// Decimal seconds as label files hold them: digits, optionally a point and
// more digits ("12", "12.5", ".5"); decimals past the sixth are dropped.
// Nothing for a sign, an exponent, another character or a time past MaxTimeTicks.
std::optional<int64_t> ParseDecimalSeconds(std::string_view text);

// Decimal seconds as label files are written: six decimals, rounded to the
// microsecond ("12.500000"); ParseDecimalSeconds reads it back to within a
// third of a microsecond.
std::string DecimalSecondsText(int64_t ticks);

// A time as a cue sheet's INDEX holds it: "mm:ss:ff", minutes of two or more digits.
std::string CueTimeText(int64_t ticks);

}  // namespace sarvello
