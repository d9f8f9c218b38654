// The source folders stand in layers, kit ← game ← scenes ← app: no file includes a folder above its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders each folder's files may include from (besides the standard and system headers).
const std::map<std::string, std::vector<std::string>> kMayInclude = {
    {"kit", {"kit"}},
    {"game", {"kit", "game"}},
    {"scenes", {"kit", "game", "scenes"}},
};

std::vector<std::string> IncludesAbove(const std::string& folder, const std::vector<std::string>& allowed)
{
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^/"]+)/[^"]*")re");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, kInclude)) continue;
            const std::string top = match[1];
            bool ok = false;
            for (const std::string& a : allowed) ok = ok || top == a;
            if (!ok) found.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    return found;
}

TEST(Layers, NoFolderIncludesOneAboveIt)
{
    for (const auto& [folder, allowed] : kMayInclude) {
        ASSERT_TRUE(fs::is_directory(folder)) << folder << " (run from the repository root)";
        const std::vector<std::string> above = IncludesAbove(folder, allowed);
        std::string listed;
        for (const std::string& line : above) listed += "\n  " + line;
        EXPECT_TRUE(above.empty()) << folder << "/ includes from above it:" << listed;
    }
}

// The check itself sees an include from above: a rule that can never fail guards nothing.
TEST(Layers, SeesAnIncludeFromAbove)
{
    const fs::path scratch = fs::temp_directory_path() / ("quorenta-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(scratch / "game");
    std::ofstream(scratch / "game" / "probe.cpp") << "#include \"game/board_model.h\"\n#include \"app/program.h\"\n";
    const std::vector<std::string> above = IncludesAbove((scratch / "game").string(), {"kit", "game"});
    fs::remove_all(scratch);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_NE(above[0].find("app/program.h"), std::string::npos);
}

}  // namespace
