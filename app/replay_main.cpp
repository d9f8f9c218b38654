// Entry point of the headless runner: the real program on scripted input, with screenshots and an event log.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/keeper.h"
#include "app/picture_keeper.h"
#include "app/program.h"
#include "game/difficulties.h"
#include "game/pictures.h"
#include "kit/platform/headless/backend_headless.h"

namespace {

// Turns the command line into the options of a headless backend and of one program start, then
// hands over to RunProgram, whose result becomes the exit status. Options are read left to right,
// and the first bad one ends the run with status 2 before a backend is set. Checks that depend on
// several options wait until the loop is over, since --state may follow --input.
constexpr const char* kUsage =
    "usage: quorenta-replay [--input FILE] [--frames N] [--shot F:PATH]... "
    "[--answer yes|no|input] [--events PATH] [--pace 60] [--state DIR] [--own-pictures yes|no] [--lang ja|en]\n"
    "input lines: F X Y B | F tap X Y B | F key [Alt+|Shift+]NAME | F keyup NAME |\n"
    "             F pad BUTTON [down|up] | F pad stick X Y | F touch [down|move|up] X Y | F drop PATH |\n"
    "             F close\n";

// Returns 2 for main to pass on, so a bad command line is reported and ended in one statement. The
// text goes to stderr, whereas --help prints to stdout and returns 0.
int Usage(const char* problem)
{
    std::fprintf(stderr, "quorenta-replay: %s\n%s", problem, kUsage);
    return 2;
}

// Accepts a whole decimal number from 0 to 100,000,000 and leaves *out untouched otherwise: "12x"
// fails because strtol stops at the x, and "" because it reads nothing.
bool ParseCount(const char* text, int* out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The upper bound keeps the cast to int in range and also rejects the LONG_MAX that strtol
    // returns on overflow.
    if (end == text || *end != '\0' || value < 0 || value > 100'000'000) return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    kit::HeadlessOptions options;
    // Japanese unless asked: the runner never follows the machine's language.
    std::optional<Language> language;
    bool store = false;
    // Every option takes one value.
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        // Tested before the value is looked up, as help needs none. It counts only in an option's
        // place: after --input it would be read as the file name.
        if (arg == "--help" || arg == "-h") {
            std::printf("quorenta-replay: the game on scripted input, headless, for tests\n%s", kUsage);
            return 0;
        }
        // Null when the last option has no value; every test below then fails and the final else
        // reports the option as incomplete.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--input" && value) {
            std::ifstream file(value, std::ios::binary);
            if (!file) return Usage((std::string("cannot read ") + value).c_str());
            std::stringstream text;
            text << file.rdbuf();
            std::string error;
            if (!kit::ParseInputScript(text.str(), &options.input, &error)) {
                return Usage((std::string(value) + ": " + error).c_str());
            }
        } else if (arg == "--frames" && value) {
            if (!ParseCount(value, &options.frames)) return Usage("--frames needs a number");
        } else if (arg == "--shot" && value) {
            const char* colon = std::strchr(value, ':');
            int frame = 0;
            // Splits at the first colon, so "120:a:b.png" means frame 120 and path "a:b.png". An
            // empty frame or an empty path is refused.
            if (!colon || !ParseCount(std::string(value, colon).c_str(), &frame) || colon[1] == '\0') {
                return Usage("--shot needs F:PATH");
            }
            // A later --shot for the same frame replaces the earlier path.
            options.shots[frame] = colon + 1;
        } else if (arg == "--answer" && value) {
            if (std::strcmp(value, "yes") == 0) {
                options.answerYes = true;
            } else if (std::strcmp(value, "no") == 0) {
                options.answerYes = false;
            } else if (std::strcmp(value, "input") == 0) {
                options.answerByInput = true;
            } else {
                return Usage("--answer needs yes, no or input");
            }
        } else if (arg == "--events" && value) {
            options.eventsPath = value;
        } else if (arg == "--state" && value) {
            // The game in progress and the settings are kept here; without it nothing is.
            UseStatePlace(value);
            // Remembered for the check of drop lines after the loop.
            store = true;
        } else if (arg == "--own-pictures" && value) {
            // "no": a store that keeps no own pictures, as the page's (the browser tests compare with it).
            if (std::strcmp(value, "yes") != 0 && std::strcmp(value, "no") != 0) return Usage("--own-pictures takes yes or no");
            OfferOwnPictures(std::strcmp(value, "yes") == 0);
        } else if (arg == "--lang" && value) {
            if (std::strcmp(value, "ja") == 0) {
                language = Language::kJapanese;
            } else if (std::strcmp(value, "en") == 0) {
                language = Language::kEnglish;
            } else {
                return Usage("--lang takes ja or en");
            }
        } else if (arg == "--pace" && value) {
            // 60 is the only pace accepted, so the option comes down to a flag.
            if (std::strcmp(value, "60") != 0) return Usage("--pace takes 60 (frames a second)");
            options.pace = true;
        } else {
            return Usage(("unknown or incomplete option " + arg).c_str());
        }
    }

    // A dropped file becomes one of the player's own pictures, which only a store keeps.
    const auto drop = [](const kit::HeadlessInput& line) { return line.kind == kit::HeadlessInput::Drop; };
    // Looking first prints the notice once, and only if there is something to remove; the run goes
    // on with the remaining lines.
    if (!store && std::any_of(options.input.begin(), options.input.end(), drop)) {
        std::fprintf(stderr, "quorenta-replay: 'drop' lines need --state DIR (own pictures live in the store); ignored\n");
        std::erase_if(options.input, drop);
    }

    ProgramOptions program;
    program.language = language;
    // Test fixture: QUORENTA_TEST_GAME="D:P" starts straight into a game of difficulty D with
    // picture P instead of the title.
    if (const char* game = std::getenv("QUORENTA_TEST_GAME")) {
        int d = -1;
        int p = 0;
        // Both numbers must parse and be in range; otherwise the variable is ignored without a
        // message and the usual start follows.
        if (std::sscanf(game, "%d:%d", &d, &p) == 2 && d >= 0 && d < kDifficultyCount && p >= 0 && p < kPictureCount) {
            // ScreenFlow::Start takes a testDifficulty of 0 or more as the request for a test
            // game, so it is set only after both checks.
            program.testDifficulty = d;
            program.testPicture = p;
        }
    }
    // The options are moved away here, so changes to them, such as the removal of drop lines, must
    // come earlier.
    kit::SetBackend(kit::MakeHeadlessBackend(std::move(options)));
    return RunProgram(program);
}
