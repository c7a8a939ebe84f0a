#pragma once
// The one exception type core throws at a boundary. Its message is the text
// the user sees (a message box in the desktop program, stderr in the command line).

#include <functional>
#include <stdexcept>

namespace sarvello {

class SarvelloError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Long steps report their progress in percent (0 to 100) through this callback;
// the desktop program uses it to keep its window alive.
using ProgressFn = std::function<void(double percent)>;

}  // namespace sarvello
