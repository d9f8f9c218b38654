// Tests of the question drawn in the window: its picture over the last frame, its keys and mouse, and the frame loop standing still.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/shared_state.h"
#include "game/game_main.h"
#include "tests/support/program_runner.h"

namespace {

// An Easy game of the first picture from its preparation on; from frame 200 a close press asks
// the quit question.
HeadlessRun GameRun(const std::string& input, int frames)
{
    instructionsBlink = 0;  // carried from game to game; each run starts it afresh
    HeadlessRun run;
    run.input = input;
    run.frames = frames;
    run.answerByInput = true;
    run.program.testDifficulty = 0;
    return run;
}

// Event texts of one kind ("answer", "message"), with their frames.
std::vector<std::string> Lines(const HeadlessResult& result, const std::string& kind)
{
    std::vector<std::string> found;
    for (const std::string& line : result.events) {
        if (line.find(" " + kind + " ") != std::string::npos) found.push_back(line);
    }
    return found;
}

constexpr int kAsk = 200;
// The buttons' centres: はい and いいえ.
constexpr int kYesX = 244, kNoX = 396, kButtonY = 368;

TEST(Dialog, KeysAndMouseAnswerTheQuestion)
{
    const struct {
        const char* input;     // after "200 close"
        const char* answer;    // the answer's event line
    } cases[] = {
        {"203 key Y\n", "203 answer yes"},
        {"203 key N\n", "203 answer no"},
        {"203 key Escape\n", "203 answer no"},
        {"203 key Return\n", "203 answer yes"},  // はい has the focus at first
        {"203 key Tab\n204 key Return\n", "204 answer no"},
        {"203 key Right\n204 key Left\n205 key Keypad Enter\n", "205 answer yes"},
        {"203 key Down\n204 key Space\n", "204 answer no"},
        // A tap reads down twice: pressed at 203 and 204, released at 205.
        {"203 tap 244 368 1\n", "205 answer yes"},
        {"203 tap 396 368 1\n", "205 answer no"},
        // A finger's tap answers as the click does, though the pointer leaves the frame after it.
        {"203 touch 244 368\n", "205 answer yes"},
        {"203 touch down 396 368\n203 touch up 396 368\n", "205 answer no"},
        // A quick click is not lost when the mouse moves on before its release is read.
        {"203 tap 396 368 1\n204 10 10 0\n", "205 answer no"},
        // Nor when it moves on before the frame reads the click at all: judged where it happened.
        {"203 tap 396 368 1\n203 10 10 0\n", "205 answer no"},
        // A long press is the right button, which answers nothing.
        {"203 touch down 244 368\n250 touch up 244 368\n253 key N\n", "253 answer no"},
        // A press on one button released on the other answers nothing.
        {"203 244 368 1\n206 396 368 1\n207 396 368 0\n209 key N\n", "209 answer no"},
        // Another close press, or keys the box has no use for, leave the question open.
        {"202 close\n203 key Z\n204 key Alt+Y\n206 key Y\n", "206 answer yes"},
    };
    for (const auto& c : cases) {
        const HeadlessResult result = RunHeadless(GameRun(std::to_string(kAsk) + " close\n" + c.input, 260));
        EXPECT_EQ(Lines(result, "answer"), std::vector<std::string>{c.answer}) << c.input;
        EXPECT_EQ(Lines(result, "message").size(), 1u) << c.input;
        const bool yes = std::string(c.answer).find("yes") != std::string::npos;
        // Yes ends the program at once; no goes on to the end of the run.
        EXPECT_EQ(result.presented, yes ? std::stoi(c.answer) - 1 : 260) << c.input;
    }
}

TEST(Dialog, DrawnOverTheLastFrameWhileTheGameStandsStill)
{
    // The same game with the question answered at once, and answered five frames later.
    HeadlessRun at = GameRun(std::to_string(kAsk) + " close\n", 230);
    at.answerByInput = false;
    at.capture = {kAsk - 1, kAsk, 220};
    const HeadlessResult instant = RunHeadless(at);

    HeadlessRun later = GameRun(std::to_string(kAsk) + " close\n" + std::to_string(kAsk) + " " +
                                    std::to_string(kNoX) + " " + std::to_string(kButtonY) + " 0\n204 0 0 0\n205 key N\n",
                                235);
    later.capture = {kAsk, kAsk + 2, kAsk + 5, 225};
    const HeadlessResult asked = RunHeadless(later);
    ASSERT_EQ(asked.frames.size(), 4u);

    const auto& before = instant.frames.at(kAsk - 1);
    const auto& box = asked.frames.at(kAsk + 2);
    // Outside the card: the last frame under black at alpha 96.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{600, 620}, std::pair{320, 100}}) {
        const std::uint32_t under = PixelAt(before, x, y);
        std::uint32_t dimmed = 0;
        for (int shift : {16, 8, 0}) dimmed |= (((under >> shift) & 0xFF) * 159 / 255) << shift;
        EXPECT_EQ(PixelAt(box, x, y), dimmed) << x << "," << y;
    }
    EXPECT_EQ(PixelAt(box, 320, 340), 0xFFFFFFu) << "the card";
    EXPECT_EQ(PixelAt(box, 150, 236), 0xE0F4F4u) << "the caption band";
    EXPECT_EQ(PixelAt(box, kYesX - 50, kButtonY - 12), 0x3080C0u) << "はい";
    EXPECT_EQ(PixelAt(box, kNoX - 50, kButtonY - 12), 0x235F8Fu) << "いいえ under the mouse, darkened";
    EXPECT_EQ(PixelAt(box, kYesX, kButtonY - 20), 0x004040u) << "the focus ring round はい";
    EXPECT_EQ(asked.frames.at(kAsk), box) << "the box stays as it is";

    // Answered, the game's frame goes on where it stood: the same pictures, five frames later.
    EXPECT_EQ(asked.frames.at(kAsk + 5), instant.frames.at(kAsk));
    EXPECT_EQ(asked.frames.at(225), instant.frames.at(220));
}

}  // namespace
