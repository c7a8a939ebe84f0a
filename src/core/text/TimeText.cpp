#include "core/text/TimeText.h"

#include <cmath>

namespace sarvello {
namespace {

// Hours, minutes, seconds and milliseconds are 16-bit counters.
struct Clock {
    uint16_t h = 0, m = 0, s = 0, ms = 0;
};

// Times are never negative; a NaN or a negative value shows as zero and a
// value past the hour counter's range stops at its top.
double Clamp(double t) {
    constexpr double Max = 65535.0 * 3600.0 + 3599.0;
    if (!(t > 0.0)) return 0.0;
    return t > Max ? Max : t;
}

std::string Two(unsigned v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string Three(unsigned v) {
    std::string pad;
    if (v < 100) pad += "0";
    if (v < 10) pad += "0";
    return pad + std::to_string(v);
}

// Splits into hours, minutes and the remaining seconds r (0 <= r < 60).
void Split(double t, Clock& c, double& r) {
    const double h = std::trunc(t / 3600.0);
    const double m = std::trunc((t - 3600.0 * h) / 60.0);
    r = t - 3600.0 * h - 60.0 * m;
    c.h = static_cast<uint16_t>(h);
    c.m = static_cast<uint16_t>(m);
}

// Whole seconds truncated, milliseconds rounded from the fraction left. A
// fraction that rounds to 1000 is carried into the seconds (and on upward),
// so the three-digit field never shows 1000.
Clock SplitWithMilliseconds(double seconds) {
    Clock c;
    double r = 0.0;
    Split(Clamp(seconds), c, r);
    const double whole = std::trunc(r);
    c.s = static_cast<uint16_t>(whole);
    c.ms = static_cast<uint16_t>(std::nearbyint((r - whole) * 1000.0));
    if (c.ms >= 1000) {
        c.ms = 0;
        if (++c.s == 60) {
            c.s = 0;
            if (++c.m == 60) {
                c.m = 0;
                if (c.h < 65535) ++c.h;
            }
        }
    }
    return c;
}

std::string OptionalHours(const Clock& c) {
    return c.h >= 1 ? std::to_string(c.h) + ":" : std::string();
}

}  // namespace

std::string TimeToRulerText(int32_t seconds) {
    Clock c;
    double r = 0.0;
    Split(Clamp(static_cast<double>(seconds)), c, r);
    return OptionalHours(c) + Two(c.m) + ":" + Two(static_cast<unsigned>(r));
}

TimeLabels ShowTimeLabels(double seconds) {
    const Clock c = SplitWithMilliseconds(seconds);
    return {std::to_string(c.h) + ":" + Two(c.m) + ":" + Two(c.s), ":" + Three(c.ms)};
}

std::string TimeToText(bool withMilliseconds, double seconds) {
    if (withMilliseconds) {
        const Clock c = SplitWithMilliseconds(seconds);
        return OptionalHours(c) + Two(c.m) + ":" + Two(c.s) + ":" + Three(c.ms);
    }
    Clock c;
    double r = 0.0;
    Split(std::nearbyint(Clamp(seconds)), c, r);
    return OptionalHours(c) + Two(c.m) + ":" + Two(static_cast<unsigned>(r));
}

}  // namespace sarvello
