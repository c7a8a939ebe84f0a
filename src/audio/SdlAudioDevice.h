#pragma once
// SDL's audio subsystem and one device opened on it, as one owner: the device
// is closed (which waits for its callback to return) before the subsystem is
// shut down, whichever way the owner goes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sarvello {

class SdlAudioDevice {
public:
    // Called on SDL's audio thread with a buffer of `bytes` bytes to fill.
    using Callback = void (*)(void* user, uint8_t* buffer, int bytes);

    SdlAudioDevice() = default;
    ~SdlAudioDevice() { Close(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Sets up the subsystem and opens the default device for 32-bit float
    // stereo at `rate` Hz, paused. SDL converts to whatever the hardware
    // wants, so the callback always gets this format. False, with Error()
    // saying why and nothing left set up, when there is no device.
    bool Open(int rate, uint16_t bufferFrames, Callback callback, void* user);
    // Closes the device, then shuts the subsystem down; nothing when not open.
    void Close();
    bool IsOpen() const { return device_ != 0; }

    // Starts or pauses the callback; once Pause(true) returns it is not running.
    void Pause(bool paused);
    // Keeps the callback from running between the two calls; nothing when not open.
    void Lock();
    void Unlock();

    // Frames per device buffer as opened.
    size_t BufferFrames() const { return bufferFrames_; }
    // True for drivers without a real device, which play each buffer as the
    // callback returns it.
    bool VirtualDriver() const { return virtualDriver_; }
    const std::string& Error() const { return error_; }

private:
    uint32_t device_ = 0;
    size_t bufferFrames_ = 0;
    bool virtualDriver_ = false;
    std::string error_;
};

}  // namespace sarvello
