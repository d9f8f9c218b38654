// Whole games in English at every difficulty give the frames and events recorded once, and looked at
// screen by screen, in tests/data/english_games.txt. The other runners (Node, Wine) are held to the
// native one by tools/compare-runners.sh --lang en, so they must give these frames too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/texts.h"
#include "tests/support/game_plan.h"
#include "tests/support/program_runner.h"

namespace {

// The seed and games tools/compare-runners.sh plays, so a difference found here can be looked at
// there (with --lang en --keep).
constexpr std::uint32_t kSeed = 90210;
constexpr int kEvery = 4;
const char* const kRecorded = "tests/data/english_games.txt";

// FNV-1a over the colours (alpha left out, as the runner's shots have none to compare).
std::uint64_t Digest(const std::uint32_t* pixels, std::size_t count)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i] & 0xFFFFFFu;
        for (int b = 0; b < 3; ++b) {
            h ^= (p >> (8 * b)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

std::uint64_t Digest(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    std::vector<std::uint32_t> bytes(text.begin(), text.end());
    return Digest(bytes.data(), bytes.size());
}

std::string Hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// "game D frame F DIGEST" for each shot frame, then "game D events DIGEST".
std::vector<std::string> PlayInEnglish(const GameChoice& choice)
{
    const GamePlan plan = PlanGames(kSeed, {choice});
    if (plan.games.size() != 1) return {};
    const std::set<int> shots = ShotFrames(plan.games[0], plan.frames, kEvery);
    const std::string game = "game " + std::to_string(choice.difficulty);
    std::vector<std::string> lines;
    HeadlessRun run;
    run.input = plan.script;
    run.frames = plan.frames;
    run.program.language = Language::kEnglish;
    run.onPresent = [&](int frame, const std::uint32_t* pixels) {
        if (shots.count(frame)) {
            lines.push_back(game + " frame " + std::to_string(frame) + " " +
                            Hex(Digest(pixels, std::size_t{KIT_FRAME_SIZE} * KIT_FRAME_SIZE)));
        }
    };
    setenv("QUORENTA_SEED", std::to_string(kSeed).c_str(), 1);
    const HeadlessResult result = RunHeadless(run);
    unsetenv("QUORENTA_SEED");
    if (result.exitCode != 0 || result.presented != plan.frames) return {};
    lines.push_back(game + " events " + Hex(Digest(result.events)));
    return lines;
}

TEST(EnglishGames, EveryDifficultyGivesTheRecordedFramesAndEvents)
{
    std::vector<std::string> played;
    for (const GameChoice& choice : {GameChoice{0, 0}, GameChoice{1, 2}, GameChoice{2, 4}, GameChoice{3, 5}}) {
        const std::vector<std::string> lines = PlayInEnglish(choice);
        ASSERT_FALSE(lines.empty()) << "difficulty " << choice.difficulty << " did not play through";
        played.insert(played.end(), lines.begin(), lines.end());
    }

    // Recording again is for a change meant to alter the English frames, each looked at first.
    if (std::getenv("QUORENTA_RECORD_ENGLISH_GAMES")) {
        std::ofstream out(kRecorded, std::ios::binary);
        for (const std::string& line : played) out << line << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << kRecorded;
        GTEST_SKIP() << "recorded " << played.size() << " lines into " << kRecorded;
    }

    std::ifstream in(kRecorded, std::ios::binary);
    ASSERT_TRUE(in) << kRecorded << " is missing (run from the repository root)";
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);) recorded.push_back(line);
    ASSERT_EQ(recorded.size(), played.size()) << "a different number of shots: the plan of the games changed";
    for (std::size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i], recorded[i])
            << "the first difference; see it with tools/compare-runners.sh --lang en --keep against a runner "
               "built from the commit that recorded the file";
    }
}

}  // namespace
