/*
 * Wraps SDL's audio subsystem and one output device. Open initialises the subsystem and then opens
 * the default device. Close tears them down in the reverse order. Pause, Lock and Unlock pass
 * through to SDL only while a device is open.
 */
#include "audio/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>

namespace sarvello {

bool SdlAudioDevice::Open(int rate, uint16_t bufferFrames, Callback callback, void* user) {
    // Already open: the new rate, buffer size and callback are ignored.
    if (device_ != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = bufferFrames;
    want.callback = callback;
    want.userdata = user;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the hardware's format.
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        error_ = SDL_GetError();
        // Undoing the init here keeps a failed Open from leaving the subsystem running.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL reports the buffer size it actually chose; a reported 0 falls back to the requested
    // size.
    bufferFrames_ = have.samples != 0 ? have.samples : bufferFrames;
    const char* driver = SDL_GetCurrentAudioDriver();
    virtualDriver_ =
        driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
    device_ = dev;
    return true;
}

void SdlAudioDevice::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to return
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Pause(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::Lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SdlAudioDevice::Unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

}  // namespace sarvello
