/*
 * Converts cut times, held as ticks, to frame numbers and back, and reads and writes them as text.
 * The timing functions share ExactRate and SampleTicks: with a positive samples-per-frame and
 * header sample rate they work in integer samples shifted by the lead; otherwise they fall back on
 * FrameDuration in floating point and ignore the lead. AudioLeadSamples and PlayableEndTicks read
 * the source's encoder tag, and callers pass that lead into NearestFrame, CutSampleOffset and the
 * frame and part times. The parsers refuse totals past MaxTimeTicks, and the writers clamp to
 * 0..MaxTimeTicks before rounding.
 */
#include "core/parts/CutTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text/DecimalDigits.h"
#include "core/mpeg/GaplessPartHeader.h"
#include "core/mpeg/Layer3.h"

namespace sarvello {

namespace {

// Samples per frame and sample rate when both are known; the frame starts are
// then exact fractions of a second.
bool ExactRate(const StreamInfo& stream, int64_t& spf, int64_t& rate) {
    spf = stream.SamplesPerFrame;
    rate = stream.Decoder.HeaderSampleRate;
    return spf > 0 && rate > 0;
}

// Up to `places` decimals as ticks: ".5" is half a second.
int64_t FractionTicks(std::string_view decimals, size_t places) {
    int64_t ticks = 0;
    int64_t unit = TicksPerSecond;
    // Each place divides the unit by ten, exactly down to the sixth (3 ticks): ".25" gives 2 x
    // 300,000 + 5 x 30,000 = 750,000 ticks. Callers pass only digits.
    for (size_t i = 0; i < decimals.size() && i < places; ++i) {
        unit /= 10;
        ticks += (decimals[i] - '0') * unit;
    }
    return ticks;
}

}  // namespace

int64_t AudioLeadSamples(const SourceFile& source, const StreamInfo& stream) {
    const auto tag = SourceEncoderTagOf(source, stream);
    // Without a tag that decoders trim by, the lead is 0 and time 0 is the first sample of frame
    // 0.
    return tag ? int64_t{tag->Delay} + DecoderDelaySamples : 0;
}

int64_t NearestFrame(const StreamInfo& stream, int64_t leadSamples, int64_t ticks) {
    // The clamp keeps ticks * rate and the lead arithmetic below within 64 bits.
    ticks = std::clamp<int64_t>(ticks, 0, MaxTimeTicks);
    leadSamples = std::max<int64_t>(leadSamples, 0);
    int64_t spf = 0, rate = 0;
    if (!ExactRate(stream, spf, rate)) {
        // No exact timing: no lead either, as the tag needs a known rate.
        if (stream.FrameDuration <= 0.0) return 0;
        const double frames = static_cast<double>(ticks) / static_cast<double>(TicksPerSecond) / stream.FrameDuration;
        // ceil(x - 0.5) rounds halves down, so 2.5 frames gives frame 2, matching the exact path.
        return static_cast<int64_t>(std::ceil(frames - 0.5));
    }
    // Frame k starts at (k * spf - lead) / rate seconds: compare
    // ticks * rate + lead * TicksPerSecond with k * spf * TicksPerSecond.
    const int64_t scaled = ticks * rate;
    const int64_t perFrame = spf * TicksPerSecond;
    const int64_t shifted = scaled + leadSamples * TicksPerSecond;
    // Example: spf 1152, rate 44100, lead 0, 1 s (3,000,000 ticks): scaled 132,300,000,000 over
    // perFrame 3,456,000,000 gives below 38 and rest 972,000,000; twice the rest is under
    // perFrame, so frame 38. The strict ">" sends an exact half to the earlier frame.
    const int64_t below = shifted / perFrame;
    const int64_t rest = shifted - below * perFrame;
    const int64_t nearest = 2 * rest > perFrame ? below + 1 : below;
    // Frames 0..heardAtZero all start at time 0 as heard; the earliest of them
    // is the cut, and the first frame after them is only nearer past halfway.
    const int64_t heardAtZero = leadSamples / spf;
    if (nearest <= heardAtZero) return 0;
    // The rounding above measured frame 0 from its raw, negative start; as heard it starts at 0,
    // so the midpoint to frame 1 is half of frame 1's start. With the numbers above, times up to
    // 23.5 samples go to frame 0.
    if (nearest == heardAtZero + 1) {
        const int64_t nextStart = ((heardAtZero + 1) * spf - leadSamples) * TicksPerSecond;
        if (2 * scaled <= nextStart) return 0;
    }
    return nearest;
}

namespace {

// Sample `frame * spf + offset` on the timeline that skips `leadSamples`, in
// ticks rounded to the nearest; 0 before time 0.
int64_t SampleTicks(const StreamInfo& stream, int64_t leadSamples, int64_t frame, int64_t offset) {
    int64_t spf = 0, rate = 0;
    if (!ExactRate(stream, spf, rate)) {
        return static_cast<int64_t>(
            std::nearbyint(static_cast<double>(frame) * stream.FrameDuration * static_cast<double>(TicksPerSecond)));
    }
    // Samples before time 0 count as 0; the division then rounds halves up.
    const int64_t samples = std::max<int64_t>(frame * spf + offset - std::max<int64_t>(leadSamples, 0), 0);
    return (samples * TicksPerSecond + rate / 2) / rate;
}

}  // namespace

int64_t PlayableEndTicks(const SourceFile& source, const StreamInfo& stream) {
    const auto tag = SourceEncoderTagOf(source, stream);
    // No tag: nothing is trimmed and the timeline has no lead.
    if (!tag) return FrameStartTicks(stream, 0, stream.FrameCount);
    // Decoders stop the padding less their own delay before the frames' end.
    const int64_t trimmed = std::max<int64_t>(int64_t{tag->Padding} - DecoderDelaySamples, 0);
    // Example: padding 1000 trims 471 samples, so the end is FrameCount * spf - 471 - (delay +
    // 529) samples.
    return SampleTicks(stream, int64_t{tag->Delay} + DecoderDelaySamples, stream.FrameCount, -trimmed);
}

int64_t FrameStartTicks(const StreamInfo& stream, int64_t leadSamples, int64_t f) {
    return SampleTicks(stream, leadSamples, f, 0);
}

int64_t PartStartTicks(const StreamInfo& stream, int64_t leadSamples, const PartTable& parts, int p) {
    return SampleTicks(stream, leadSamples, parts.First(p), parts.CutOffset(p));
}

int64_t PartEndTicks(const StreamInfo& stream, int64_t leadSamples, const PartTable& parts, int p) {
    // An empty part has no length: it ends where it starts.
    if (parts.Last(p) < parts.First(p)) return PartStartTicks(stream, leadSamples, parts, p);
    // The next part's start includes its cut offset, so neighbouring parts share one boundary.
    if (p < parts.Count()) return PartStartTicks(stream, leadSamples, parts, p + 1);
    // The last part ends at the start of the frame after its last one.
    return FrameStartTicks(stream, leadSamples, int64_t{parts.Last(p)} + 1);
}

int32_t CutSampleOffset(const StreamInfo& stream, int64_t leadSamples, int64_t ticks, int64_t frame) {
    int64_t spf = 0, rate = 0;
    // Frame 0 always starts with the audio, so its offset is 0.
    if (frame <= 0 || !ExactRate(stream, spf, rate)) return 0;
    ticks = std::clamp<int64_t>(ticks, 0, MaxTimeTicks);
    // round(t * rate), halves up.
    const int64_t sample = (ticks * rate + TicksPerSecond / 2) / TicksPerSecond;
    // Example: 1 s at 44100 Hz is sample 44100; with lead 0 and frame 38 of 1152 samples the
    // offset is 44100 - 43776 = 324.
    const int64_t offset = sample + std::max<int64_t>(leadSamples, 0) - frame * spf;
    // NearestFrame keeps it within about a frame; a frame given from
    // elsewhere must not overflow.
    return static_cast<int32_t>(std::clamp<int64_t>(offset, -4 * spf, 4 * spf));
}

std::optional<int64_t> ParseClockTime(std::string_view text) {
    std::string_view fraction;
    if (const size_t point = text.find('.'); point != std::string_view::npos) {
        fraction = text.substr(point + 1);
        text = text.substr(0, point);
        // One to three digits after the point; "12:34." has none and is refused.
        if (fraction.empty() || fraction.size() > 3 || !DigitsValue(fraction, 999)) return std::nullopt;
    }
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (true) {
        const size_t colon = text.find(':', at);
        fields.push_back(text.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
        if (colon == std::string_view::npos) break;
        at = colon + 1;
    }
    if (fields.size() < 2 || fields.size() > 3) return std::nullopt;
    const std::string_view secondsText = fields.back();
    const std::string_view minutesText = fields[fields.size() - 2];
    // Seconds are always two digits; minutes need two only after hours.
    if (secondsText.size() != 2 || (fields.size() == 3 && minutesText.size() != 2)) return std::nullopt;
    const auto seconds = DigitsValue(secondsText, 59);
    // Without hours the minutes may run on, bounded so that they alone stay within MaxTimeTicks.
    const auto minutes = DigitsValue(minutesText, fields.size() == 3 ? 59 : MaxTimeTicks / TicksPerSecond / 60);
    const auto hours = fields.size() == 3 ? DigitsValue(fields[0], MaxTimeTicks / TicksPerSecond / 3600)
                                          : std::optional<int64_t>(0);
    if (!seconds || !minutes || !hours) return std::nullopt;
    // Example: "1:02:03.5" gives 3723 s x 3,000,000 + 1,500,000 = 11,170,500,000 ticks.
    const int64_t total = ((*hours * 60 + *minutes) * 60 + *seconds) * TicksPerSecond + FractionTicks(fraction, 3);
    // Each field is bounded alone; their sum can still pass the limit.
    if (total > MaxTimeTicks) return std::nullopt;
    return total;
}

std::optional<std::vector<int64_t>> ParseClockTimes(std::string_view text) {
    std::vector<int64_t> times;
    size_t at = 0;
    while (true) {
        const size_t comma = text.find(',', at);
        const auto t =
            ParseClockTime(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        // An empty item, as from a trailing comma or empty text, fails ParseClockTime and so the
        // whole list.
        if (!t) return std::nullopt;
        times.push_back(*t);
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    return times;
}

std::optional<int64_t> ParseDecimalSeconds(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view whole = text, decimals;
    if (const size_t point = text.find('.'); point != std::string_view::npos) {
        whole = text.substr(0, point);
        decimals = text.substr(point + 1);
        // A lone "." holds no digits and is refused.
        if (whole.empty() && decimals.empty()) return std::nullopt;
        if (!OnlyDigits(decimals)) return std::nullopt;
    }
    const int64_t limit = MaxTimeTicks / TicksPerSecond;
    const auto seconds = whole.empty() ? std::optional<int64_t>(0) : DigitsValue(whole, limit);
    if (!seconds) return std::nullopt;
    // FractionTicks ignores decimals past the sixth.
    const int64_t total = *seconds * TicksPerSecond + FractionTicks(decimals, 6);
    if (total > MaxTimeTicks) return std::nullopt;
    return total;
}

std::string DecimalSecondsText(int64_t ticks) {
    constexpr int64_t TicksPerMicrosecond = TicksPerSecond / 1'000'000;
    ticks = std::clamp<int64_t>(ticks, 0, MaxTimeTicks);
    // Three ticks make a microsecond; rounding halves up, 1,500,001 ticks gives 500,000
    // microseconds, "0.500000".
    const int64_t micro = (ticks + TicksPerMicrosecond / 2) / TicksPerMicrosecond;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%lld.%06lld", static_cast<long long>(micro / 1'000'000),
                  static_cast<long long>(micro % 1'000'000));
    return buf;
}

std::string CueTimeText(int64_t ticks) {
    ticks = std::clamp<int64_t>(ticks, 0, MaxTimeTicks);
    // A cue frame is 40,000 ticks. Example: 11,170,500,000 ticks rounds to 279,263 cue frames,
    // which print as "62:03:38".
    const int64_t cueFrames = (ticks + TicksPerCueFrame / 2) / TicksPerCueFrame;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(cueFrames / (75 * 60)),
                  static_cast<long long>(cueFrames / 75 % 60), static_cast<long long>(cueFrames % 75));
    return buf;
}

}  // namespace sarvello
