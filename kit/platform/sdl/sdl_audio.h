// The SDL2 audio device: 48 kHz stereo floats, filled by the kit's mixer on SDL's audio thread.
#pragma once

#include <SDL.h>

#include "kit/platform/backend.h"

namespace kit {

class SdlAudio {
public:
    // False when there is no device: the game then runs silently.
    bool Open(AudioMixFn mix, void* user, int* sampleRate);
    void Lock();
    void Unlock();
    void Close();

private:
    static void Callback(void* user, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    AudioMixFn mix_ = nullptr;
    void* mixUser_ = nullptr;
    bool audioUp_ = false;
};

}  // namespace kit
