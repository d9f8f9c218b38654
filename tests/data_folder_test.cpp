// The game finds its own res/ (beside itself, then in the working directory) and says so plainly, with status 1, when it has none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "tests/support/commands.h"

namespace fs = std::filesystem;

namespace {

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("quorenta-data-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A res/ in `folder`: another program's, or the game's own (with the marker).
    static void MakeRes(const fs::path& folder, bool ours)
    {
        fs::create_directories(folder / "res/img");
        std::ofstream(folder / "res/img/titleLogo.png") << "not a picture";
        if (ours) std::ofstream(folder / "res" / kDataMarker) << "marker\n";
    }

    // Runs `game` from `folder` with no display (the start stops at the window, after the data).
    static int RunGame(const fs::path& game, const fs::path& folder, const std::string& lang, std::string* output)
    {
        return RunCommand("cd " + ShellQuote(folder.string()) +
                              " && env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES LANG=" + lang +
                              " SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 timeout 30 " + ShellQuote(game.string()),
                          output);
    }

    fs::path dir_;
};

TEST_F(DataFolder, FirstPlaceWithTheGamesOwnResWins)
{
    MakeRes(dir_ / "other", false);
    MakeRes(dir_ / "own", true);
    MakeRes(dir_ / "own2", true);
    fs::create_directories(dir_ / "empty");
    struct Case {
        std::vector<fs::path> places;
        fs::path found;
    };
    const Case cases[] = {
        {{dir_ / "own", dir_ / "own2"}, dir_ / "own"},
        {{dir_ / "other", dir_ / "own2"}, dir_ / "own2"},  // another program's res/ is passed over
        {{dir_ / "empty", dir_ / "own"}, dir_ / "own"},
        {{fs::path(), dir_ / "own2"}, dir_ / "own2"},  // no program folder (the browser)
        {{dir_ / "other", dir_ / "empty", dir_ / "missing"}, fs::path()},
        {{}, fs::path()},
    };
    for (const Case& c : cases) EXPECT_EQ(FindDataFolder(c.places), c.found);
}

TEST_F(DataFolder, TheSourceTreesResIsTheGamesOwn)
{
    EXPECT_EQ(FindDataFolder({QUORENTA_SOURCE_DIR}), fs::path(QUORENTA_SOURCE_DIR));
}

TEST_F(DataFolder, GameAloneSaysWhereItLookedAndExitsWithStatusOne)
{
    // The game copied alone into a folder, started from another empty one: as from inside a zip.
    fs::create_directories(dir_ / "game folder");
    fs::create_directories(dir_ / "start");
    const fs::path game = dir_ / "game folder/quorenta";
    fs::copy_file(QUORENTA_GAME, game);
    std::string output;
    EXPECT_EQ(RunGame(game, dir_ / "start", "C.UTF-8", &output), 1) << output;
    EXPECT_NE(output.find("The game's data (the res folder) was not found."), std::string::npos) << output;
    EXPECT_NE(output.find((dir_ / "game folder/res").string()), std::string::npos) << output;
    EXPECT_NE(output.find((dir_ / "start/res").string()), std::string::npos) << output;
    EXPECT_EQ(output.find("could not start"), std::string::npos) << output;

    // Another program's res/ where it starts changes nothing; the message follows the language.
    MakeRes(dir_ / "start", false);
    EXPECT_EQ(RunGame(game, dir_ / "start", "ja_JP.UTF-8", &output), 1) << output;
    EXPECT_NE(output.find("ゲームのデータ (res フォルダ) が見つかりません。zip を展開してから起動してください。"),
              std::string::npos)
        << output;
}

TEST_F(DataFolder, GameStartedBesideAnotherProgramsResFindsItsOwn)
{
    MakeRes(dir_, false);
    std::string output;
    // Past the data: it stops only for want of a display.
    EXPECT_NE(RunGame(QUORENTA_GAME, dir_, "C.UTF-8", &output), 0) << output;
    EXPECT_NE(output.find("quorenta: could not start: "), std::string::npos) << output;
    EXPECT_EQ(output.find("not found"), std::string::npos) << output;
}

}  // namespace
