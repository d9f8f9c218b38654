// Decoded PNG and WAV files: decoded once, decoded again when the file changes, ahead of need at start-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/files/decoded_files.h"
#include "kit/draw/png_io.h"
#include "kit/sound/wav.h"
#include "tests/support/files.h"
#include "tests/support/wav_bytes.h"

namespace fs = std::filesystem;

namespace {

// One path goes through absent, written, rewritten and removed, and the result of each load must
// follow the file's state at that moment.
TEST(DecodedFiles, PngDecodedOnceAndAgainOnlyWhenTheFileChanges)
{
    // The process id keeps test processes running at the same time off each other's file; removing
    // a leftover first makes the null check below meaningful.
    const fs::path path = fs::temp_directory_path() / ("quorenta-png-" + std::to_string(getpid()) + ".png");
    fs::remove(path);
    EXPECT_EQ(kit::LoadPngFile(path.c_str()), nullptr) << "no file yet";

    const std::vector<std::uint32_t> red(4 * 3, 0xFFFF0000u);
    ASSERT_TRUE(kit::WritePng(path.c_str(), red.data(), 4, 3));
    const auto first = kit::LoadPngFile(path.c_str());
    ASSERT_NE(first, nullptr) << "a file that appeared is read";
    EXPECT_EQ(first->pixels, red);
    // This compares the returned pointers, not the pixels, so a second decoding with equal
    // contents would fail here.
    EXPECT_EQ(kit::LoadPngFile(path.c_str()), first) << "the same decoding again";

    // The second picture differs in size as well as colour (5 x 2 = 10 pixels against 12), so a
    // stale result can't pass.
    const std::vector<std::uint32_t> blue(5 * 2, 0xFF0000FFu);
    ASSERT_TRUE(kit::WritePng(path.c_str(), blue.data(), 5, 2));
    const auto second = kit::LoadPngFile(path.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width, 5);
    EXPECT_EQ(second->pixels, blue);
    fs::remove(path);
    EXPECT_EQ(kit::LoadPngFile(path.c_str()), nullptr) << "a removed file is gone";
}

TEST(DecodedFiles, WavDecodedOnceAndAgainOnlyWhenTheFileChanges)
{
    const fs::path path = fs::temp_directory_path() / ("quorenta-wav-" + std::to_string(getpid()) + ".wav");
    fs::remove(path);
    EXPECT_EQ(kit::LoadWavFile(path.c_str()), nullptr) << "no file yet";

    // Two 16-bit mono samples: 16384 / 32768 = 0.5, and each is written to both left and right,
    // giving four floats.
    WriteFileBytes(path, WavBytes(8000, 1, {16384, -16384}));
    const auto first = kit::LoadWavFile(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rate, 8000);
    EXPECT_EQ(first->samples, (std::vector<float>{0.5f, 0.5f, -0.5f, -0.5f})) << "mono doubled";
    EXPECT_EQ(kit::LoadWavFile(path.c_str()), first) << "the same decoding again";
    // The path already has a WAV decoding at this point, which must not leak into the picture
    // loader.
    EXPECT_EQ(kit::LoadPngFile(path.c_str()), nullptr) << "a WAV file is no picture";

    // Already stereo, so the six values stay six samples; the mono file's two became four.
    WriteFileBytes(path, WavBytes(11025, 2, {8192, -8192, 0, 0, 0, 0}));
    const auto second = kit::LoadWavFile(path.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rate, 11025);
    EXPECT_EQ(second->samples.size(), 6u);
    // `first` is still held across the reload, so its samples must neither be freed nor
    // overwritten.
    EXPECT_EQ(first->samples.size(), 4u) << "a decoding in use is left as it was";

    // Only the four-byte tag, with no header or samples after it; the earlier good decoding must
    // not be returned instead.
    WriteFileBytes(path, "RIFF");
    EXPECT_EQ(kit::LoadWavFile(path.c_str()), nullptr) << "a broken file";
    fs::remove(path);
    EXPECT_EQ(kit::LoadWavFile(path.c_str()), nullptr) << "a removed file is gone";
    EXPECT_EQ(kit::LoadWavFile(fs::temp_directory_path().c_str()), nullptr) << "a folder";
}

// The game's pictures and sounds decoded on the worker give exactly what a decoding of its own gives.
TEST(DecodedFiles, PrefetchedFilesMatchADirectRead)
{
    // The res/ paths below are relative, so the working directory has to be set before the
    // prefetch starts.
    ASSERT_EQ(chdir(QUORENTA_SOURCE_DIR), 0);
    kit::StartPrefetch();
    for (const char* path : {"res/img/solve/5.png", "res/img/titleLogo.png", "res/img/solve/0.png"}) {
        std::vector<std::uint32_t> pixels;
        int w = 0;
        int h = 0;
        bool alpha = false;
        // The reference decoding goes into local buffers, separate from the result LoadPngFile
        // hands out.
        ASSERT_TRUE(kit::ReadPng(path, &pixels, &w, &h, &alpha)) << path;
        const auto decoded = kit::LoadPngFile(path);
        ASSERT_NE(decoded, nullptr) << path;
        EXPECT_EQ(decoded->width, w);
        EXPECT_EQ(decoded->height, h);
        EXPECT_EQ(decoded->hasAlpha, alpha);
        // Comparing inside EXPECT_TRUE makes a mismatch report the path rather than pixel values.
        EXPECT_TRUE(decoded->pixels == pixels) << path;
    }
    for (const char* path : {"res/snd/clear.wav", "res/snd/bgm.wav"}) {
        const std::string bytes = ReadFileBytes(path);
        int rate = 0;
        std::vector<float> samples;
        // DecodeWav works on bytes in memory, so the file is read whole first.
        ASSERT_TRUE(kit::DecodeWav(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &rate, &samples))
            << path;
        const auto decoded = kit::LoadWavFile(path);
        ASSERT_NE(decoded, nullptr) << path;
        EXPECT_EQ(decoded->rate, rate);
        EXPECT_TRUE(decoded->samples == samples) << path;
    }
    kit::StopPrefetch();
}

}  // namespace
