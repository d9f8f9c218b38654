// Game data under res/: every file the game names exists, loads in the kit, fits where it is drawn, and is credited.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/draw/png_io.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = QUORENTA_SOURCE_DIR;

// Where each image is drawn decides how big it may be.
struct ExpectedImage {
    std::string path;
    int minWidth, maxWidth, minHeight, maxHeight;
};

// Pictures with words in them, by name: res/img/ holds the Japanese ones and each other
// language's folder the same names, drawn in the same places.
const ExpectedImage kPicturesWithWords[] = {
    {"titleLogo.png", 1, 640, 1, 224},       // at (0, 128), ends above the menu at y = 352
    {"howToPlay.png", 1, 640, 1, 224},       // at (0, 200), ends above the prompt at y = 424
    {"howToPlayTouch.png", 1, 640, 1, 224},  // the same, in touch words
    {"cleared.png", 316, 332, 1, 384},       // at (158, 256), centred on the window
};
const char* const kLanguageFolders[] = {"res/img/", "res/img/en/"};

std::vector<ExpectedImage> Images()
{
    std::vector<ExpectedImage> images = {
        {"res/img/solve/0.png", 640, 640, 480, 480},
        {"res/img/solve/1.png", 640, 640, 480, 480},
        {"res/img/solve/2.png", 640, 640, 480, 480},
        {"res/img/solve/3.png", 640, 640, 480, 480},
        {"res/img/solve/4.png", 640, 640, 480, 480},
        {"res/img/solve/5.png", 640, 640, 480, 480},
        {"res/img/imgSelected.png", 128, 128, 128, 128},  // over a 128 x 128 thumbnail
    };
    for (const char* folder : kLanguageFolders) {
        for (ExpectedImage picture : kPicturesWithWords) {
            picture.path = folder + picture.path;
            images.push_back(picture);
        }
    }
    return images;
}

const char* const kSounds[] = {
    "res/snd/decide.wav", "res/snd/bgm.wav",   "res/snd/rotate.wav",
    "res/snd/undo.wav",   "res/snd/clear.wav", "res/snd/reset.wav",
};

// A WAV file's format and its samples, channels interleaved.
struct Wav {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

bool ParseWav(const std::string& bytes, Wav* wav)
{
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return false;
    }
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) return false;
        if (id == "fmt " && size >= 16) {
            wav->format = static_cast<int>(u16(body));
            wav->channels = static_cast<int>(u16(body + 2));
            wav->rate = static_cast<int>(u32(body + 4));
            wav->bits = static_cast<int>(u16(body + 14));
            haveFormat = true;
        } else if (id == "data" && haveFormat && wav->bits == 16) {
            wav->samples.resize(size / 2);
            std::memcpy(wav->samples.data(), bytes.data() + body, wav->samples.size() * 2);
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

Wav LoadWav(const char* path)
{
    Wav wav;
    EXPECT_TRUE(ParseWav(ReadFileBytes(kRoot / path), &wav)) << path;
    return wav;
}

TEST(Assets, EveryResourceTheCodeNamesIsOneWeCheck)
{
    std::set<std::string> known;
    for (const ExpectedImage& expected : Images()) known.insert(expected.path);
    for (const char* folder : kLanguageFolders) known.insert(folder);
    std::set<std::string> withWords;
    for (const ExpectedImage& picture : kPicturesWithWords) withWords.insert(picture.path);
    for (const char* path : kSounds) known.insert(path);

    // String literals that start with res/ (found by hand: std::regex warns under the sanitizers).
    int named = 0;
    for (const char* dir : {"app", "scenes", "game"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / dir)) {
            if (!entry.is_regular_file()) continue;
            const std::string text = ReadFileBytes(entry.path());
            // Pictures with words, named without their language's folder.
            const std::string call = "PictureInLanguage(\"";
            for (std::size_t open = text.find(call); open != std::string::npos; open = text.find(call, open)) {
                open += call.size();
                const std::string name = text.substr(open, text.find('"', open) - open);
                ++named;
                EXPECT_TRUE(withWords.count(name)) << name << " in " << entry.path();
            }
            for (std::size_t open = text.find("\"res/"); open != std::string::npos; open = text.find("\"res/", open)) {
                const std::size_t close = text.find('"', open + 1);
                if (close == std::string::npos) break;
                const std::string path = text.substr(open + 1, close - open - 1);
                open = close + 1;
                ++named;
                const std::size_t d = path.find("%d");
                if (d == std::string::npos) {
                    EXPECT_TRUE(known.count(path)) << path << " in " << entry.path();
                    continue;
                }
                for (int k = 0; k <= 5; ++k) {  // the six pictures
                    // Spliced rather than replace()d: GCC 12 at -O3 warns -Wrestrict inside replace().
                    const std::string one = path.substr(0, d) + std::to_string(k) + path.substr(d + 2);
                    EXPECT_TRUE(known.count(one)) << one << " in " << entry.path();
                }
            }
        }
    }
    EXPECT_GT(named, 0) << "no res/ path found in the sources";
}

TEST(Assets, ImagesLoadAndFitWhereTheyAreDrawn)
{
    for (const ExpectedImage& expected : Images()) {
        SCOPED_TRACE(expected.path);
        const int image = KitImageFromFile((kRoot / expected.path).c_str());
        ASSERT_GE(image, 0);
        int w = 0;
        int h = 0;
        ASSERT_EQ(KitImageSize(image, &w, &h), 0);
        EXPECT_GE(w, expected.minWidth);
        EXPECT_LE(w, expected.maxWidth);
        EXPECT_GE(h, expected.minHeight);
        EXPECT_LE(h, expected.maxHeight);
        KitHandleFree(image);
    }
}

TEST(Assets, OverlaysUseAlphaAndTheSelectionFrameIsClearInside)
{
    // Drawn over pictures and the white band, these must carry their own transparency;
    // the selection frame's middle shows the thumbnail beneath it.
    std::vector<std::string> overlays = {"res/img/imgSelected.png"};
    for (const char* folder : kLanguageFolders) {
        for (const ExpectedImage& picture : kPicturesWithWords) overlays.push_back(folder + picture.path);
    }
    for (const std::string& overlay : overlays) {
        const char* path = overlay.c_str();
        SCOPED_TRACE(path);
        std::vector<std::uint32_t> pixels;
        int w = 0;
        int h = 0;
        bool hasAlpha = false;
        ASSERT_TRUE(kit::ReadPng((kRoot / path).c_str(), &pixels, &w, &h, &hasAlpha));
        EXPECT_TRUE(hasAlpha);
        if (std::strcmp(path, "res/img/imgSelected.png") == 0) {
            for (int y = 16; y < 112; y += 8) {
                for (int x = 16; x < 112; x += 8) {
                    EXPECT_EQ(pixels[static_cast<std::size_t>(y * w + x)] >> 24, 0u) << x << "," << y;
                }
            }
            EXPECT_EQ(pixels[0] >> 24, 255u) << "the frame's own edge is opaque";
        }
    }
}

TEST(Assets, SoundsAre16BitPcmAndLoad)
{
    for (const char* path : kSounds) {
        SCOPED_TRACE(path);
        const Wav wav = LoadWav(path);
        EXPECT_EQ(wav.format, 1) << "PCM";
        EXPECT_EQ(wav.bits, 16);
        ASSERT_FALSE(wav.samples.empty());
        const int sound = KitSoundFromFile((kRoot / path).c_str(), 3);
        EXPECT_GE(sound, 0);
        KitHandleFree(sound);
    }
}

TEST(Assets, SoundsNeverClipAndEffectsStartAndEndQuietly)
{
    for (const char* path : kSounds) {
        SCOPED_TRACE(path);
        const Wav wav = LoadWav(path);
        ASSERT_FALSE(wav.samples.empty());
        const auto [lo, hi] = std::minmax_element(wav.samples.begin(), wav.samples.end());
        EXPECT_GT(*lo, -32767) << "a sample at full scale: clipped";
        EXPECT_LT(*hi, 32767) << "a sample at full scale: clipped";
        if (std::strcmp(path, "res/snd/bgm.wav") != 0) {
            // A jump from or to silence is heard as a click.
            EXPECT_LE(std::abs(wav.samples.front()), 256);
            EXPECT_LE(std::abs(wav.samples.back()), 256);
        }
    }
}

TEST(Assets, BackgroundMusicLoopsWithoutAClick)
{
    const Wav wav = LoadWav("res/snd/bgm.wav");
    ASSERT_EQ(wav.channels, 1);
    ASSERT_GT(wav.rate, 0);
    const std::vector<std::int16_t>& s = wav.samples;
    EXPECT_GE(static_cast<double>(s.size()) / wav.rate, 30.0);

    // Played as a loop, the samples run on from the last to the first. A click there is
    // a kink: a second difference across the seam larger than any in the music around it.
    const std::size_t n = s.size();
    ASSERT_GT(n, 1000u);
    std::vector<int> loop(s.end() - 300, s.end());
    loop.insert(loop.end(), s.begin(), s.begin() + 300);
    int seam = 0;
    int around = 0;
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
        const int d2 = std::abs(loop[i + 1] - 2 * loop[i] + loop[i - 1]);
        int& worst = (i == 299 || i == 300) ? seam : around;  // the two centred on the seam
        worst = std::max(worst, d2);
    }
    EXPECT_LE(seam, around) << "second difference across the seam " << seam
                            << ", in the music around it at most " << around;
}

TEST(Assets, CreditsNameEveryFileUnderRes)
{
    const std::string credits = ReadFileBytes(kRoot / "res/CREDITS.md");
    ASSERT_FALSE(credits.empty());
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "res")) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        EXPECT_NE(credits.find("`" + name + "`"), std::string::npos)
            << fs::relative(entry.path(), kRoot) << " is not in res/CREDITS.md";
    }
}

}  // namespace
