// Tests of the menu scenes: title and credits, difficulty and picture selection, return transition.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/shared_state.h"
#include "app/scene_list.h"
#include "app/screen_flow.h"
#include "kit/kit.h"
#include "kit/draw/png_io.h"
#include "scenes/credit.h"
#include "scenes/diff_selector.h"
#include "scenes/dissolver.h"
#include "scenes/pic_selector.h"
#include "scenes/title.h"
#include "tests/support/event_log.h"
#include "tests/support/input_script.h"
#include "tests/support/program_runner.h"
#include "tests/support/scenes.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kMenuBlue = 0x3080C0;  // KitRGB(48, 128, 192)
constexpr std::uint32_t kOrange = 0xFFA000;
const char* const kDecide = "res/snd/decide.wav";
const char* const kBgm = "res/snd/bgm.wav";

// ---- the event log -------------------------------------------------------------

std::string Play(const char* path, const char* mode = "once")
{
    return std::string("sound-play ") + path + " " + mode;
}

// ---- pixels -----------------------------------------------------------------

int Channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// Pixels in [x1, x2) x [y1, y2) for which the test holds.
int CountPixels(const std::vector<std::uint32_t>& frame, int x1, int y1, int x2, int y2,
                const std::function<bool(std::uint32_t)>& test)
{
    int count = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) count += test(PixelAt(frame, x, y)) ? 1 : 0;
    }
    return count;
}

bool NearWhite(std::uint32_t c)
{
    return Channel(c, 16) > 240 && Channel(c, 8) > 240 && Channel(c, 0) > 240;
}

// ---- starting a test from a given scene ----------------------------------------

// The scenes a test starts from, added in the first frame (when the shared font and
// sounds exist, unlike at start-up).
std::vector<std::pair<int, std::function<Scene*()>>> launchList;

class Launcher : public Scene {
public:
    void Update() override
    {
        for (auto& [layer, make] : launchList) AddScene(make(), layer);
        RemoveScene(1);
    }
};

HeadlessRun LaunchRun(std::vector<std::pair<int, std::function<Scene*()>>> scenes)
{
    launchList = std::move(scenes);
    HeadlessRun run;
    run.program.firstScene = []() -> Scene* { return new Launcher(); };
    run.program.firstLayer = 1;
    return run;
}

// Stands in for the game under the return transition: black, and says when it dies.
bool standInDestroyed = false;

class BlackScene : public Scene {
public:
    void Update() override { KitBox(0, 0, 640, 640, KitRGB(0, 0, 0), 1); }
    ~BlackScene() override { standInDestroyed = true; }
};

// Runs one frame per case with the mouse at the case's (x, y), keeping every frame.
template <class Case, std::size_t N>
HeadlessResult RunAtEachPosition(HeadlessRun run, const Case (&cases)[N])
{
    Script script;
    for (std::size_t k = 0; k < N; ++k) {
        script.At(static_cast<int>(k) + 1, cases[k].x, cases[k].y);
        run.capture.insert(static_cast<int>(k) + 1);
    }
    run.input = script.text;
    run.frames = static_cast<int>(N);
    return RunHeadless(run);
}

// ---- title --------------------------------------------------------------------

// Entry 0's box is (192, 352, 448, 416), entry 1's (192, 416, 448, 480); both half-open.
TEST(Title, MenuLightsOnlyInsideTheHalfOpenBoxes)
{
    struct Case {
        int x, y, lit;  // lit: entry index, -1 none
    };
    const Case cases[] = {
        {447, 352, 0}, {448, 400, -1}, {192, 415, 0}, {191, 400, -1},
        {320, 416, 1}, {320, 351, -1}, {320, 479, 1}, {320, 480, -1},
    };
    const HeadlessResult result = RunAtEachPosition(HeadlessRun(), cases);

    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
        SCOPED_TRACE("mouse at " + std::to_string(cases[k].x) + ", " + std::to_string(cases[k].y));
        const auto& frame = result.frames.at(k + 1);
        EXPECT_EQ(PixelAt(frame, 196, 356) == kMenuBlue, cases[k].lit == 0);
        EXPECT_EQ(PixelAt(frame, 196, 420) == kMenuBlue, cases[k].lit == 1);
    }
}

TEST(Title, ClickOnTheRightEdgeIsIgnoredAndTheSharedEdgeChoosesCredits)
{
    HeadlessRun run;
    run.input = Script().Click(5, 448, 400).Click(10, 320, 416).text;
    run.frames = 52;
    const HeadlessResult result = RunHeadless(run);
    EXPECT_EQ(FramesOf(result.events, Play(kDecide)), std::vector<int>{10});
    EXPECT_EQ(FramesOf(result.events, "add-scene 150"), std::vector<int>{50});
}

// "ゲームスタート": the box stays lit, the text blinks four frames on and four off, and in
// the frame the counter is found at 40 the title hands over to the difficulty selection.
TEST(Title, StartBlinksFortyFramesThenHandsOverInTheSameFrame)
{
    HeadlessRun run;
    run.input = Script().Click(6, 320, 380).text;
    run.frames = 47;
    for (int f = 5; f <= 47; ++f) run.capture.insert(f);
    std::map<int, std::vector<int>> layers;
    std::map<int, int> choiceFrames;
    run.onPresent = [&](int frame, const std::uint32_t*) {
        layers[frame] = Layers();
        if (sTitle* title = SceneAt<sTitle>(100)) choiceFrames[frame] = title->choiceFrame;
    };
    const HeadlessResult result = RunHeadless(run);

    EXPECT_EQ(FramesOf(result.events, Play(kDecide)), std::vector<int>{6});
    EXPECT_EQ(FramesOf(result.events, "add-scene 100"), std::vector<int>{0});
    for (int f = 6; f <= 45; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(layers[f], std::vector<int>{100});
        EXPECT_EQ(choiceFrames[f], f - 5);
        const auto& frame = result.frames.at(f);
        EXPECT_EQ(PixelAt(frame, 196, 356), kMenuBlue);
        const bool textShown = CountPixels(frame, 192, 352, 448, 416, NearWhite) > 0;
        EXPECT_EQ(textShown, ((f - 6) / 4) % 2 == 0);
    }
    EXPECT_EQ(EventsAt(result.events, 46),
              (std::vector<std::string>{"sound-volume res/snd/bgm.wav 255", Play(kBgm, "loop"),
                                        "add-scene 300", "remove-scene 100"}));
    EXPECT_EQ(layers[46], std::vector<int>{300});
    // The title drew nothing in its last frame: its footer is gone, the selection shows.
    EXPECT_GT(CountPixels(result.frames.at(45), 32, 592, 300, 612, [](std::uint32_t c) { return c != kWhite; }), 0);
    EXPECT_EQ(CountPixels(result.frames.at(46), 0, 560, 640, 640, [](std::uint32_t c) { return c != kWhite; }), 0);
    EXPECT_EQ(PixelAt(result.frames.at(46), 196, 260), 0x0080FFu);  // "Easy"
}

TEST(Title, CreditsOpenCloseOnTheSecondHeldFrameAndTheNextChoiceTakes41Frames)
{
    HeadlessRun run;
    run.input = Script()
                    .Click(6, 320, 440)   // "クレジット"
                    .Click(50, 320, 380)  // a one-frame press: ignored by menu and overlay
                    .At(59, 320, 380, 1)  // held: 1 in frame 60, 2 in frame 61, 3 in 62
                    .At(62, 320, 380, 0)
                    .Click(70, 320, 380)  // "ゲームスタート" again
                    .text;
    run.frames = 112;
    for (int f = 46; f <= 112; ++f) run.capture.insert(f);
    std::map<int, bool> creditsOpen;
    std::map<int, std::vector<int>> layers;
    run.onPresent = [&](int frame, const std::uint32_t*) {
        layers[frame] = Layers();
        if (sTitle* title = SceneAt<sTitle>(100)) creditsOpen[frame] = title->creditsOpen;
    };
    const HeadlessResult result = RunHeadless(run);

    EXPECT_EQ(FramesOf(result.events, Play(kDecide)), (std::vector<int>{6, 70}));
    EXPECT_EQ(FramesOf(result.events, "add-scene 150"), std::vector<int>{46});
    EXPECT_EQ(FramesOf(result.events, "remove-scene 150"), std::vector<int>{61});
    for (int f = 46; f <= 60; ++f) {
        EXPECT_EQ(layers[f], (std::vector<int>{100, 150})) << "frame " << f;
        EXPECT_TRUE(creditsOpen[f]) << "frame " << f;
    }
    EXPECT_EQ(layers[61], std::vector<int>{100});
    EXPECT_FALSE(creditsOpen[61]);

    // The overlay: the title darkened by a quarter of black, an opaque white band, black text.
    const auto& open = result.frames.at(46);
    const std::uint32_t dark = PixelAt(open, 4, 4);
    EXPECT_EQ(Channel(dark, 16), Channel(dark, 0));
    EXPECT_NEAR(Channel(dark, 16), 191, 1);
    EXPECT_EQ(PixelAt(open, 4, 196), kWhite);
    EXPECT_EQ(PixelAt(open, 4, 476), kWhite);
    EXPECT_EQ(PixelAt(open, 4, 484), dark);
    EXPECT_GT(CountPixels(open, 96, 240, 300, 260, [](std::uint32_t c) { return c < 0x404040; }), 0);
    EXPECT_EQ(CountPixels(open, 0, 192, 640, 480, [](std::uint32_t c) { return (c & 0xFF) > (c >> 16 & 0xFF) + 8; }), 0)
        << "the menu's blue box shows through the band";

    // choiceFrame restarted at -1: the first blink phase is five frames, the hand-over 41 frames on.
    for (int f = 70; f <= 80; ++f) {
        const bool textShown = CountPixels(result.frames.at(f), 192, 352, 448, 416, NearWhite) > 0;
        EXPECT_EQ(textShown, f <= 74 || f >= 79) << "frame " << f;
    }
    EXPECT_EQ(FramesOf(result.events, "add-scene 300"), std::vector<int>{111});
    EXPECT_EQ(FramesOf(result.events, "remove-scene 100"), std::vector<int>{111});
}

// ---- difficulty selection ----------------------------------------------------

HeadlessRun DiffRun() { return LaunchRun({{300, [] { return static_cast<Scene*>(new sDiffSelector()); }}}); }

TEST(DiffSelector, StartsTheMusicAtFullVolume)
{
    HeadlessRun run = DiffRun();
    run.frames = 2;
    const HeadlessResult result = RunHeadless(run);
    EXPECT_EQ(EventsAt(result.events, 1), (std::vector<std::string>{"sound-volume res/snd/bgm.wav 255",
                                                              Play(kBgm, "loop"), "add-scene 300",
                                                              "remove-scene 1"}));
}

// Button i is (192, b - 48, 320, b) with b = 304, 368, 432, 496; hovering darkens it by half.
TEST(DiffSelector, HoverEdges)
{
    struct Case {
        int x, y, hovered;
    };
    const Case cases[] = {
        {319, 280, 0}, {320, 280, -1}, {192, 256, 0}, {191, 280, -1}, {200, 304, -1},
        {200, 255, -1}, {192, 320, 1}, {200, 495, 3}, {200, 496, -1},
    };
    const std::uint32_t colours[] = {0x0080FF, 0x40D000, 0xE0E000, 0xE00000};
    const HeadlessResult result = RunAtEachPosition(DiffRun(), cases);
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
        for (int i = 0; i < 4; ++i) {
            const int b = 304 + 64 * i;
            EXPECT_EQ(PixelAt(result.frames.at(k + 1), 194, b - 46) == colours[i], cases[k].hovered != i)
                << "mouse at " << cases[k].x << ", " << cases[k].y << ", button " << i;
        }
    }
}

TEST(DiffSelector, OnlyTheFirstLeftClickCountsAndTheHandOverComesFortyFramesLater)
{
    HeadlessRun run = DiffRun();
    run.input = Script()
                    .Click(10, 200, 280, 2)  // right button only
                    .Click(12, 320, 280)     // right edge, outside
                    .Click(14, 200, 304)     // bottom edge of "Easy", outside
                    .Click(26, 192, 320, 3)  // both buttons, top-left corner of "Normal"
                    .Click(30, 200, 460)     // "Extra": too late
                    .At(31, 0, 0)
                    .text;
    run.frames = 67;
    for (int f = 25; f <= 67; ++f) run.capture.insert(f);
    std::map<int, std::vector<int>> layers;
    std::map<int, int> difficulties;
    run.onPresent = [&](int frame, const std::uint32_t*) {
        layers[frame] = Layers();
        difficulties[frame] = screenFlow.ChosenDifficulty();
    };
    const HeadlessResult result = RunHeadless(run);

    EXPECT_EQ(FramesOf(result.events, Play(kDecide)), std::vector<int>{26});
    EXPECT_EQ(EventsAt(result.events, 66), (std::vector<std::string>{"add-scene 200", "remove-scene 300"}));
    EXPECT_EQ(layers[65], std::vector<int>{300});
    EXPECT_EQ(difficulties[65], 0);
    EXPECT_EQ(difficulties[66], 1);
    EXPECT_EQ(layers[66], std::vector<int>{200});

    const std::uint32_t easy = 0x0080FF, normal = 0x40D000, hard = 0xE0E000;
    auto boxPixel = [&](int frame, int i) { return PixelAt(result.frames.at(frame), 194, 304 + 64 * i - 46); };
    auto nameShown = [&](int frame, int i) {
        const int b = 304 + 64 * i;
        return CountPixels(result.frames.at(frame), 192, b - 48, 320, b, NearWhite) > 0;
    };
    // The frame of the click: the chosen box plain and nameless, earlier buttons not yet
    // faded, later ones already.
    EXPECT_EQ(boxPixel(26, 0), easy);
    EXPECT_EQ(boxPixel(26, 1), normal);
    EXPECT_FALSE(nameShown(26, 1));
    EXPECT_NE(boxPixel(26, 2), hard);
    EXPECT_NE(boxPixel(27, 0), easy);
    // The mouse on "Extra" after the choice: faded, not darkened further.
    EXPECT_EQ(boxPixel(30, 3), boxPixel(31, 3));
    // Frame 66 is the selection's last: choiceFrame 40, its name hidden.
    for (int f = 26; f <= 66; ++f) EXPECT_EQ(nameShown(f, 1), ((f - 26) / 4) % 2 == 1) << "frame " << f;
    // A faded name is still drawn, lighter than its faded box.
    EXPECT_GT(CountPixels(result.frames.at(30), 192, 256, 320, 304,
                          [](std::uint32_t c) { return Channel(c, 16) > 170; }),
              0);
}

// ---- picture selection -------------------------------------------------------

// A working directory with made-up pictures: 0 twice as wide as high (four stripes),
// 1 half as wide as high (red), the others missing; the selection frame a small magenta square.
class PicSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path source = QUORENTA_SOURCE_DIR;
        dir_ = fs::temp_directory_path() / ("quorenta-menus-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "res/img/solve");
        for (const auto& entry : fs::directory_iterator(source / "res")) {
            if (entry.path().filename() != "img") fs::create_directory_symlink(entry.path(), dir_ / "res" / entry.path().filename());
        }
        std::vector<std::uint32_t> wide(256 * 128);
        const std::uint32_t stripes[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 256; ++x) wide[y * 256 + x] = stripes[x / 64];
        }
        ASSERT_TRUE(kit::WritePng((dir_ / "res/img/solve/0.png").c_str(), wide.data(), 256, 128));
        std::vector<std::uint32_t> narrow(64 * 128, 0xFFFF0000);
        ASSERT_TRUE(kit::WritePng((dir_ / "res/img/solve/1.png").c_str(), narrow.data(), 64, 128));
        std::vector<std::uint32_t> frame(8 * 8, 0xFFFF00FF);
        ASSERT_TRUE(kit::WritePng((dir_ / "res/img/imgSelected.png").c_str(), frame.data(), 8, 8));
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override
    {
        if (!previous_.empty()) fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    fs::path previous_;
};

HeadlessRun PicRun() { return LaunchRun({{200, [] { return static_cast<Scene*>(new sPicSelector(0)); }}}); }

TEST_F(PicSelectorTest, ThumbnailsAreScaledToHeight128CentredAndClipped)
{
    HeadlessRun run = PicRun();
    run.input = Script().At(1, 0, 0).At(3, 300, 200).text;
    run.frames = 3;
    run.capture = {2, 3};
    const HeadlessResult result = RunHeadless(run);
    const auto& plain = result.frames.at(2);
    // Cell 0 (96..224) shows the middle half of the wide picture: green, then blue.
    EXPECT_EQ(PixelAt(plain, 96, 176), 0x00FF00u);
    EXPECT_EQ(PixelAt(plain, 159, 303), 0x00FF00u);
    EXPECT_EQ(PixelAt(plain, 160, 200), 0x0000FFu);
    EXPECT_EQ(PixelAt(plain, 223, 200), 0x0000FFu);
    EXPECT_EQ(PixelAt(plain, 95, 200), kWhite);
    EXPECT_EQ(PixelAt(plain, 224, 200), kWhite);
    // Cell 1 (256..384) shows the narrow picture whole, 64 wide in the middle.
    EXPECT_EQ(PixelAt(plain, 287, 200), kWhite);
    EXPECT_EQ(PixelAt(plain, 288, 200), 0xFF0000u);
    EXPECT_EQ(PixelAt(plain, 351, 200), 0xFF0000u);
    EXPECT_EQ(PixelAt(plain, 352, 200), kWhite);
    // Cell 2's picture is missing: an empty cell.
    EXPECT_EQ(CountPixels(plain, 416, 176, 544, 304, [](std::uint32_t c) { return c != kWhite; }), 0);
    // Hovered, the narrow picture's empty sides show the blue border colour.
    const auto& hovered = result.frames.at(3);
    EXPECT_EQ(PixelAt(hovered, 249, 170), kMenuBlue);
    EXPECT_EQ(PixelAt(hovered, 260, 200), kMenuBlue);
    EXPECT_EQ(PixelAt(hovered, 300, 200), 0xFF0000u);
    EXPECT_EQ(PixelAt(hovered, 391, 311), kMenuBlue);
    EXPECT_EQ(PixelAt(hovered, 392, 200), kWhite);
}

TEST_F(PicSelectorTest, SelectionConfirmationWipeAndHandOver)
{
    HeadlessRun run = PicRun();
    run.input = Script()
                    .At(1, 0, 0)
                    .Click(5, 320, 520)   // "決定" before any picture: dead
                    .Click(10, 480, 240)  // cell 2, whose picture is missing
                    .At(11, 0, 0)
                    .Click(14, 100, 200)  // cell 0
                    .At(16, 0, 0)
                    .At(18, 240, 504)     // hover the button's top-left corner
                    .Click(20, 399, 535)  // confirm at its bottom-right corner
                    .Click(25, 320, 520)  // again: only the sound
                    .Click(30, 300, 200)  // cell 1 after the confirmation
                    .At(31, 0, 0)
                    .text;
    run.frames = 120;  // the game is added in frame 120 and never runs here
    for (int f = 1; f <= 120; ++f) run.capture.insert(f);
    std::map<int, std::vector<int>> layers;
    std::map<int, std::pair<int, bool>> state;
    run.onPresent = [&](int frame, const std::uint32_t*) {
        layers[frame] = Layers();
        if (auto* pic = SceneAt<sPicSelector>(200)) state[frame] = {pic->picture, pic->hasChosen};
    };
    const HeadlessResult result = RunHeadless(run);

    auto frame = [&](int f) -> const std::vector<std::uint32_t>& { return result.frames.at(f); };
    auto label = [&](int f, const std::function<bool(std::uint32_t)>& test) {
        return CountPixels(frame(f), 240, 504, 400, 536, test);
    };
    auto nonWhite = [](std::uint32_t c) { return c != kWhite; };
    auto strongRed = [](std::uint32_t c) { return Channel(c, 16) > 200 && Channel(c, 8) < 40; };

    // Before a picture is chosen the button is a faded label that ignores the mouse.
    EXPECT_EQ(state[5], std::make_pair(-1, false));
    EXPECT_GT(label(5, nonWhite), 0);
    EXPECT_EQ(label(5, [](std::uint32_t c) { return Channel(c, 8) < 150; }), 0);

    // The sound plays for "決定" only; a missing picture is still selectable.
    EXPECT_EQ(FramesOf(result.events, Play(kDecide)), (std::vector<int>{20, 25}));
    EXPECT_EQ(state[10], std::make_pair(2, false));
    EXPECT_EQ(PixelAt(frame(10), 418, 178), 0xFF00FFu);   // selection frame on the empty cell
    EXPECT_EQ(PixelAt(frame(10), 412, 240), kMenuBlue);  // hover border
    EXPECT_EQ(state[14], std::make_pair(0, false));
    EXPECT_EQ(PixelAt(frame(14), 98, 178), 0xFF00FFu);
    EXPECT_EQ(PixelAt(frame(14), 418, 178), kWhite);

    // Chosen: an opaque red label, no box until hovered.
    EXPECT_GT(label(16, strongRed), 0);
    EXPECT_EQ(PixelAt(frame(16), 242, 506), kWhite);
    EXPECT_EQ(PixelAt(frame(18), 242, 506), 0xE00000u);
    EXPECT_GT(label(18, NearWhite), 0);

    // Confirmed: the label blinks in the box (hidden for choiceFrame 0..3), the thumbnails
    // no longer react and the others fade.
    EXPECT_EQ(state[20], std::make_pair(0, true));
    EXPECT_EQ(state[30], std::make_pair(0, true));
    for (int f = 20; f <= 59; ++f) {
        EXPECT_EQ(PixelAt(frame(f), 242, 506), 0xE00000u) << "frame " << f;
        EXPECT_EQ(label(f, NearWhite) > 0, ((f - 20) / 4) % 2 == 1) << "frame " << f;
    }
    EXPECT_EQ(PixelAt(frame(30), 252, 200), kWhite);  // no hover border
    EXPECT_NE(PixelAt(frame(30), 300, 200), 0xFF0000u);
    EXPECT_EQ(PixelAt(frame(30), 100, 200), 0x00FF00u);

    // The wipe: choiceFrame = f - 20; n = (cf - 40)^2 / 3, the orange reaching x = n - 96 with
    // an arrow head to (n, 320).
    EXPECT_EQ(CountPixels(frame(59), 0, 0, 640, 640, [](std::uint32_t c) { return c == kOrange; }), 0);
    EXPECT_EQ(PixelAt(frame(90), 203, 10), kOrange);   // cf 70: n = 300, e = 204
    EXPECT_NE(PixelAt(frame(90), 230, 10), kOrange);
    EXPECT_EQ(PixelAt(frame(90), 295, 320), kOrange);
    EXPECT_NE(PixelAt(frame(90), 305, 320), kOrange);
    EXPECT_NE(PixelAt(frame(106), 639, 639), kOrange);  // cf 86: n = 705, e = 609
    for (int f = 107; f <= 119; ++f) {
        EXPECT_EQ(CountPixels(frame(f), 0, 0, 640, 640, [](std::uint32_t c) { return c != kOrange; }), 0)
            << "frame " << f;
    }
    // choiceFrame 100: no wipe, the selection screen once more, then the game replaces it.
    EXPECT_EQ(PixelAt(frame(120), 100, 200), 0x00FF00u);
    EXPECT_EQ(CountPixels(frame(120), 0, 0, 640, 640, [](std::uint32_t c) { return c == kOrange; }), 0);
    std::vector<std::string> sceneEvents;
    for (const std::string& text : EventsAt(result.events, 120)) {
        if (text.find("-scene ") != std::string::npos) sceneEvents.push_back(text);
    }
    EXPECT_EQ(sceneEvents, (std::vector<std::string>{"remove-scene 200", "add-scene 400"}));
    EXPECT_EQ(layers[119], std::vector<int>{200});
    EXPECT_EQ(layers[120], std::vector<int>{400});
}

// ---- return transition -------------------------------------------------------

TEST(Dissolver, VeilAndMusicFadeThenANewTitleAlone)
{
    standInDestroyed = false;
    HeadlessRun run = LaunchRun({{400, [] { return static_cast<Scene*>(new BlackScene()); }},
                                 {999, [] { return static_cast<Scene*>(new sDissolver()); }}});
    run.frames = 82;
    std::map<int, int> veil;
    std::map<int, std::vector<int>> layers;
    std::map<int, std::uint32_t> corner;
    run.onPresent = [&](int frame, const std::uint32_t* pixels) {
        veil[frame] = static_cast<int>(pixels[320 * 640 + 320] & 0xFF);
        corner[frame] = pixels[5 * 640 + 5] & 0xFFFFFF;
        layers[frame] = Layers();
    };
    const HeadlessResult result = RunHeadless(run);

    // fadeFrame f runs in frame f + 1.
    for (int fade = 0; fade <= 79; ++fade) {
        const int expected = fade < 40 ? 64 : (fade - 40) * 191 / 40 + 64;
        EXPECT_EQ(veil[fade + 1], expected) << "fadeFrame " << fade;
    }
    EXPECT_EQ(veil[61], 159);
    EXPECT_EQ(veil[80], 250);

    std::vector<std::pair<int, int>> volumes;
    for (const std::string& line : result.events) {
        const std::string tag = " sound-volume res/snd/bgm.wav ";
        const auto at = line.find(tag);
        if (at != std::string::npos) volumes.emplace_back(std::stoi(line.substr(0, at)), std::stoi(line.substr(at + tag.size())));
    }
    ASSERT_EQ(volumes.size(), 41u);
    EXPECT_EQ(volumes.front(), std::make_pair(1, 192));  // Init
    for (int fade = 40; fade <= 79; ++fade) {
        EXPECT_EQ(volumes[fade - 39], std::make_pair(fade + 1, (40 - fade) * 192 / 40 + 192));
    }
    EXPECT_EQ(volumes[21], std::make_pair(61, 96));
    EXPECT_EQ(volumes.back(), std::make_pair(80, 5));

    EXPECT_EQ(FramesOf(result.events, Play("res/snd/reset.wav")), std::vector<int>{1});
    EXPECT_EQ(EventsAt(result.events, 80),
              (std::vector<std::string>{"sound-volume res/snd/bgm.wav 5", "sound-stop res/snd/bgm.wav",
                                        "add-scene 100", "remove-scene 400", "remove-scene 999"}));
    EXPECT_TRUE(standInDestroyed);
    EXPECT_EQ(layers[79], (std::vector<int>{400, 999}));
    EXPECT_EQ(layers[80], std::vector<int>{100});
    EXPECT_EQ(layers[81], std::vector<int>{100});
    // The title shows on plain white and is silent.
    EXPECT_EQ(corner[81], kWhite);
    EXPECT_TRUE(EventsAt(result.events, 81).empty());
    EXPECT_TRUE(EventsAt(result.events, 82).empty());
}

}  // namespace
