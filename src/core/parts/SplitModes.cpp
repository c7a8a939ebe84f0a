#include "core/parts/SplitModes.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/text/NumericField.h"

namespace sarvello {

namespace {

std::string TwoDigits(int v) {
    std::string text = std::to_string(v);
    if (v < 10) text.insert(0, "0");
    return text;
}

// Writes cut line k (k >= 2) unless it lies past the last frame; returns false
// when it was dropped, which ends the table since cut lines only grow.
bool PlaceCut(PartTable& parts, uint32_t frameCount, int k, double frame) {
    const double lastFrame = std::min(static_cast<double>(frameCount) - 1.0, static_cast<double>(INT32_MAX));
    if (!(frame >= 0.0 && frame <= lastFrame)) return false;
    parts.CutFrames[PartTable::Slot(k)] = static_cast<int32_t>(frame);
    return true;
}

// Round(t / d) of the exact quotient of the two stored values. The quotient
// rounded to double can land on a half the exact one misses: 240 over the
// stored 1152/44100 is 9187.5 in double but just below it exactly.
double RoundExactQuotient(double t, double d) {
    const double below = std::floor(t / d);
    // fma rounds once, so the sign of t - (below + 1/2) d is exact.
    const double beyondHalf = std::fma(-(below + 0.5), d, t);
    if (beyondHalf > 0.0) return below + 1.0;
    if (beyondHalf < 0.0) return below;
    return std::nearbyint(t / d);  // an exact half (or no number): as Round has it
}

// The shared end of every split: cut line 1 at frame 0, count parts, all used
// and not saved, no line off its frame's start, bounds derived.
void FinishTable(PartTable& parts, uint32_t frameCount, int count) {
    parts.CutFrames[1] = 0;
    parts.PartCount = count;
    for (int i = 1; i <= count; ++i) {
        parts.CutOffsets[PartTable::Slot(i)] = 0;
        parts.PartUsed[PartTable::Slot(i)] = 1;
        parts.PartSaved[PartTable::Slot(i)] = 0;
    }
    DerivePartBounds(parts, frameCount);
}

std::string TooManyPartsMessage(int64_t parts) {
    return "Too much parts (" + std::to_string(parts) + ") !" + "\r" + "Please, increase the time value!";
}

// The mode's split, or SarvelloError with the message that refuses it.
void PrepareSplit(PartTable& parts, const StreamInfo& stream, const PeakTable& peaks, const SplitModeChoice& mode,
                  const UserSettings& settings, PrepareInput& input) {
    if (mode.ModeByParts) {
        SplitIntoEqualParts(parts, stream.FrameCount, input.Parts);
    } else if (mode.ModeByTime) {
        if (input.Seconds.empty()) input.Seconds = "00";
        if (input.Minutes.empty()) input.Minutes = "00";
        const auto minutes = ParseInteger(input.Minutes);
        if (!minutes) throw SarvelloError(NotValidIntegerMessage(input.Minutes));
        const auto seconds = ParseInteger(input.Seconds);
        if (!seconds) throw SarvelloError(NotValidIntegerMessage(input.Seconds));
        const int64_t t = 60 * static_cast<int64_t>(*minutes) + *seconds;
        if (auto message = EqualTimeMessage(stream.DurationSeconds, t)) throw SarvelloError(*message);
        if (t > INT32_MAX) throw SarvelloError("Incorrect time value!");
        SplitIntoEqualTime(parts, stream, static_cast<int32_t>(t));
    } else if (mode.ModeBySilence) {
        SplitBySilence(parts, stream, peaks, settings);
    }
}

}  // namespace

std::optional<TimeEditTexts> SetTimeFromParts(double durationSeconds, int32_t n) {
    if (n == 0) n = 1;
    if (n < 0) return std::nullopt;
    const auto secs = static_cast<float>(std::nearbyint(durationSeconds / n));
    if (!(secs < 3600.0f)) return std::nullopt;
    const auto minutes = static_cast<int>(std::trunc(secs / 60.0f));
    const auto seconds = static_cast<int>(std::nearbyint(secs - 60.0f * static_cast<float>(minutes)));
    return TimeEditTexts{TwoDigits(minutes), TwoDigits(seconds)};
}

void SplitIntoEqualParts(PartTable& parts, uint32_t frameCount, int32_t n) {
    if (n == 0) n = 1;
    if (n < 0 || n > MaxParts) {
        throw SarvelloError("The number of parts must be 1 to " + std::to_string(MaxParts) + ".");
    }
    const double step = std::nearbyint(static_cast<double>(frameCount) / n);
    int count = 1;
    for (int k = 2; k <= n; ++k) {
        if (!PlaceCut(parts, frameCount, k, step * (k - 1))) break;
        count = k;
    }
    FinishTable(parts, frameCount, count);
}

void SplitIntoEqualTime(PartTable& parts, const StreamInfo& stream, int32_t t) {
    if (t == 0) t = 10;
    if (t < 0) throw SarvelloError("Incorrect time value!");
    const double wanted = std::trunc(stream.DurationSeconds / t) + 1.0;
    if (!(wanted <= MaxParts)) {
        throw SarvelloError(TooManyPartsMessage(static_cast<int64_t>(std::nearbyint(stream.DurationSeconds / t))));
    }
    const int n = static_cast<int>(wanted);
    const double step = RoundExactQuotient(t, stream.FrameDuration);
    int count = 1;
    for (int k = 2; k <= n; ++k) {
        if (!PlaceCut(parts, stream.FrameCount, k, step * (k - 1))) break;
        count = k;
    }
    FinishTable(parts, stream.FrameCount, count);
}

void SplitBySilence(PartTable& parts, const StreamInfo& stream, const PeakTable& peaks,
                    const UserSettings& settings) {
    int count = 1;
    bool armed = false;
    int64_t run = 0;
    // The settings put no limits on the threshold, so it is held in 64 bits.
    const auto threshold = static_cast<int64_t>(std::nearbyint(settings.SilenceThreshold * 327.67));
    const auto pause = static_cast<float>(settings.SilencePause / 1000.0);
    // A damaged peak table must not be read past its end.
    const size_t frames =
        std::min({static_cast<size_t>(stream.FrameCount), peaks.PeakMaxLeft.size(), peaks.PeakMaxRight.size()});
    for (size_t i = 0; i < frames; ++i) {
        // The level is the mean of the two maxima; comparing the sum with twice
        // the threshold keeps the halving exact.
        const int32_t sum = int32_t{peaks.PeakMaxLeft[i]} + int32_t{peaks.PeakMaxRight[i]};
        if (static_cast<int64_t>(sum) >= 2 * threshold) {
            armed = true;
            run = 0;
        } else if (armed) {
            ++run;
            // run x FrameDuration >= pause, exact: fma rounds the difference
            // only once, where the product alone could round up onto pause.
            if (std::fma(static_cast<double>(run), stream.FrameDuration, -static_cast<double>(pause)) >= 0.0) {
                ++count;
                parts.CutFrames[PartTable::Slot(count)] = static_cast<int32_t>(i);
                armed = false;
            }
        }
        if (count > 500) break;
    }
    FinishTable(parts, stream.FrameCount, count);
}

std::optional<std::string> EqualTimeMessage(double durationSeconds, int64_t t) {
    if (t == 0) return "Input time value!";
    if (static_cast<double>(t) >= durationSeconds || t < 0) return "Incorrect time value!";
    if (static_cast<double>(t) < durationSeconds / 500.0) {
        return TooManyPartsMessage(static_cast<int64_t>(std::nearbyint(durationSeconds / static_cast<double>(t))));
    }
    return std::nullopt;
}

PrepareResult PrepareCutLines(PartTable& parts, const StreamInfo& stream, const PeakTable& peaks,
                              const SplitModeChoice& mode, const UserSettings& settings, PrepareInput& input) {
    if (stream.DurationSeconds < 2.0) return {PrepareOutcome::Ignored, {}};
    try {
        PrepareSplit(parts, stream, peaks, mode, settings, input);
    } catch (const SarvelloError& e) {
        return {PrepareOutcome::Refused, e.what()};
    }
    parts.SelectedPart = 0;
    return {PrepareOutcome::Prepared, {}};
}

}  // namespace sarvello
