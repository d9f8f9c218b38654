// Decoded PNG files: decoded once, decoded again when the file changes, ahead of need at start-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "kit/png_files.h"
#include "kit/png_io.h"

namespace fs = std::filesystem;

namespace {

// The first test drives one file through its life (absent, written, rewritten, deleted) and checks
// what LoadPngFile hands back at each step: null, a decoding, that same object again, then a new
// one. The second starts the prefetch and checks shipped pictures against ReadPng, which decodes
// apart from LoadPngFile.
TEST(PngFiles, DecodedOnceAndAgainOnlyWhenTheFileChanges)
{
    // The process id in the name keeps test processes running side by side from writing each
    // other's file.
    const fs::path path = fs::temp_directory_path() / ("quorenta-png-" + std::to_string(getpid()) + ".png");
    fs::remove(path);
    EXPECT_EQ(kit::LoadPngFile(path.c_str()), nullptr) << "no file yet";

    const std::vector<std::uint32_t> red(4 * 3, 0xFFFF0000u);
    ASSERT_TRUE(kit::WritePng(path.c_str(), red.data(), 4, 3));
    const auto first = kit::LoadPngFile(path.c_str());
    ASSERT_NE(first, nullptr) << "a file that appeared is read";
    EXPECT_EQ(first->pixels, red);
    EXPECT_EQ(kit::LoadPngFile(path.c_str()), first) << "the same decoding again";

    // Ten pixels in place of twelve, in another colour, so a stale decoding fails on width and on
    // pixels.
    const std::vector<std::uint32_t> blue(5 * 2, 0xFF0000FFu);
    ASSERT_TRUE(kit::WritePng(path.c_str(), blue.data(), 5, 2));
    const auto second = kit::LoadPngFile(path.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width, 5);
    EXPECT_EQ(second->pixels, blue);
    fs::remove(path);
    EXPECT_EQ(kit::LoadPngFile(path.c_str()), nullptr) << "a removed file is gone";
}

// The game's pictures decoded on the worker give exactly what a decoding of its own gives.
TEST(PngFiles, PrefetchedPicturesMatchADirectRead)
{
    // The picture paths below are relative, so the working directory must be the source tree
    // before the prefetch starts.
    ASSERT_EQ(chdir(QUORENTA_SOURCE_DIR), 0);
    kit::StartPngPrefetch();
    for (const char* path : {"res/img/solve/5.png", "res/img/titleLogo.png", "res/img/solve/0.png"}) {
        std::vector<std::uint32_t> pixels;
        int w = 0;
        int h = 0;
        bool alpha = false;
        ASSERT_TRUE(kit::ReadPng(path, &pixels, &w, &h, &alpha)) << path;
        const auto decoded = kit::LoadPngFile(path);
        ASSERT_NE(decoded, nullptr) << path;
        EXPECT_EQ(decoded->width, w);
        EXPECT_EQ(decoded->height, h);
        EXPECT_EQ(decoded->hasAlpha, alpha);
        // Compared as a plain bool so that a mismatch prints the path, not two long pixel lists.
        EXPECT_TRUE(decoded->pixels == pixels) << path;
    }
    kit::StopPngPrefetch();
}

}  // namespace
