// The mute sign: M shows a speaker (struck through when muting) in the top right corner for 60 frames, over an unchanged frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/files.h"
#include "tests/support/pixels.h"

namespace fs = std::filesystem;

namespace {

struct Diff {
    int inside = 0;   // pixels that differ inside the sign's corner
    int outside = 0;  // and anywhere else
    int red = 0;      // strongly red pixels in the corner of `b`
};

// The sign's corner: 36 x 36, 8 pixels in from the top right.
Diff Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    Diff d;
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
            const bool corner = x >= 596 && x < 632 && y >= 8 && y < 44;
            if (a[i] != b[i]) ++(corner ? d.inside : d.outside);
            const int r = (b[i] >> 16) & 0xFF, g = (b[i] >> 8) & 0xFF;
            if (corner && r > 200 && g < 120) ++d.red;
        }
    }
    return d;
}

TEST(MuteSign, ShowsForSixtyFramesInTheCornerAndLeavesTheFrameAsItWas)
{
    const fs::path dir = fs::temp_directory_path() / ("quorenta-mute-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(WriteFileBytes(dir / "input.txt", "10 key M\n100 key M\n"));
    std::string shots;
    for (int frame : {9, 10, 69, 70, 100, 159, 160}) shots += ShotOption(frame, dir / (std::to_string(frame) + ".png"));
    std::string output;
    ASSERT_EQ(RunCommand(ReplayCommand("--input " + ShellQuote((dir / "input.txt").string()) + " --frames 170" + shots),
                         &output),
              0)
        << output;
    auto shot = [&](int frame) { return ReadPngRgb(dir / (std::to_string(frame) + ".png")); };
    const auto before = shot(9);  // the title stands still
    ASSERT_EQ(before.size(), 640u * 640u);

    struct Case {
        int frame;
        bool sign;
        bool struck;
    };
    for (const Case& c : {Case{10, true, true}, Case{69, true, true}, Case{70, false, false}, Case{100, true, false},
                          Case{159, true, false}, Case{160, false, false}}) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        const Diff d = Compare(before, shot(c.frame));
        EXPECT_EQ(d.outside, 0);
        if (c.sign) {
            EXPECT_GT(d.inside, 300);
            EXPECT_EQ(d.red > 20, c.struck) << d.red << " red pixels";
        } else {
            EXPECT_EQ(d.inside, 0);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
