#pragma once
// The program's three fixed time formats: ruler labels, the big time display
// and the times of the part list, status line, stream information and dialogs.

#include <cstdint>
#include <string>

namespace sarvello {

// [h":"]mm":"ss of whole seconds; the hours only from one hour on.
std::string TimeToRulerText(int32_t seconds);

struct TimeLabels {
    std::string Hms;  // h":"mm":"ss, hours always present
    std::string Ms;   // ":"mmm
};

// The texts of the big time display (LabTimeHms and LabTimeMs).
TimeLabels ShowTimeLabels(double seconds);

// With milliseconds: [h":"]mm":"ss":"mmm. Without: the time rounded to the
// nearest second first, then [h":"]mm":"ss.
std::string TimeToText(bool withMilliseconds, double seconds);

}  // namespace sarvello
