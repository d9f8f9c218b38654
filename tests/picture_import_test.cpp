// The import of the player's own pictures: every format read to its picture, every bad file refused with its reason, the area filter, the orientations and the names.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/picture/picture_import.h"
#include "tests/support/jpeg_files.h"

namespace {

using kit::ImportedPicture;
using kit::PictureRefusal;
using test_support::JpegInks;

constexpr int kW = kit::kOwnPictureWidth;
constexpr int kH = kit::kOwnPictureHeight;

std::string Fixture(const std::string& name) { return std::string(QUORENTA_SOURCE_DIR) + "/tests/fixtures/pictures/" + name; }

ImportedPicture Import(const std::string& name) { return kit::ImportPictureFile(Fixture(name)); }

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The result's pixels, read back with libpng as RGB; empty unless the PNG is kW x kH.
std::vector<std::uint8_t> Pixels(const ImportedPicture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, picture.png.data(), picture.png.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    if (!read || image.width != kW || image.height != kH) return {};
    return rgb;
}

double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size() || a.empty()) return 1e9;
    long long total = 0;
    for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
    return static_cast<double>(total) / a.size();
}

bool IsName(const std::string& name)
{
    if (name.size() != 32) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A picture given as its own RGBA pixels.
struct Rgba {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;
    Rgba(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 4, 255) {}
    std::uint8_t* At(int x, int y) { return &bytes[(static_cast<std::size_t>(y) * width + x) * 4]; }
    ImportedPicture Import() const { return kit::ImportPicturePixels(width, height, bytes); }
};

const std::uint8_t* At(const std::vector<std::uint8_t>& rgb, int x, int y) { return &rgb[(static_cast<std::size_t>(y) * kW + x) * 3]; }

// --- Formats -----------------------------------------------------------------------------------

struct FormatCase {
    const char* file;
    const char* reference;  // a plain 8-bit RGB PNG of what the file shows
    double tolerance;       // 0: the very same result; else the mean difference allowed (lossy files)
};

const FormatCase kFormats[] = {
    // PNG, lossless every way: the same picture exactly.
    {"rgb16.png", "rgb8.png", 0},
    {"rgb8-interlaced.png", "rgb8.png", 0},
    {"rgba8-opaque.png", "rgb8.png", 0},
    {"palette8.png", "rgb8.png", 0},
    {"palette4.png", "rgb8.png", 0},
    {"palette4-interlaced.png", "rgb8.png", 0},
    {"grey1.png", "bw-rgb8.png", 0},
    {"grey2.png", "grey4-rgb8.png", 0},
    {"grey4.png", "grey4-rgb8.png", 0},
    {"grey8.png", "grey4-rgb8.png", 0},
    {"grey16.png", "grey4-rgb8.png", 0},
    {"grey-alpha8-opaque.png", "grey4-rgb8.png", 0},
    // Alpha and transparency put on white.
    {"rgba8.png", "rgba-on-white.png", 0},
    {"rgba16.png", "rgba-on-white.png", 0},
    {"rgba8-interlaced.png", "rgba-on-white.png", 0},
    {"grey-alpha8.png", "grey-alpha-on-white.png", 0},
    {"grey-alpha16.png", "grey-alpha-on-white.png", 0},
    {"palette-trns.png", "palette-trns-on-white.png", 0},
    {"grey-trns.png", "grey-trns-on-white.png", 0},
    {"rgb-trns.png", "rgb-trns-on-white.png", 0},
    // WebP.
    {"lossless.webp", "rgb8.png", 0},
    {"alpha-lossless.webp", "rgba-on-white.png", 0},
    {"animated.webp", "rgb8.png", 0},  // the first frame; the second is the negative
    {"orientation8.webp", "rgb8.png", 0},
    // Lossy, with colour at half resolution: the picture's sharp colour edges blur (as ImageMagick's
    // own reading of these files shows).
    {"lossy.webp", "rgb8.png", 18},
    {"alpha-lossy.webp", "rgba-on-white.png", 10},
    {"progressive.jpg", "rgb8.png", 18},
    // JPEG with colour at full resolution.
    {"baseline.jpg", "rgb8.png", 4},
    {"ycck.jpg", "rgb8.png", 4},
    {"grey.jpg", "grey-reference.png", 3},
    {"orientation6.jpg", "rgb8.png", 4},
};

TEST(PictureImport, EachFormatGivesItsPicture)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.file);
        const ImportedPicture got = Import(c.file);
        const ImportedPicture want = Import(c.reference);
        ASSERT_EQ(got.refusal, PictureRefusal::None);
        ASSERT_EQ(want.refusal, PictureRefusal::None);
        EXPECT_TRUE(IsName(got.name)) << got.name;
        const std::vector<std::uint8_t> pixels = Pixels(got);
        ASSERT_FALSE(pixels.empty());
        if (c.tolerance == 0) {
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.png, want.png);
        } else {
            EXPECT_LE(MeanDifference(pixels, Pixels(want)), c.tolerance);
        }
    }
}

// The same picture stored in each of the eight ways a camera may hold it, its EXIF saying which.
TEST(PictureImport, EveryOrientationStandsUpright)
{
    const ImportedPicture upright = Import("rgb8.png");
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const ImportedPicture turned = Import("orientation" + std::to_string(o) + ".png");
        ASSERT_EQ(turned.refusal, PictureRefusal::None);
        EXPECT_EQ(turned.name, upright.name);
        EXPECT_EQ(turned.png, upright.png);
    }
}

// A made picture: a horizontal and a vertical ramp with a block, so that a turn or a colour fault shows.
std::vector<std::uint8_t> Ramps(int width, int height)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            const bool block = x < width / 4 && y < height / 3;
            p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            p[2] = block ? 230 : 40;
        }
    return rgb;
}

ImportedPicture FromRgb(const std::vector<std::uint8_t>& rgb, int width, int height)
{
    Rgba rgba(width, height);
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) std::memcpy(&rgba.bytes[i * 4], &rgb[i * 3], 3);
    return rgba.Import();
}

// CMYK both ways (no tool here writes the plain kind, nor Adobe's without YCCK), and a large
// JPEG read at a quarter of its size while turned by its EXIF.
TEST(PictureImport, JpegInksAndScaledDecoding)
{
    const std::vector<std::uint8_t> ramps = Ramps(320, 240);
    const std::vector<std::uint8_t> want = Pixels(FromRgb(ramps, 320, 240));
    for (JpegInks inks : {JpegInks::Rgb, JpegInks::AdobeCmyk, JpegInks::PlainCmyk}) {
        SCOPED_TRACE(static_cast<int>(inks));
        const std::vector<std::uint8_t> jpeg = test_support::MakeJpeg(ramps, 320, 240, inks);
        const ImportedPicture got = kit::ImportPictureBytes(jpeg);
        ASSERT_EQ(got.refusal, PictureRefusal::None);
        EXPECT_LE(MeanDifference(Pixels(got), want), 3);
    }

    // 2560 x 1920 upright, stored 1920 x 2560 and turned a quarter clockwise by orientation 6.
    const std::vector<std::uint8_t> upright = Ramps(2560, 1920);
    std::vector<std::uint8_t> stored(upright.size());
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 2560; ++x)  // upright (x, y) is stored (y, 2559 - x)
            std::memcpy(&stored[(static_cast<std::size_t>(2559 - x) * 1920 + y) * 3],
                        &upright[(static_cast<std::size_t>(y) * 2560 + x) * 3], 3);
    const std::vector<std::uint8_t> jpeg = test_support::MakeJpeg(stored, 1920, 2560, JpegInks::Rgb, 92, 6);
    const ImportedPicture got = kit::ImportPictureBytes(jpeg);
    ASSERT_EQ(got.refusal, PictureRefusal::None);
    EXPECT_LE(MeanDifference(Pixels(got), Pixels(FromRgb(upright, 2560, 1920))), 3);
}

// The import keeps no state: pictures made on several threads at once come out as they do alone.
TEST(PictureImport, ThreadsImportAtOnce)
{
    const char* files[] = {"progressive.jpg", "palette4-interlaced.png", "alpha-lossy.webp", "orientation7.png"};
    std::vector<std::string> alone;
    for (const char* f : files) alone.push_back(Import(f).name);
    std::vector<std::string> together(4 * 3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) together[t * 3 + round] = Import(files[(t + round) % 4]).name;
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t)
        for (int round = 0; round < 3; ++round) EXPECT_EQ(together[t * 3 + round], alone[(t + round) % 4]);
}

// --- Refusals ----------------------------------------------------------------------------------

struct RefusalCase {
    const char* file;
    PictureRefusal refusal;
};

const RefusalCase kRefusals[] = {
    {"not-a-picture.txt", PictureRefusal::Unreadable},
    {"picture.gif", PictureRefusal::Unreadable},
    {"picture.bmp", PictureRefusal::Unreadable},
    {"only-magic.png", PictureRefusal::Unreadable},
    {"truncated.png", PictureRefusal::Unreadable},
    {"truncated.jpg", PictureRefusal::Unreadable},
    {"truncated.webp", PictureRefusal::Unreadable},
    {"corrupt.png", PictureRefusal::Unreadable},
    {"corrupt.jpg", PictureRefusal::Unreadable},
    {"corrupt.webp", PictureRefusal::Unreadable},
    {"0x0.png", PictureRefusal::TooSmall},
    {"0x0.jpg", PictureRefusal::TooSmall},
    {"63px.png", PictureRefusal::TooSmall},
    {"63px.jpg", PictureRefusal::TooSmall},
    {"63px.webp", PictureRefusal::TooSmall},
    // Known from the header alone: the pixels after it are cut short or missing.
    {"16385px.png", PictureRefusal::TooLarge},
    {"16385px.jpg", PictureRefusal::TooLarge},
    {"16385px.webp", PictureRefusal::TooLarge},
    {"64mp-plus.png", PictureRefusal::TooLarge},
    {"64mp-plus.jpg", PictureRefusal::TooLarge},
    {"no-such-file.png", PictureRefusal::Unopenable},
};

TEST(PictureImport, BadFilesAreRefusedWithTheirReason)
{
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.file);
        const ImportedPicture got = Import(c.file);
        EXPECT_EQ(got.refusal, c.refusal);
        EXPECT_TRUE(got.name.empty());
        EXPECT_TRUE(got.png.empty());
        // The same from the bytes, where there are any.
        const std::vector<std::uint8_t> bytes = FileBytes(Fixture(c.file));
        if (!bytes.empty()) {
            EXPECT_EQ(kit::ImportPictureBytes(bytes).refusal, c.refusal);
        }
    }
    EXPECT_STREQ(kit::PictureRefusalWord(PictureRefusal::Unreadable), "unreadable");
    EXPECT_STREQ(kit::PictureRefusalWord(PictureRefusal::Unopenable), "unopenable");
    EXPECT_STREQ(kit::PictureRefusalWord(PictureRefusal::TooLarge), "too-large");
    EXPECT_STREQ(kit::PictureRefusalWord(PictureRefusal::TooSmall), "too-small");
    EXPECT_STREQ(kit::PictureRefusalWord(PictureRefusal::None), "");
}

class PictureImportFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quorenta-picture-import-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

// Files too large, folders, empty files and names in any script.
TEST_F(PictureImportFiles, TheFileItselfDecides)
{
    // 64 MB and one byte of a PNG's start: refused by its size (a sparse file, made at once).
    const std::filesystem::path big = folder_ / "big.png";
    {
        std::ofstream out(big, std::ios::binary);
        out.write("\x89PNG\r\n\x1a\n", 8);
    }
    std::filesystem::resize_file(big, (64u << 20) + 1);
    EXPECT_EQ(kit::ImportPictureFile(big.string()).refusal, PictureRefusal::TooLarge);
    const std::vector<std::uint8_t> bigBytes((64u << 20) + 1, 0);
    EXPECT_EQ(kit::ImportPictureBytes(bigBytes).refusal, PictureRefusal::TooLarge);

    EXPECT_EQ(kit::ImportPictureFile(folder_.string()).refusal, PictureRefusal::Unopenable);
    std::ofstream(folder_ / "empty.png").close();
    EXPECT_EQ(kit::ImportPictureFile((folder_ / "empty.png").string()).refusal, PictureRefusal::Unreadable);

    const std::string named = (folder_ / "\xe5\x86\x99\xe7\x9c\x9f \xc3\xa9t\xc3\xa9.png").string();  // 写真 été
    std::filesystem::copy_file(Fixture("rgb8.png"), std::filesystem::u8path(named));
    const ImportedPicture got = kit::ImportPictureFile(named);
    EXPECT_EQ(got.refusal, PictureRefusal::None);
    EXPECT_EQ(got.name, Import("rgb8.png").name);
}

// --- The pixels path, the area filter, the crop and the names ------------------------------------

TEST(PictureImport, PixelsAreCheckedLikeFiles)
{
    EXPECT_EQ(kit::ImportPicturePixels(63, 100, std::vector<std::uint8_t>(63 * 100 * 4)).refusal, PictureRefusal::TooSmall);
    EXPECT_EQ(kit::ImportPicturePixels(0, 0, {}).refusal, PictureRefusal::TooSmall);
    EXPECT_EQ(kit::ImportPicturePixels(16385, 64, {}).refusal, PictureRefusal::TooLarge);
    EXPECT_EQ(kit::ImportPicturePixels(8193, 8192, {}).refusal, PictureRefusal::TooLarge);
    EXPECT_EQ(kit::ImportPicturePixels(64, 64, std::vector<std::uint8_t>(64 * 64 * 4 - 1)).refusal,
              PictureRefusal::Unreadable);
}

// Columns of black and white at 1.5 source pixels a result pixel: each result pixel is the mean of
// one column and half the next, 1/3 or 2/3 white (85 or 170); nearest pixels would give 0 and 255.
TEST(PictureImport, AreaFilterAveragesWhatEachPixelCovers)
{
    Rgba columns(960, 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 960; ++x) std::memset(columns.At(x, y), x % 2 ? 255 : 0, 3);
    const std::vector<std::uint8_t> got = Pixels(columns.Import());
    ASSERT_FALSE(got.empty());
    for (int y : {0, 239, 479})
        for (int x = 0; x < kW; ++x) {
            const int want = (x / 2) % 2 ? 170 : 85;
            ASSERT_EQ(At(got, x, y)[0], want) << x << "," << y;
            ASSERT_EQ(At(got, x, y)[2], want) << x << "," << y;
        }

    // Two by two into one, black and white in a checker: exactly half, rounded up.
    Rgba checker(1280, 960);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 1280; ++x) std::memset(checker.At(x, y), (x + y) % 2 ? 255 : 0, 3);
    const std::vector<std::uint8_t> half = Pixels(checker.Import());
    ASSERT_FALSE(half.empty());
    EXPECT_EQ(half, std::vector<std::uint8_t>(half.size(), 128));

    // Alpha on white: 200, 100, 0 at half cover.
    Rgba faint(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t p[4] = {200, 100, 0, 128};
            std::memcpy(faint.At(x, y), p, 4);
        }
    const std::vector<std::uint8_t> light = Pixels(faint.Import());
    ASSERT_FALSE(light.empty());
    EXPECT_EQ(std::vector<int>(At(light, 10, 10), At(light, 10, 10) + 3), (std::vector<int>{227, 177, 127}));
}

// A picture wider (or taller) than 4:3 keeps its middle: at scale 1 each result pixel is a source one.
TEST(PictureImport, CoverCutsTheMiddle)
{
    Rgba wide(1280, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 1280; ++x) {
            std::uint8_t* p = wide.At(x, y);
            p[0] = static_cast<std::uint8_t>(x & 255);
            p[1] = static_cast<std::uint8_t>(x >> 8);
            p[2] = static_cast<std::uint8_t>(y & 255);
        }
    const std::vector<std::uint8_t> middle = Pixels(wide.Import());
    ASSERT_FALSE(middle.empty());
    for (int y : {0, 100, 479})
        for (int x : {0, 1, 319, 320, 639}) {
            EXPECT_EQ(At(middle, x, y)[0], (x + 320) & 255) << x;
            EXPECT_EQ(At(middle, x, y)[1], (x + 320) >> 8) << x;
            EXPECT_EQ(At(middle, x, y)[2], y & 255) << y;
        }

    Rgba tall(640, 960);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint8_t* p = tall.At(x, y);
            p[0] = static_cast<std::uint8_t>(y & 255);
            p[1] = static_cast<std::uint8_t>(y >> 8);
            p[2] = static_cast<std::uint8_t>(x & 255);
        }
    const std::vector<std::uint8_t> band = Pixels(tall.Import());
    ASSERT_FALSE(band.empty());
    for (int y : {0, 1, 240, 479}) {
        EXPECT_EQ(At(band, 7, y)[0], (y + 240) & 255) << y;
        EXPECT_EQ(At(band, 7, y)[1], (y + 240) >> 8) << y;
    }

    // A small picture is made larger: 64 x 64 at ten times, each source pixel a 10 x 10 block, 80
    // rows cut at the top and at the bottom.
    Rgba small(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) std::memset(small.At(x, y), (x * 3 + y * 5) & 255, 3);
    const std::vector<std::uint8_t> big = Pixels(small.Import());
    ASSERT_FALSE(big.empty());
    for (int y = 0; y < kH; y += 7)
        for (int x = 0; x < kW; x += 3)
            ASSERT_EQ(At(big, x, y)[1], ((x / 10) * 3 + ((y + 80) / 10) * 5) & 255) << x << "," << y;
}

// The name comes of the pixels: one pixel changed changes it, and it is pinned, so that every
// platform's build names a picture alike (the stores of all of them may meet in a kept game).
TEST(PictureImport, NamesComeOfThePixels)
{
    Rgba grey(640, 480);
    for (std::size_t i = 0; i < grey.bytes.size(); ++i) grey.bytes[i] = i % 4 == 3 ? 255 : 128;
    const ImportedPicture plain = grey.Import();
    EXPECT_EQ(plain.name, kit::ImportPicturePixels(640, 480, grey.bytes).name);
    grey.At(300, 200)[1] = 129;
    const ImportedPicture changed = grey.Import();
    EXPECT_NE(changed.name, plain.name);
    EXPECT_TRUE(IsName(plain.name));
    EXPECT_EQ(plain.name, "55937cb487e419c8fc4ab106e121e439");
    EXPECT_EQ(Import("rgb8.png").name, "77a297ad3581fdfbcc148cabddc16046");
}

}  // namespace
