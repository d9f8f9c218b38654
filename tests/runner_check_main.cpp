// Runner comparison helper: writes whole-game input scripts with their shot frames, and compares two shots pixel by pixel.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/draw/png_io.h"
#include "tests/support/game_plan.h"

namespace fs = std::filesystem;

namespace {

// Prints to stderr and returns 2, so a caller can write `return Usage();` and a bad command line
// stays apart from exit code 1, which means a failed write or differing pictures.
int Usage()
{
    std::fprintf(stderr,
                 "usage: quorenta-runner-check scripts SEED DIR [EVERY]\n"
                 "         writes DIR/game-D.input, DIR/game-D.frames and DIR/game-D.shots for D = 0..3:\n"
                 "         one whole game of difficulty D from the first title back to a title, its\n"
                 "         frame count, and the frames worth a shot (every EVERY-th, default 4, and\n"
                 "         the frames around each phase change); run from the repository root\n"
                 "       quorenta-runner-check same-pixels A.png B.png\n"
                 "         exit 0 when the pixels are identical, 1 with the first difference\n");
    return 2;
}

// Writes `*out` only on success, so a caller's default survives a refused text. The number is
// decimal and `max` itself is still accepted.
bool ParseNumber(const char* text, unsigned long max, unsigned long* out)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // `end == text` catches a text with no digits, such as an empty one; `*end != '\0'` catches
    // leftovers, as in "12x", where parsing stops at the x.
    if (end == text || *end != '\0' || value > max) return false;
    *out = value;
    return true;
}

int WriteScripts(const char* seedText, const char* dirText, const char* everyText)
{
    unsigned long seed = 0;
    unsigned long every = 4;
    // The limit is the largest 32-bit value, so the cast to uint32_t below keeps the seed whole.
    if (!ParseNumber(seedText, 0xFFFFFFFFul, &seed)) return Usage();
    // A missing EVERY keeps the 4 set above. Zero is refused as a step, and the upper limit keeps
    // the later cast to int in range.
    if (everyText && (!ParseNumber(everyText, 100000, &every) || every == 0)) return Usage();
    const fs::path dir = dirText;
    std::error_code error;
    // The error code overload does not throw. A folder that could not be made shows up later, when
    // the streams in it fail to open.
    fs::create_directories(dir, error);
    // The pictures differ between difficulties so that every picture but one is played.
    const GameChoice choices[] = {{0, 0}, {1, 2}, {2, 4}, {3, 5}};
    for (const GameChoice& choice : choices) {
        // Each choice is planned as a game of its own from the same seed, so each script stands
        // alone. A failure at a later difficulty leaves the files of the earlier ones in place.
        const GamePlan plan = PlanGames(static_cast<std::uint32_t>(seed), {choice});
        if (plan.games.size() != 1) {
            std::fprintf(stderr, "quorenta-runner-check: the shuffle of seed %lu, difficulty %d could not be mirrored\n",
                         seed, choice.difficulty);
            return 1;
        }
        const std::string stem = "game-" + std::to_string(choice.difficulty);
        std::ofstream input(dir / (stem + ".input"), std::ios::binary);
        input << plan.script;
        std::ofstream count(dir / (stem + ".frames"), std::ios::binary);
        count << plan.frames << "\n";
        std::ofstream shots(dir / (stem + ".shots"), std::ios::binary);
        for (int f : ShotFrames(plan.games[0], plan.frames, static_cast<int>(every))) shots << f << "\n";
        // A stream that did not open is already in a failed state and ignores what is written to
        // it, so one test after the writes covers opening as well.
        if (!input || !count || !shots) {
            std::fprintf(stderr, "quorenta-runner-check: cannot write into %s\n", dirText);
            return 1;
        }
    }
    return 0;
}

// Returns 1 for an unreadable file or unequal sizes too, so 0 is given only after both pictures
// were decoded and compared in full. Findings go to stdout.
int SamePixels(const char* a, const char* b)
{
    std::vector<std::uint32_t> pa;
    std::vector<std::uint32_t> pb;
    int wa = 0;
    int ha = 0;
    int wb = 0;
    int hb = 0;
    if (!kit::ReadPng(a, &pa, &wa, &ha)) {
        std::printf("%s: not a readable PNG\n", a);
        return 1;
    }
    if (!kit::ReadPng(b, &pb, &wb, &hb)) {
        std::printf("%s: not a readable PNG\n", b);
        return 1;
    }
    // Must come before the pixel loop, which indexes both vectors by the first one's size. Equal
    // pixel counts would not be enough: 2 x 6 and 3 x 4 both hold 12.
    if (wa != wb || ha != hb) {
        std::printf("sizes differ: %d x %d and %d x %d\n", wa, ha, wb, hb);
        return 1;
    }
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (pa[i] != pb[i]) {
            std::size_t count = 0;
            // Counting can start at i because the pixels before it were found equal.
            for (std::size_t j = i; j < pa.size(); ++j) count += pa[j] != pb[j];
            // Pixels lie row by row, so the index splits into column and row: at width 640, index
            // 1285 is (5, 2).
            std::printf("first differing pixel (%zu, %zu): #%08X and #%08X (AARRGGBB); %zu pixels differ\n",
                        i % static_cast<std::size_t>(wa), i / static_cast<std::size_t>(wa),
                        static_cast<unsigned>(pa[i]), static_cast<unsigned>(pb[i]), count);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // argc counts the program name, so 4 means SEED and DIR and 5 adds EVERY. It is tested first,
    // so argv[1] is read only when it exists.
    if (argc >= 4 && argc <= 5 && std::strcmp(argv[1], "scripts") == 0) {
        return WriteScripts(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    }
    if (argc == 4 && std::strcmp(argv[1], "same-pixels") == 0) return SamePixels(argv[2], argv[3]);
    return Usage();
}
