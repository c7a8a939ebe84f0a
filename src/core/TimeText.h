#pragma once
// Seconds as text in the program's three fixed styles.

#include <cstdint>
#include <string>

namespace sarvello {

// Ruler labels: [h:]mm:ss from whole seconds.
std::string TimeToRulerText(int32_t seconds);

// [h:]mm:ss:mmm with milliseconds; [h:]mm:ss rounded to the second without.
std::string TimeToText(bool withMs, double seconds);

// The big time display: h:mm:ss and :mmm.
struct TimeLabels {
    std::string Hms, Ms;
};
TimeLabels ShowTimeLabels(double seconds);

}  // namespace sarvello
