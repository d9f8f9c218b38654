// Tests of the desktop keys through the runner's key lines: Escape as the close button, full screen, mute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shared_state.h"
#include "kit/kit.h"
#include "kit/platform/backend.h"
#include "kit/platform/headless/backend_headless.h"
#include "kit/sound/sound_internal.h"
#include "tests/support/program_runner.h"

namespace {

bool Logged(const HeadlessResult& result, const std::string& line)
{
    for (const std::string& event : result.events) {
        if (event == line) return true;
    }
    return false;
}

TEST(Keys, EscapeIsTheCloseButton)
{
    // On the title it ends the program at the next pump, as the close button does.
    HeadlessRun title;
    title.input = "30 key Escape\n";
    const HeadlessResult ended = RunHeadless(title);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.presented, 29);

    // In the game it asks the quit question; yes ends the program.
    HeadlessRun game;
    game.input = "200 key Escape\n";
    game.answerYes = true;
    game.program.testDifficulty = 0;  // straight into an Easy game of the first picture
    const HeadlessResult asked = RunHeadless(game);
    EXPECT_TRUE(Logged(asked, "200 message 終了確認 | ゲームを終了しますか?"));
    EXPECT_EQ(asked.presented, 199);
}

TEST(Keys, FullScreenAndMuteToggle)
{
    HeadlessRun run;
    run.input = "3 key F11\n4 key Alt+Return\n5 key M\n6 key m\n7 key M\n8 key F10\n";
    run.frames = 10;
    bool mutedAt6 = true;
    bool mutedAt7 = false;
    run.onPresent = [&](int frame, const std::uint32_t*) {
        if (frame == 6) mutedAt6 = kit::Muted();
        if (frame == 7) mutedAt7 = kit::Muted();
    };
    const HeadlessResult result = RunHeadless(run);
    std::vector<std::string> switched;
    for (const std::string& event : result.events) {
        if (event.find(" window ") != std::string::npos || event.find(" mute ") != std::string::npos) {
            switched.push_back(event);
        }
    }
    EXPECT_EQ(switched, (std::vector<std::string>{"3 window fullscreen", "4 window windowed", "5 mute on",
                                                  "6 mute off", "7 mute on"}));
    EXPECT_FALSE(mutedAt6);
    EXPECT_TRUE(mutedAt7);
    EXPECT_EQ(result.presented, 10) << "no key ends or stalls the run";
}

// What the program asks before start-up: the frame's area and rate, windowed or full screen; asked
// once, until the shutdown.
TEST(Keys, ScreenModeAndWindowModeAreSettledBeforeStartUp)
{
    std::vector<std::string> events;
    kit::HeadlessOptions options;
    options.events = &events;
    kit::SetBackend(kit::MakeHeadlessBackend(std::move(options)));
    EXPECT_EQ(KitScreenMode(320, 320, 60), -1);  // the kit draws one frame size
    EXPECT_EQ(KitScreenMode(KIT_FRAME_SIZE, KIT_FRAME_SIZE, 0), -1);
    EXPECT_EQ(KitScreenMode(KIT_FRAME_SIZE, KIT_FRAME_SIZE, 30), 0);
    EXPECT_EQ(KitChangeWindowMode(0), 0);
    ASSERT_EQ(KitStartup(), 0);
    EXPECT_EQ(kit::FrameRate(), 30);
    EXPECT_EQ(KitScreenMode(KIT_FRAME_SIZE, KIT_FRAME_SIZE, 60), -1);  // too late
    EXPECT_EQ(KitChangeWindowMode(1), -1);
    KitShutdown();
    EXPECT_EQ(kit::FrameRate(), kit::kDefaultFrameRate);
    kit::SetBackend(nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"0 window fullscreen"});
}

}  // namespace
