// Kit internals of sound: the audio device's start and stop, and what tests look at.
#pragma once

namespace kit {

// Opens the backend's audio device with our mixer; without a device sounds stay silent.
void StartAudio();
// Closes the device and frees every sound.
void StopAudio();

// Whether a device is open and mixing.
bool AudioRunning();
// Linear gain of a volume 0 ... 255: 50 * log10(volume / 255) dB, not below -100 dB, 0 silent.
double VolumeToGain(int volume);
// The sound's current linear gain, or -1 for a dead handle.
double SoundGain(int sound);
// The voice the sound's last play went to, -1 before its first play or for a dead handle.
int SoundLastVoice(int sound);
// Whether one voice of the sound is playing.
bool SoundVoicePlaying(int sound, int voice);
// Whether any voice of any sound is playing (the mixer has something to do).
bool AnyVoicePlaying();
// The mute key's switch: everything keeps playing, silently.
void SetMuted(bool on);
bool Muted();
// The mixer the device calls: adds every playing voice to `out` (stereo, `frames` frames).
void MixAudio(float* out, int frames, void* user);

}  // namespace kit
