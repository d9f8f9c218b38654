// The SDL2 audio device: 48 kHz stereo floats, filled by the kit's mixer on SDL's audio thread.
#include "kit/platform/sdl/sdl_audio.h"

#include <cstring>

#include "kit/platform/sdl/desktop.h"

namespace kit {

// Opens the device and lets SDL's audio thread pull sound through Callback, which hands each
// buffer to the mixer given here. The mixer and its argument are stored before the device exists,
// as the callback reads them from another thread.
bool SdlAudio::Open(AudioMixFn mix, void* user, int* sampleRate)
{
    SilenceAudioDriver();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioUp_ = true;
    mix_ = mix;
    mixUser_ = user;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate may differ from what was asked; SDL converts format and channels itself.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    // The subsystem stays up here, and audioUp_ lets Close end it.
    if (device_ == 0) return false;
    *sampleRate = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Lock()
{
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SdlAudio::Unlock()
{
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Close()
{
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioUp_ = false;
}

void SdlAudio::Callback(void* user, Uint8* stream, int length)
{
    auto* self = static_cast<SdlAudio*>(user);
    std::memset(stream, 0, static_cast<std::size_t>(length));
    if (self->mix_) {
        // Length is in bytes, the mixer counts stereo frames: 8192 / 8 = 1024.
        self->mix_(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)), self->mixUser_);
    }
}

}  // namespace kit
