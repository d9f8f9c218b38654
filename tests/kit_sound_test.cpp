// Kit sound: WAV loading, the voices in turn, volume, stop, free-all, the mixer and running without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "kit/platform/backend.h"
#include "kit/platform/headless/backend_headless.h"
#include "kit/system/handles.h"
#include "kit/kit.h"
#include "kit/sound/sound_internal.h"
#include "tests/support/files.h"
#include "tests/support/wav_bytes.h"

namespace {

namespace fs = std::filesystem;

// A backend whose audio device is a function the test calls: the mixer runs on demand.
class AudioProbeBackend : public kit::Backend {
public:
    // The events vector is kept by pointer, so it has to outlive the backend; the fixture passes
    // its own member.
    AudioProbeBackend(bool hasDevice, int rate, std::vector<std::string>* events)
        : hasDevice_(hasDevice), rate_(rate), events_(events)
    {
    }
    bool Start(const char*, std::string*) override { return true; }
    void SetCaption(const char*) override {}
    void Pump() override {}
    bool Present(const std::uint32_t*, std::span<const kit::FrameRect>) override { return true; }
    int AnswerFor(int) override { return KIT_ANSWER_OK; }
    bool OpenAudio(kit::AudioMixFn mix, void* user, int* rate) override
    {
        // Refusing leaves mix_ null, so a later Pull hands back the zeros it started with.
        if (!hasDevice_) return false;
        mix_ = mix;
        user_ = user;
        *rate = rate_;
        return true;
    }
    // Pull tests mix_ alone, so clearing it is enough to keep the old user pointer from being used
    // again.
    void CloseAudio() override { mix_ = nullptr; }
    std::uint32_t Milliseconds() override { return 0; }
    void Shutdown() override {}
    const char* StartFailureText(bool) const override { return "テスト用の初期化に失敗しました。"; }
    bool BundledFontOnly() const override { return true; }
    // The text goes in as it comes, without the leading "0 " that the headless backend's events
    // carry further down.
    void LogEvent(const char* text) override { events_->push_back(text); }

    // `frames` stereo frames from the mixer, as the device would take them.
    std::vector<float> Pull(int frames)
    {
        // Two interleaved floats per frame: index 2 * n is the left side of frame n and 2 * n + 1
        // the right. The zero fill makes a closed or refused device read as silence.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
        if (mix_) mix_(out.data(), frames, user_);
        return out;
    }

private:
    bool hasDevice_;
    int rate_;
    std::vector<std::string>* events_;
    kit::AudioMixFn mix_ = nullptr;
    void* user_ = nullptr;
};

// Sample i of a ramp sound, as the mixer sees it.
float R(double i)
{
    // Ramp writes (i + 1) * 32 and full scale is 32768, which leaves (i + 1) / 1024. Counting from
    // 1 makes even the first sample differ from silence. The index is a double so that a place
    // between two samples can be asked for: R(10.5) is 11.5 / 1024.
    return static_cast<float>((i + 1) / 1024.0);
}

// Fixture with a scratch directory for generated WAV files and a probe backend to pull the mix
// from. A test calls Start first, or installs a backend of its own; TearDown undoes either.
class KitSound : public ::testing::Test {
protected:
    static constexpr int kRate = 8000;

    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's files.
        dir = fs::temp_directory_path() / ("quorenta_sound_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The kit shuts down while its backend is still installed. Some tests have shut it down
        // already, so this call must also work a second time.
        KitShutdown();
        kit::SetBackend(nullptr);
        fs::remove_all(dir);
    }

    void Start(bool hasDevice)
    {
        auto backend = std::make_unique<AudioProbeBackend>(hasDevice, kRate, &events);
        // The raw pointer is taken before the move empties the unique_ptr. The kit owns the
        // backend from then on, so probe is good until the next SetBackend.
        probe = backend.get();
        kit::SetBackend(std::move(backend));
        ASSERT_EQ(KitStartup(), 0);
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir / name).string();
        // EXPECT rather than ASSERT, since an ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(WriteFileBytes(path, bytes)) << path;
        return path;
    }

    // A mono sound whose sample i is R(i).
    std::string Ramp(const std::string& name, int frames, int rate = kRate)
    {
        std::vector<std::int16_t> samples;
        // Frame 1023 would give 1024 * 32 = 32768, one past the 16-bit range, so a ramp may have
        // at most 1023 frames.
        for (int i = 0; i < frames; ++i) samples.push_back(static_cast<std::int16_t>((i + 1) * 32));
        return Write(name, WavBytes(rate, 1, samples));
    }

    std::string Constant(const std::string& name, int frames, std::int16_t value)
    {
        // The mixer sees value / 32768: 16384 becomes 0.5 and -30000 about -0.916.
        return Write(name, WavBytes(kRate, 1, std::vector<std::int16_t>(frames, value)));
    }

    fs::path dir;
    std::vector<std::string> events;
    AudioProbeBackend* probe = nullptr;
};

// Gain in decibels is 50 * log10(volume / 255), held at -100 from below: volume 2 would come to
// about -105.3 and volume 1 to about -120.3. Volumes above 255 count as 255, while zero and
// negative ones give a gain of exactly 0.
TEST(KitSoundGain, VolumeFollowsFiftyTimesLog10DecibelsDownToMinus100)
{
    struct Case {
        int volume;
        double db;  // expected gain in dB
    };
    const Case cases[] = {
        {255, 0.0}, {192, 50 * std::log10(192 / 255.0)}, {96, 50 * std::log10(96 / 255.0)},
        {5, 50 * std::log10(5 / 255.0)}, {2, -100.0}, {1, -100.0}, {300, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_NEAR(20 * std::log10(kit::VolumeToGain(c.volume)), c.db, 1e-9);
    }
    // Plain numbers, so that a slip shared by the formula in the table and the code under test
    // would still show.
    EXPECT_NEAR(20 * std::log10(kit::VolumeToGain(192)), -6.162, 0.001);
    EXPECT_NEAR(20 * std::log10(kit::VolumeToGain(96)), -21.213, 0.001);
    EXPECT_NEAR(20 * std::log10(kit::VolumeToGain(5)), -85.379, 0.001);
    // Compared as a gain, because the logarithm of 0 has no finite decibel value.
    EXPECT_EQ(kit::VolumeToGain(0), 0.0);
    EXPECT_EQ(kit::VolumeToGain(-7), 0.0);
}

TEST_F(KitSound, VolumeAppliesAtOnceToAPlayingVoice)
{
    Start(true);
    const std::string path = Constant("half.wav", 400, 16384);
    const int sound = KitSoundFromFile(path.c_str(), 3);
    ASSERT_GT(sound, 0);
    EXPECT_DOUBLE_EQ(kit::SoundGain(sound), 1.0);
    // Looping keeps the voice going through every Pull below, so a change in the output comes from
    // the volume alone.
    ASSERT_EQ(KitSoundPlay(sound, KIT_PLAY_LOOP, 1), 0);
    EXPECT_FLOAT_EQ(probe->Pull(4)[0], 0.5f);
    // No new play follows: the next Pull must carry the new gain on the voice already running.
    // Volume 96 is a gain of about 0.087, so the 0.5 sample comes out near 0.043.
    ASSERT_EQ(KitSoundVolume(96, sound), 0);
    EXPECT_NEAR(kit::SoundGain(sound), kit::VolumeToGain(96), 1e-6);
    auto out = probe->Pull(4);
    EXPECT_NEAR(out[0], 0.5 * kit::VolumeToGain(96), 1e-6);
    EXPECT_NEAR(out[1], 0.5 * kit::VolumeToGain(96), 1e-6);  // mono on both sides
    KitSoundVolume(0, sound);
    EXPECT_EQ(probe->Pull(4)[0], 0.0f);
    EXPECT_TRUE(kit::SoundVoicePlaying(sound, 0));  // silent, yet still playing
    EXPECT_EQ(events.back(), "sound-volume " + path + " 0");
}

TEST_F(KitSound, PlaysGoToTheVoicesInTurnAndRestartABusyOne)
{
    Start(true);
    const std::string path = Ramp("ramp.wav", 1000);
    // The last argument is the number of voices, here 0 to 2, so the fourth play below comes round
    // to voice 0.
    const int sound = KitSoundFromFile(path.c_str(), 3);
    ASSERT_GT(sound, 0);
    // -1 stands for a sound that has not been played yet.
    EXPECT_EQ(kit::SoundLastVoice(sound), -1);

    KitSoundPlay(sound, KIT_PLAY_ONCE, 1);
    EXPECT_EQ(kit::SoundLastVoice(sound), 0);
    // Voices advance by the frames pulled, so the test sets their positions exactly.
    probe->Pull(100);  // voice 0 is 100 frames in
    KitSoundPlay(sound, KIT_PLAY_ONCE, 1);
    EXPECT_EQ(kit::SoundLastVoice(sound), 1);
    KitSoundPlay(sound, KIT_PLAY_ONCE, 1);
    EXPECT_EQ(kit::SoundLastVoice(sound), 2);
    for (int v = 0; v < 3; ++v) EXPECT_TRUE(kit::SoundVoicePlaying(sound, v));
    // Three voices overlap: the first is ahead of the other two.
    EXPECT_FLOAT_EQ(probe->Pull(1)[0], R(100) + 2 * R(0));

    // The fourth play takes voice 0 again and starts it over.
    KitSoundPlay(sound, KIT_PLAY_ONCE, 1);
    EXPECT_EQ(kit::SoundLastVoice(sound), 0);
    // The previous one-frame Pull moved voices 1 and 2 on to sample 1, while voice 0 is back at
    // sample 0: (1 + 2 + 2) / 1024. Had voice 0 run on, it would add R(101) instead.
    EXPECT_FLOAT_EQ(probe->Pull(1)[0], R(0) + 2 * R(1));

    // One event for each of the four plays; loading the file logs none.
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(events.back(), "sound-play " + path + " once");
}

TEST_F(KitSound, OnceEndsAndLoopWraps)
{
    Start(true);
    const int once = KitSoundFromFile(Ramp("a.wav", 50).c_str(), 3);
    const int loop = KitSoundFromFile(Ramp("b.wav", 50).c_str(), 3);
    KitSoundPlay(once, KIT_PLAY_ONCE, 1);
    // Ten frames more than the sound has: frame 49 is its last sample, frame 50 is silence, and
    // the voice ends without a stop.
    auto out = probe->Pull(60);
    EXPECT_FLOAT_EQ(out[2 * 49], R(49));
    EXPECT_EQ(out[2 * 50], 0.0f);
    EXPECT_FALSE(kit::SoundVoicePlaying(once, 0));

    KitSoundPlay(loop, KIT_PLAY_LOOP, 1);
    // The first sound is over, so the loop is alone in the mix. Frame 55 is sample 5 of the second
    // pass and frame 110 sample 10 of the third.
    out = probe->Pull(120);
    EXPECT_FLOAT_EQ(out[2 * 55], R(5));
    EXPECT_FLOAT_EQ(out[2 * 110], R(10));
    EXPECT_TRUE(kit::SoundVoicePlaying(loop, 0));
    EXPECT_EQ(events.back(), "sound-play " + (dir / "b.wav").string() + " loop");
}

TEST_F(KitSound, SoundsAtOtherRatesAreResampledAndTheMixIsClamped)
{
    Start(true);
    // Half the device's rate: 50 frames last 100 device frames.
    const int slow = KitSoundFromFile(Ramp("slow.wav", 50, kRate / 2).c_str(), 3);
    // At 4000 Hz on an 8000 Hz device each output frame moves half a sample: frame 20 falls on
    // sample 10 and frame 21 on 10.5, the mean of its neighbours.
    KitSoundPlay(slow, KIT_PLAY_ONCE, 1);
    auto out = probe->Pull(120);
    EXPECT_FLOAT_EQ(out[2 * 20], R(10));
    EXPECT_FLOAT_EQ(out[2 * 21], R(10.5));  // halfway between two samples
    // Frame 99 falls on 49.5, past the last sample with no next one to blend towards, so the last
    // sample is held.
    EXPECT_FLOAT_EQ(out[2 * 99], R(49));
    EXPECT_EQ(out[2 * 100], 0.0f);

    // Three loud voices together would pass full scale.
    const int loud = KitSoundFromFile(Constant("loud.wav", 400, 30000).c_str(), 3);
    const int quiet = KitSoundFromFile(Constant("neg.wav", 400, -30000).c_str(), 3);
    // Each voice is about 0.916, so three add up to about 2.75 and are cut to 1.
    for (int i = 0; i < 3; ++i) KitSoundPlay(loud, KIT_PLAY_ONCE, 1);
    EXPECT_EQ(probe->Pull(1)[0], 1.0f);
    // Left running, these voices would cancel the negative ones instead of letting them reach the
    // lower limit.
    KitSoundStop(loud);
    for (int i = 0; i < 3; ++i) KitSoundPlay(quiet, KIT_PLAY_ONCE, 1);
    EXPECT_EQ(probe->Pull(1)[1], -1.0f);
}

TEST_F(KitSound, StereoKeepsItsSides)
{
    Start(true);
    // The samples are interleaved left, right, so this is two frames of 0.25 and -0.25.
    const int sound = KitSoundFromFile(Write("stereo.wav", WavBytes(kRate, 2, {8192, -8192, 8192, -8192})).c_str(), 3);
    ASSERT_GT(sound, 0);
    KitSoundPlay(sound, KIT_PLAY_ONCE, 1);
    const auto out = probe->Pull(1);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
}

TEST_F(KitSound, StopSilencesEveryVoice)
{
    Start(true);
    const std::string path = Constant("c.wav", 400, 8000);
    const int sound = KitSoundFromFile(path.c_str(), 3);
    // All three voices loop, so none can fall silent by running out; the silence below has to come
    // from the stop.
    for (int i = 0; i < 3; ++i) KitSoundPlay(sound, KIT_PLAY_LOOP, 1);
    ASSERT_EQ(KitSoundStop(sound), 0);
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(kit::SoundVoicePlaying(sound, v));
    for (float s : probe->Pull(16)) EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(events.back(), "sound-stop " + path);
    // A stopped sound plays again from the start.
    KitSoundPlay(sound, KIT_PLAY_ONCE, 1);
    // Asks which voice was taken instead of assuming that a stop resets the turn.
    EXPECT_TRUE(kit::SoundVoicePlaying(sound, kit::SoundLastVoice(sound)));
}

TEST_F(KitSound, FreeAllAndShutdownLeaveNoLiveSound)
{
    Start(true);
    const int a = KitSoundFromFile(Constant("a.wav", 100, 100).c_str(), 3);
    const int b = KitSoundFromFile(Constant("b.wav", 100, 100).c_str(), 3);
    const int c = KitSoundFromFile(Constant("c.wav", 100, 100).c_str(), 3);
    KitSoundPlay(a, KIT_PLAY_LOOP, 1);
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Sound), 3);
    EXPECT_EQ(KitHandleFree(c), 0);
    // A freed handle is refused, not quietly ignored.
    EXPECT_EQ(KitSoundPlay(c, KIT_PLAY_ONCE, 1), -1);
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Sound), 2);
    EXPECT_EQ(KitSoundFreeAll(), 0);
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Sound), 0);
    for (int h : {a, b}) {
        EXPECT_EQ(KitSoundPlay(h, KIT_PLAY_ONCE, 1), -1);
        EXPECT_EQ(KitSoundStop(h), -1);
        EXPECT_EQ(KitSoundVolume(100, h), -1);
    }
    // The first sound was still looping when it was freed, so its voice must have left the mix as
    // well.
    for (float s : probe->Pull(8)) EXPECT_EQ(s, 0.0f);

    // Left alive on purpose, so that the shutdown has a sound to free.
    KitSoundFromFile(Constant("d.wav", 100, 100).c_str(), 3);
    KitShutdown();
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Sound), 0);
    EXPECT_FALSE(kit::AudioRunning());
}

TEST_F(KitSound, WithoutADeviceEverythingWorksSilently)
{
    std::vector<std::string> headlessEvents;
    kit::HeadlessOptions options;
    options.events = &headlessEvents;
    // Installed directly instead of through Start, so the fixture's probe and events stay unused
    // here.
    kit::SetBackend(kit::MakeHeadlessBackend(options));
    ASSERT_EQ(KitStartup(), 0);
    EXPECT_FALSE(kit::AudioRunning());
    const std::string path = Ramp("quiet.wav", 100);
    const int sound = KitSoundFromFile(path.c_str(), 3);
    ASSERT_GT(sound, 0);
    EXPECT_EQ(KitSoundVolume(255, sound), 0);
    EXPECT_EQ(KitSoundPlay(sound, KIT_PLAY_LOOP, 1), 0);
    EXPECT_EQ(KitSoundPlay(sound, KIT_PLAY_ONCE, 1), 0);
    // The turn moves on even with no mixer running: the second play takes voice 1.
    EXPECT_EQ(kit::SoundLastVoice(sound), 1);
    EXPECT_EQ(KitSoundVolume(192, sound), 0);
    EXPECT_EQ(KitSoundStop(sound), 0);
    EXPECT_EQ(KitHandleFree(sound), 0);
    EXPECT_EQ(KitSoundFreeAll(), 0);
    // Freeing the handle and freeing all sounds add no event, so the stop is the last entry.
    const std::vector<std::string> expected = {
        "0 sound-volume " + path + " 255", "0 sound-play " + path + " loop",
        "0 sound-play " + path + " once",  "0 sound-volume " + path + " 192",
        "0 sound-stop " + path,
    };
    EXPECT_EQ(headlessEvents, expected);
}

// The window backend's device mixes on its own thread (SDL's dummy driver under ctest).
TEST_F(KitSound, ARealDeviceMixesOnItsOwnThread)
{
    kit::SetBackend(kit::MakeWindowBackend());
    // Audio is started by hand, without KitStartup, once the backend that opens the device is in
    // place.
    kit::StartAudio();
    if (!kit::AudioRunning()) {
        kit::CurrentBackend().Shutdown();
        GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    }
    const int sound = KitSoundFromFile(Ramp("live.wav", 200).c_str(), 3);
    ASSERT_GT(sound, 0);
    KitSoundPlay(sound, KIT_PLAY_LOOP, 1);
    // Plays, restarts and volume changes run against the mixing thread for some 40 ms. The output
    // depends on timing, so no samples are compared; the loop is there to bring out crashes and
    // deadlocks.
    for (int i = 0; i < 20; ++i) {
        KitSoundPlay(sound, KIT_PLAY_ONCE, 1);
        KitSoundVolume(i * 12, sound);
        SDL_Delay(2);
    }
    KitSoundStop(sound);
    KitSoundFromFile(Ramp("second.wav", 50).c_str(), 3);
    // Two sounds are still loaded, and stopping the audio has to free their handles too. The
    // backend, which holds the device, is shut down after that.
    kit::StopAudio();
    EXPECT_FALSE(kit::AudioRunning());
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Sound), 0);
    kit::CurrentBackend().Shutdown();
}

TEST_F(KitSound, BadFilesAndArgumentsFail)
{
    Start(true);
    std::string header = WavBytes(kRate, 1, {});
    const std::string paths[] = {
        (dir / "missing.wav").string(),
        Write("empty.wav", ""),
        Write("garbage.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk"),
        Write("silent.wav", header),                                       // no samples
        Write("cut.wav", WavBytes(kRate, 1, {1, 2, 3, 4}).substr(0, 30)),  // header cut off
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(KitSoundFromFile(path.c_str(), 3), -1);
    }
    EXPECT_EQ(KitSoundFromFile(nullptr, 3), -1);
    // A failed load must not leave a handle behind.
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Sound), 0);

    const int sound = KitSoundFromFile(Ramp("ok.wav", 10).c_str(), 3);
    EXPECT_EQ(KitSoundPlay(sound, 0, 1), -1);  // neither once nor loop
    EXPECT_EQ(KitSoundPlay(-1, KIT_PLAY_ONCE, 1), -1);
    EXPECT_EQ(KitSoundStop(-1), -1);
    EXPECT_EQ(KitSoundVolume(255, -1), -1);
    // Handles of another kind are no sounds.
    const int font = kit::NewHandle(kit::HandleKind::Font);
    EXPECT_EQ(KitSoundPlay(font, KIT_PLAY_ONCE, 1), -1);
    kit::ReleaseHandle(font);
}

}  // namespace
