// Pictures and sounds decoded a slice at a time: the same pixels as ReadPng and the same floats as DecodeWav for the game's files, whatever the slices; broken files refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/draw/png_io.h"
#include "kit/sound/wav.h"
#include "tests/support/wav_bytes.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector rather than an error, so the decoders' own
// checks have to catch it.
std::vector<std::uint8_t> Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Feeds the bytes in slices of `slice`; false when the stream refused them.
bool FeedAll(kit::PngStream& stream, const std::vector<std::uint8_t>& bytes, std::size_t slice)
{
    // `slice` must be above zero or the loop would not advance. The last piece may be shorter: 20
    // bytes in slices of 16 are fed as 16 and 4.
    for (std::size_t at = 0; at < bytes.size(); at += slice) {
        if (!stream.Feed(bytes.data() + at, std::min(slice, bytes.size() - at))) return false;
    }
    return true;
}

TEST(PngStream, GivesReadPngsPixelsForEveryPictureOfTheGame)
{
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUORENTA_SOURCE_DIR) / "res")) {
        if (entry.path().extension() != ".png") continue;
        ++files;
        std::vector<std::uint32_t> expected;
        int w = 0, h = 0;
        bool alpha = false;
        ASSERT_TRUE(kit::ReadPng(entry.path().c_str(), &expected, &w, &h, &alpha)) << entry.path();
        const std::vector<std::uint8_t> bytes = Bytes(entry.path());
        // Slices that split chunks, rows and the header anywhere; one of them the whole file.
        for (const std::size_t slice : {std::size_t{7}, std::size_t{16384}, bytes.size()}) {
            // A new stream for each slice size, so no state carries over from the run before.
            kit::PngStream stream;
            ASSERT_TRUE(FeedAll(stream, bytes, slice)) << entry.path() << " in slices of " << slice;
            ASSERT_TRUE(stream.Done()) << entry.path();
            std::vector<std::uint32_t> pixels;
            int sw = 0, sh = 0;
            // Starts as the opposite of the expected answer, so the comparison fails if Take
            // leaves it unwritten.
            bool salpha = !alpha;
            ASSERT_TRUE(stream.Take(&pixels, &sw, &sh, &salpha));
            EXPECT_EQ(sw, w);
            EXPECT_EQ(sh, h);
            EXPECT_EQ(salpha, alpha) << entry.path();
            // Compared inside EXPECT_TRUE, so a failure prints the path and slice size instead of
            // the pixel vectors.
            EXPECT_TRUE(pixels == expected) << entry.path() << " in slices of " << slice;
        }
    }
    // Guards against a loop that passes because it found few pictures or none.
    EXPECT_GT(files, 5);
}

TEST(PngStream, WrittenRgbMatchesAndABrokenOrCutFileIsNeverDone)
{
    // The process id keeps test processes running at the same time from sharing one file.
    const fs::path path = fs::temp_directory_path() / ("quorenta-stream-" + std::to_string(::getpid()) + ".png");
    std::vector<std::uint32_t> pixels(37 * 5);
    // Each pixel gets its own colour, so a misplaced one shows. The product stays within 24 bits
    // and leaves alpha at FF: the last index, 184, gives 0xFFB97228.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203u);
    ASSERT_TRUE(kit::WritePng(path.c_str(), pixels.data(), 37, 5));
    const std::vector<std::uint8_t> bytes = Bytes(path);
    fs::remove(path);

    kit::PngStream whole;
    // Slices of 3 bytes split even the 4-byte length and checksum fields of the PNG chunks.
    ASSERT_TRUE(FeedAll(whole, bytes, 3));
    std::vector<std::uint32_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(whole.Take(&got, &w, &h, nullptr));
    EXPECT_EQ(got, pixels);

    kit::PngStream cut;
    // The closing chunk of a PNG takes 12 bytes, so cutting 20 also reaches into the chunk before
    // it. What remains is correct as far as it goes, so Feed accepts it and only Done and Take
    // tell that the picture is incomplete.
    EXPECT_TRUE(FeedAll(cut, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 20), 64));
    EXPECT_FALSE(cut.Done()) << "a file cut short is waiting for more";
    EXPECT_FALSE(cut.Take(&got, &w, &h, nullptr));

    std::vector<std::uint8_t> broken = bytes;
    broken[bytes.size() / 2] ^= 0x55;  // a byte of the image data: its checksum fails
    kit::PngStream bad;
    EXPECT_FALSE(FeedAll(bad, broken, 64));
    // Damage must be told apart from a PNG reported as unsupported, though Feed refuses this one.
    EXPECT_FALSE(bad.Unsupported());
    EXPECT_FALSE(bad.Done());

    kit::PngStream notPng;
    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G', '!'};
    // Ten bytes are more than the 8-byte PNG signature, so the refusal has to come from this first
    // call.
    EXPECT_FALSE(notPng.Feed(text.data(), text.size()));
}

TEST(WavSlices, GiveDecodeWavsFloatsForEverySoundOfTheGameAndAMonoOne)
{
    std::vector<std::vector<std::uint8_t>> sounds;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUORENTA_SOURCE_DIR) / "res")) {
        if (entry.path().extension() == ".wav") sounds.push_back(Bytes(entry.path()));
    }
    ASSERT_GT(sounds.size(), 3u);
    // Five frames do not divide by the slice of 2 used below: the calls start at 0, 2 and 4, and
    // the last has one frame left to decode.
    const std::string mono = WavBytes(8000, 1, {16384, -16384, 7, 0, -1});
    sounds.emplace_back(mono.begin(), mono.end());
    for (const auto& bytes : sounds) {
        int rate = 0;
        std::vector<float> expected;
        ASSERT_TRUE(kit::DecodeWav(bytes.data(), bytes.size(), &rate, &expected));
        for (const std::size_t slice : {std::size_t{2}, std::size_t{32768}}) {
            std::vector<float> got;
            int sliceRate = 0;
            std::size_t frames = 0;
            std::size_t from = 0;
            // The frame count is known only after the first call, so the test comes at the end.
            // `got` is kept across the calls and must equal the whole decoding once they are done.
            do {
                ASSERT_TRUE(kit::DecodeWavSlice(bytes.data(), bytes.size(), from, slice, &sliceRate, &got, &frames));
                from += slice;
            } while (from < frames);
            EXPECT_EQ(sliceRate, rate);
            EXPECT_TRUE(got == expected) << "slices of " << slice;
        }
    }
    // The bytes begin with a correct RIFF tag but name another form, AVI, so checking the first
    // four bytes alone would not refuse them.
    const std::vector<std::uint8_t> notWav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    std::vector<float> got;
    int rate = 0;
    std::size_t frames = 0;
    EXPECT_FALSE(kit::DecodeWavSlice(notWav.data(), notWav.size(), 0, 10, &rate, &got, &frames));
}

}  // namespace
