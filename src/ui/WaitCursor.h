#pragma once
// The hourglass over the whole application while a long step runs; restored
// on every way out of the scope.

namespace sarvello {

class WaitCursor {
public:
    WaitCursor() = default;
    ~WaitCursor() { Off(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void On();
    void Off();

private:
    bool on_ = false;
};

}  // namespace sarvello
