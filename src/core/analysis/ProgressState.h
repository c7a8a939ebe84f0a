#pragma once
// The progress of a long step (the load, the peak pass) as the status line shows it.

#include <string>

namespace sarvello {

struct ProgressState {
    double ProgressPercent = 0.0;   // above 0: the status line shows a progress bar
    double LastShownPercent = 0.0;  // of the last percentage text
    // Decimal separator of the percentage texts: the desktop program sets the
    // user's; the command line keeps ".".
    std::string DecimalSeparator = ".";
};

}  // namespace sarvello
