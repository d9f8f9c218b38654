// Whole-program test through the replay runner: title, difficulty, picture, a solved game,
// results and the return to a new title, twice in a row, with frame-exact scene hand-overs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/event_log.h"
#include "tests/support/files.h"
#include "tests/support/game_plan.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSeed = 20240611;

TEST(MenusFlow, GameFollowsGameThroughTheRunner)
{
    // Two "Easy" games on the first picture, each solved by undoing its shuffle.
    const GamePlan plan = PlanGames(kSeed, {{0, 0}, {0, 0}});
    ASSERT_EQ(plan.games.size(), 2u) << "the shuffles could not be mirrored";

    const fs::path dir = fs::temp_directory_path() / ("quorenta-flow-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path input = dir / "input.txt";
    const fs::path events = dir / "events.txt";
    ASSERT_TRUE(WriteFileBytes(input, plan.script));
    const std::string command =
        ReplayCommand("--input " + ShellQuote(input.string()) + " --events " + ShellQuote(events.string()) +
                          " --frames " + std::to_string(plan.frames),
                      "QUORENTA_SEED=" + std::to_string(kSeed) + " SDL_AUDIODRIVER=dummy");
    std::string output;
    ASSERT_EQ(RunCommand(command, &output), 0) << command << "\n" << output;

    const std::vector<std::string> all = ReadLines(events);
    std::string joined;
    for (const std::string& line : all) joined += line + "\n";
    EXPECT_EQ(SceneEvents(all), plan.sceneEvents) << "the runner's events:\n" << joined;

    // The clear sound in the frame each board is solved.
    std::vector<int> clearFrames;
    for (const PlannedGame& game : plan.games) clearFrames.push_back(game.solved);
    EXPECT_EQ(FramesOf(all, "sound-play res/snd/clear.wav once"), clearFrames);
    // The music starts with each difficulty selection and stops at the end of each transition.
    const std::vector<int> music = FramesOf(all, "sound-play res/snd/bgm.wav loop");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0], 50);
    const std::vector<int> stops = FramesOf(all, "sound-stop res/snd/bgm.wav");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(music[1], stops[0] + 50);
    fs::remove_all(dir);
}

}  // namespace
