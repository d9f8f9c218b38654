// Damaged data: each file the game reads missing, empty, truncated or corrupt, and the whole flow still runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/event_log.h"
#include "tests/support/files.h"
#include "tests/support/game_plan.h"
#include "tests/support/pixels.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSeed = 777;

enum class Damage { Missing, Empty, Truncated, Corrupt };

struct Case {
    std::string file;  // relative to the repository, "res/..."
    Damage damage;
};

std::string DamageName(Damage damage)
{
    switch (damage) {
    case Damage::Missing: return "Missing";
    case Damage::Empty: return "Empty";
    case Damage::Truncated: return "Truncated";
    case Damage::Corrupt: return "Corrupt";
    }
    return "";
}

// Every picture, sound and font under res/.
std::vector<Case> Cases()
{
    std::vector<std::string> files;
    const fs::path root = fs::path(QUORENTA_SOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / "res")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".png" || ext == ".wav" || ext == ".otf")) {
            files.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Case> cases;
    for (const std::string& file : files) {
        for (Damage damage : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Corrupt}) {
            cases.push_back({file, damage});
        }
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (char c : info.param.file.substr(4)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + DamageName(info.param.damage);
}

// A working directory whose res/ links to the real files; the test replaces one of them.
fs::path MakeWorkDir(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("quorenta-bad-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    const fs::path root = fs::path(QUORENTA_SOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / "res")) {
        const fs::path target = dir / fs::relative(entry.path(), root);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::create_directories(target.parent_path());
            fs::create_symlink(entry.path(), target);
        }
    }
    return dir;
}

void Spoil(const fs::path& file, Damage damage, const fs::path& original)
{
    std::string bytes = ReadFileBytes(original);
    fs::remove(file);  // the link, never the real file
    if (damage == Damage::Missing) return;
    if (damage == Damage::Empty) {
        bytes.clear();
    } else if (damage == Damage::Truncated) {
        bytes.resize(bytes.size() / 2);
    } else {
        // The signature stays, so the file is taken for what it claims to be; the sizes,
        // formats and tables after it are garbage.
        for (std::size_t i = 24; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ (0xA5 + i * 7));
    }
    WriteFileBytes(file, bytes);
}

struct FlowRun {
    int status = -1;
    std::string output;
    std::vector<std::string> sceneEvents;
    std::map<int, std::vector<std::uint32_t>> shots;
};

FlowRun RunFlow(const fs::path& workDir, const GamePlan& plan, const std::vector<int>& shotFrames)
{
    WriteFileBytes(workDir / "input.txt", plan.script);
    std::string shots;
    for (int f : shotFrames) shots += ShotOption(f, workDir / (std::to_string(f) + ".png"));
    const std::string command =
        ReplayCommand("--input input.txt --events events.txt --frames " + std::to_string(plan.frames) + shots,
                      "QUORENTA_SEED=" + std::to_string(kSeed), workDir);
    FlowRun run;
    run.status = RunCommand(command, &run.output);
    run.sceneEvents = SceneEvents(ReadLines(workDir / "events.txt"));
    for (int f : shotFrames) {
        std::vector<std::uint32_t> pixels = ReadFramePng(workDir / (std::to_string(f) + ".png"));
        if (!pixels.empty()) run.shots[f] = std::move(pixels);
    }
    return run;
}

class BadFiles : public testing::TestWithParam<Case> {};

TEST_P(BadFiles, WholeFlowStillRuns)
{
    const Case& c = GetParam();
    // A damaged puzzle picture is the one played.
    int picture = 0;
    if (c.file.rfind("res/img/solve/", 0) == 0) picture = c.file[14] - '0';
    const GamePlan plan = PlanGames(kSeed, {{0, picture}});
    ASSERT_EQ(plan.games.size(), 1u);
    const PlannedGame& game = plan.games[0];
    // The title, the play screen before the first move, the results, the title again.
    const std::vector<int> shotFrames = {5, game.instructionsClick + 10, game.results + 5, plan.frames - 5};

    const fs::path dir = MakeWorkDir(CaseName({c, 0}));
    Spoil(dir / c.file, c.damage, fs::path(QUORENTA_SOURCE_DIR) / c.file);
    const FlowRun run = RunFlow(dir, plan, shotFrames);
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* report : {"Sanitizer", "runtime error"}) {
        EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;
    }
    EXPECT_EQ(run.sceneEvents, plan.sceneEvents) << "the flow went differently";
    ASSERT_EQ(run.shots.size(), shotFrames.size()) << run.output;

    // A sound only goes silent: every screen is as with intact files.
    if (c.file.rfind("res/snd/", 0) == 0) {
        const fs::path intactDir = MakeWorkDir(CaseName({c, 0}) + "-intact");
        const FlowRun intact = RunFlow(intactDir, plan, shotFrames);
        ASSERT_EQ(intact.status, 0) << intact.output;
        for (int f : shotFrames) EXPECT_EQ(run.shots.at(f), intact.shots.at(f)) << "frame " << f;
        fs::remove_all(intactDir);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EachFile, BadFiles, testing::ValuesIn(Cases()), CaseName);

}  // namespace
