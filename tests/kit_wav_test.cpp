// The kit's WAV reader: every sample format it takes, chunk layouts, and the files it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/sound/wav.h"
#include "tests/support/files.h"
#include "tests/support/le_bytes.h"
#include "tests/support/wav_bytes.h"

namespace {

// The extensible form: the same fields, then the sub-format whose first two bytes are the real tag.
std::string FmtExtensible(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits)
{
    std::string body = Fmt(0xFFFE, channels, rate, bits);
    // 22 counts the bytes that follow it: 2 for the bits, 4 for the value 3, 2 for the tag and 14
    // for the tail.
    Put16(&body, 22);
    Put16(&body, bits);
    Put32(&body, 3);
    Put16(&body, tag);
    // The explicit length 14 is needed because the literal starts with a zero byte; without it the
    // string would end there and nothing would be added.
    body += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return body;
}

// Takes ints so that the cases can write bytes above 127, such as 0xC0, without a cast; each is
// narrowed to one char here.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

struct Decoded {
    bool ok = false;
    int rate = 0;
    std::vector<float> stereo;
};

// Hands over the string's own size, so zero bytes inside a file and files cut short reach the
// reader at their true length.
Decoded Decode(const std::string& file)
{
    Decoded d;
    d.ok = kit::DecodeWav(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), &d.rate, &d.stereo);
    return d;
}

// The expected samples are interleaved left, right, so one mono sample appears as two equal
// values.
struct GoodCase {
    const char* name;
    std::string file;
    int rate;
    std::vector<float> stereo;
};

TEST(KitWav, EverySampleFormatGivesStereoFloats)
{
    const float f32Half = 0.5f;
    std::string f32;
    std::uint32_t bits;
    // Copies the float's bit pattern into an integer, which Put32 can then append as four bytes.
    std::memcpy(&bits, &f32Half, 4);
    Put32(&f32, bits);
    const float big = 3.0f;  // out of range: clamped
    std::memcpy(&bits, &big, 4);
    Put32(&f32, bits);

    // Integer samples are scaled by their type's half range: u8 192 gives (192 - 128) / 128 = 0.5,
    // and s24 bytes 0, 0, 0xC0 give -0x400000 / 0x800000 = -0.5. In the last case the header
    // announces 100 bytes but six follow: one 4-byte frame is kept and the two spare bytes are
    // dropped.
    const GoodCase cases[] = {
        {"u8 mono, doubled", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + Chunk("data", Bytes({0, 128, 192}))), 8000,
         {-1.0f, -1.0f, 0.0f, 0.0f, 0.5f, 0.5f}},
        {"s16 stereo", Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", Bytes({0, 0x80, 0xFF, 0x7F}))),
         44100, {-1.0f, 32767 / 32768.0f}},
        {"s24 mono", Riff(Chunk("fmt ", Fmt(1, 1, 48000, 24)) + Chunk("data", Bytes({0, 0, 0xC0}))), 48000,
         {-0.5f, -0.5f}},
        {"s32 mono", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 32)) + Chunk("data", Bytes({0, 0, 0, 0x40}))), 22050,
         {0.5f, 0.5f}},
        {"float stereo, clamped", Riff(Chunk("fmt ", Fmt(3, 2, 8000, 32)) + Chunk("data", f32)), 8000,
         {0.5f, 1.0f}},
        {"extensible s16, four channels keep the front pair",
         Riff(Chunk("fmt ", FmtExtensible(1, 4, 8000, 16)) + Chunk("data", Bytes({0, 0x40, 0, 0xC0, 1, 0, 2, 0}))),
         8000, {0.5f, -0.5f}},
        {"other chunks first, odd one padded, data before fmt",
         Riff(Chunk("LIST", "odd") + Chunk("data", Bytes({0, 0x40})) + Chunk("fmt ", Fmt(1, 1, 8000, 16))), 8000,
         {0.5f, 0.5f}},
        {"data longer than the file: the whole frames there",
         Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16))) + "data" + Bytes({100, 0, 0, 0, 0, 0x40, 0, 0xC0, 0, 0x40}), 8000,
         {0.5f, -0.5f}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(c.file);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.rate, c.rate);
        // Exact comparison works because the expected values are 16-bit fractions of a power of
        // two, which a float holds without rounding.
        EXPECT_EQ(d.stereo, c.stereo);
    }
}

TEST(KitWav, BrokenOrUnsupportedFilesAreRefused)
{
    const std::string data = Chunk("data", Bytes({0, 0, 0, 0}));
    // A plain fmt body is 16 bytes and ends with the bits per sample; keeping 14 cuts that field
    // off.
    std::string shortFmt = Fmt(1, 1, 8000, 16).substr(0, 14);
    // Cutting at 30 leaves 10 of the 16 fmt bytes, after 12 bytes of RIFF header and 8 of chunk
    // header. In the last case the JUNK body starts at 44; adding 0xFFFFFFFF and a pad byte in 32
    // bits would land on 44 again, right at a valid data chunk, so a wrapping reader would accept
    // the file.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + data).substr(4)},
        {"not WAVE", "RIFF\x04\0\0\0AVI "},
        {"no fmt", Riff(data)},
        {"no data", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)))},
        {"fmt too short", Riff(Chunk("fmt ", shortFmt) + data)},
        {"fmt cut off by the end of the file", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16))).substr(0, 30)},
        {"no channels", Riff(Chunk("fmt ", Fmt(1, 0, 8000, 16)) + data)},
        {"rate 0", Riff(Chunk("fmt ", Fmt(1, 1, 0, 16)) + data)},
        {"12-bit PCM", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 12)) + data)},
        {"64-bit float", Riff(Chunk("fmt ", Fmt(3, 1, 8000, 64)) + Chunk("data", std::string(8, '\0')))},
        {"ADPCM", Riff(Chunk("fmt ", Fmt(2, 1, 8000, 4)) + data)},
        {"extensible without its sub-format", Riff(Chunk("fmt ", Fmt(0xFFFE, 1, 8000, 16)) + data)},
        {"no whole frame", Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16)) + Chunk("data", Bytes({1, 2, 3})))},
        {"chunk length wrapping round",
         Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + "JUNK" + Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + data)},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        Decoded d = Decode(file);
        EXPECT_FALSE(d.ok);
    }
}

// The game's own sounds decode to the samples their 16-bit data holds.
TEST(KitWav, TheGamesSoundsDecode)
{
    const std::string bytes = ReadFileBytes(std::string(QUORENTA_SOURCE_DIR) + "/res/snd/rotate.wav");
    ASSERT_GT(bytes.size(), 44u);
    const Decoded d = Decode(bytes);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rate, 44100);
    // Samples are taken to start at byte 44 and run to the end, two bytes each; dividing first
    // drops an odd last byte, then each mono sample counts twice.
    ASSERT_EQ(d.stereo.size(), (bytes.size() - 44) / 2 * 2);
    for (std::size_t i = 0; i < 64; ++i) {
        // Low byte first. Going through uint8_t stops a negative char from spreading its sign over
        // the high byte: 0x00, 0xC0 gives 0xC000, which is -16384 as int16_t, or -0.5.
        const auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[44 + 2 * i]) |
                                                 static_cast<std::uint8_t>(bytes[45 + 2 * i]) << 8);
        EXPECT_EQ(d.stereo[2 * i], s / 32768.0f);
        EXPECT_EQ(d.stereo[2 * i + 1], s / 32768.0f);
    }
}

}  // namespace
