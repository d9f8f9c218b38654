// Sounds: WAV files played on a few voices each through a small mixer on the backend's audio device.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/platform/backend.h"
#include "kit/files/decoded_files.h"
#include "kit/system/handles.h"
#include "kit/kit.h"
#include "kit/sound/sound_internal.h"

namespace kit {
namespace {

constexpr int kMaxVoices = 16;

struct Voice {
    bool playing = false;
    bool loop = false;
    double position = 0.0;  // in source frames
};

struct Sound {
    std::string path;
    std::shared_ptr<const DecodedWav> wav;  // shared by every sound made from the same file
    std::vector<Voice> voices;
    int nextVoice = 0;
    int lastVoice = -1;
    float gain = 1.0f;
    std::size_t Frames() const { return wav->samples.size() / 2; }
};

// Read by the audio thread under the device lock; changed only by the main thread, under the lock.
std::map<int, std::unique_ptr<Sound>> sounds;
bool audioOpen = false;
int deviceRate = 0;
// The player's mute key: read by the mixer without the lock.
std::atomic<bool> muted{false};

// Holds the audio device's lock, so the mixer never sees a half-made change.
class AudioLock {
public:
    AudioLock() : locked_(audioOpen && HasBackend())
    {
        if (locked_) CurrentBackend().LockAudio();
    }
    ~AudioLock()
    {
        if (locked_) CurrentBackend().UnlockAudio();
    }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

private:
    bool locked_;
};

Sound* FindSound(int handle)
{
    if (!IsLive(handle, HandleKind::Sound)) return nullptr;
    auto it = sounds.find(handle);
    return it == sounds.end() ? nullptr : it->second.get();
}

void LogSoundEvent(const char* what, const Sound& sound, const std::string& tail = {})
{
    std::string line = std::string(what) + " " + sound.path;
    if (!tail.empty()) line += " " + tail;
    KitLogEvent(line.c_str());
}

// Adds one voice to the mix, resampling linearly from the sound's rate to the device's.
// Returns false when a once voice has run out.
bool MixVoice(const Sound& sound, Voice& voice, float* out, int frames)
{
    const std::size_t length = sound.Frames();
    const double step = static_cast<double>(sound.wav->rate) / deviceRate;
    const float gain = sound.gain;
    const float* s = sound.wav->samples.data();
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= static_cast<double>(length)) {
            if (!voice.loop) return false;
            voice.position = std::fmod(voice.position, static_cast<double>(length));
        }
        const auto index = static_cast<std::size_t>(voice.position);
        const float t = static_cast<float>(voice.position - static_cast<double>(index));
        std::size_t next = index + 1;
        if (next >= length) next = voice.loop ? 0 : index;
        if (gain > 0.0f) {
            out[2 * i] += gain * (s[2 * index] + t * (s[2 * next] - s[2 * index]));
            out[2 * i + 1] += gain * (s[2 * index + 1] + t * (s[2 * next + 1] - s[2 * index + 1]));
        }
        voice.position += step;
    }
    return true;
}

void DestroySound(int handle)
{
    {
        AudioLock lock;
        sounds.erase(handle);
    }
    if (IsLive(handle, HandleKind::Sound)) ReleaseHandle(handle);
}

}  // namespace

void MixAudio(float* out, int frames, void* /*user*/)
{
    if (deviceRate <= 0 || frames <= 0) return;
    for (auto& [handle, sound] : sounds) {
        for (Voice& voice : sound->voices) {
            if (!voice.playing) continue;
            if (!MixVoice(*sound, voice, out, frames)) {
                voice.playing = false;
                voice.position = 0.0;
            }
        }
    }
    // Muted, the voices still run on, so unmuting picks the music up where it would be.
    const bool silent = muted.load(std::memory_order_relaxed);
    for (int i = 0; i < frames * 2; ++i) out[i] = silent ? 0.0f : std::clamp(out[i], -1.0f, 1.0f);
}

bool AnyVoicePlaying()
{
    AudioLock lock;
    for (const auto& [handle, sound] : sounds) {
        for (const Voice& voice : sound->voices) {
            if (voice.playing) return true;
        }
    }
    return false;
}

void SetMuted(bool on) { muted.store(on, std::memory_order_relaxed); }
bool Muted() { return muted.load(std::memory_order_relaxed); }

void StartAudio()
{
    if (audioOpen || !HasBackend()) return;
    int rate = 0;
    if (CurrentBackend().OpenAudio(&MixAudio, nullptr, &rate) && rate > 0) {
        // The device is not running yet or is waiting on our lock, so setting the rate is safe.
        CurrentBackend().LockAudio();
        deviceRate = rate;
        audioOpen = true;
        CurrentBackend().UnlockAudio();
    }
}

void StopAudio()
{
    if (audioOpen && HasBackend()) CurrentBackend().CloseAudio();
    audioOpen = false;
    deviceRate = 0;
    while (!sounds.empty()) DestroySound(sounds.begin()->first);
}

bool AudioRunning()
{
    return audioOpen;
}

double VolumeToGain(int volume)
{
    volume = std::clamp(volume, 0, 255);
    if (volume == 0) return 0.0;
    const double db = std::max(50.0 * std::log10(volume / 255.0), -100.0);
    return std::pow(10.0, db / 20.0);
}

double SoundGain(int sound)
{
    const Sound* s = FindSound(sound);
    return s ? s->gain : -1.0;
}

int SoundLastVoice(int sound)
{
    const Sound* s = FindSound(sound);
    return s ? s->lastVoice : -1;
}

bool SoundVoicePlaying(int sound, int voice)
{
    const Sound* s = FindSound(sound);
    if (!s || voice < 0 || voice >= static_cast<int>(s->voices.size())) return false;
    AudioLock lock;
    return s->voices[static_cast<std::size_t>(voice)].playing;
}

void FreeSound(int handle)
{
    if (sounds.count(handle) || IsLive(handle, HandleKind::Sound)) DestroySound(handle);
}

}  // namespace kit

int KitSoundFromFile(const char* path, int buffers)
{
    using namespace kit;
    if (!path) return -1;
    auto sound = std::make_unique<Sound>();
    // A file still on its way (a page's late files) is read when the sound first plays.
    if (!FileComing(path)) {
        sound->wav = LoadWavFile(path);
        if (!sound->wav) return -1;
    }
    sound->path = path;
    sound->voices.resize(static_cast<std::size_t>(std::clamp(buffers, 1, kMaxVoices)));
    const int handle = NewHandle(HandleKind::Sound);
    if (handle < 0) return -1;
    AudioLock lock;
    sounds.emplace(handle, std::move(sound));
    return handle;
}

int KitSoundPlay(int sound, int mode, int fromStart)
{
    using namespace kit;
    Sound* s = FindSound(sound);
    if (!s || (mode != KIT_PLAY_ONCE && mode != KIT_PLAY_LOOP)) return -1;
    if (!s->wav) {
        std::shared_ptr<const DecodedWav> wav = LoadWavFile(s->path.c_str());
        if (!wav) return -1;
        AudioLock lock;
        s->wav = std::move(wav);
    }
    {
        AudioLock lock;
        const int index = s->nextVoice;
        Voice& voice = s->voices[static_cast<std::size_t>(index)];
        voice.playing = true;
        voice.loop = mode == KIT_PLAY_LOOP;
        // Without "from the start" a stopped voice resumes where it stopped.
        if (fromStart || voice.position >= static_cast<double>(s->Frames())) voice.position = 0.0;
        s->lastVoice = index;
        s->nextVoice = (index + 1) % static_cast<int>(s->voices.size());
    }
    LogSoundEvent("sound-play", *s, mode == KIT_PLAY_LOOP ? "loop" : "once");
    return 0;
}

int KitSoundStop(int sound)
{
    using namespace kit;
    Sound* s = FindSound(sound);
    if (!s) return -1;
    {
        AudioLock lock;
        for (Voice& voice : s->voices) voice.playing = false;
    }
    LogSoundEvent("sound-stop", *s);
    return 0;
}

int KitSoundVolume(int volume, int sound)
{
    using namespace kit;
    Sound* s = FindSound(sound);
    if (!s) return -1;
    volume = std::clamp(volume, 0, 255);
    {
        AudioLock lock;
        s->gain = static_cast<float>(VolumeToGain(volume));
    }
    LogSoundEvent("sound-volume", *s, std::to_string(volume));
    return 0;
}

int KitSoundFreeAll()
{
    while (!kit::sounds.empty()) kit::DestroySound(kit::sounds.begin()->first);
    return 0;
}
