/*
 * Formats seconds as text. SplitReal clamps a real time to 0 through 65535 hours and splits it
 * into hours, minutes, seconds and milliseconds. The public functions pad those fields with Two
 * and Three into the ruler, status and big-display styles.
 */
#include "core/TimeText.h"

#include <cmath>

namespace sarvello {

namespace {

struct Split {
    uint16_t H = 0, M = 0, S = 0, Ms = 0;
};

std::string Two(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string Three(unsigned v) {
    std::string out;
    if (v < 100) out += "0";
    if (v < 10) out += "0";
    return out + std::to_string(v);
}

// Non-finite and negative times become 0, and the upper clamp keeps H within uint16_t. roundFirst
// rounds to whole seconds before splitting, so 59.6 gives 00:01:00 rather than 00:00:59.
Split SplitReal(double t, bool roundFirst) {
    if (!std::isfinite(t) || t < 0) t = 0;
    if (t > 65535.0 * 3600) t = 65535.0 * 3600;
    if (roundFirst) t = std::nearbyint(t);
    Split s;
    const double h = std::trunc(t / 3600);
    const double m = std::trunc((t - 3600 * h) / 60);
    const double r = t - 3600 * h - 60 * m;
    const double sec = std::trunc(r);
    s.H = static_cast<uint16_t>(h);
    s.M = static_cast<uint16_t>(m);
    s.S = static_cast<uint16_t>(sec);
    s.Ms = static_cast<uint16_t>(std::nearbyint((r - sec) * 1000));
    return s;
}

}  // namespace

std::string TimeToRulerText(int32_t seconds) {
    if (seconds < 0) seconds = 0;
    const int32_t h = seconds / 3600;
    const int32_t m = (seconds - 3600 * h) / 60;
    const int32_t s = seconds - 3600 * h - 60 * m;
    std::string out;
    if (h >= 1) out = std::to_string(h) + ":";
    return out + Two(static_cast<unsigned>(m)) + ":" + Two(static_cast<unsigned>(s));
}

std::string TimeToText(bool withMs, double seconds) {
    const Split s = SplitReal(seconds, !withMs);
    std::string out;
    // Hours appear only from 1 on and are not padded: 3725 s without milliseconds gives "1:02:05",
    // while 125 s gives "02:05".
    if (s.H >= 1) out = std::to_string(s.H) + ":";
    out += Two(s.M) + ":" + Two(s.S);
    if (withMs) out += ":" + Three(s.Ms);
    return out;
}

TimeLabels ShowTimeLabels(double seconds) {
    const Split s = SplitReal(seconds, false);
    // Hours are always shown here, even when 0: 65.25 s gives "0:01:05" and ":250".
    return {std::to_string(s.H) + ":" + Two(s.M) + ":" + Two(s.S), ":" + Three(s.Ms)};
}

}  // namespace sarvello
