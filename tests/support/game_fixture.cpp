// Test fixture: a game scene driven frame by frame on the scripted fake backend.
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "game/shared_state.h"
#include "app/program.h"
#include "app/scene_list.h"
#include "kit/draw/draw_internal.h"
#include "kit/draw/frame_changes.h"
#include "kit/draw/png_io.h"
#include "kit/kit.h"
#include "kit/platform/backend.h"
#include "tests/support/event_log.h"
#include "tests/support/pixels.h"
#include "tests/support/scenes.h"

namespace {

// Drives one game scene frame by frame on a scripted platform and lets tests examine what was
// presented. The constructor starts the kit on a backend tied to `controls`; tests set input
// there, Frame runs a pass, and the present callback copies the pixels into frame_ for Pixel and
// RegionEqual. Clicking, reaching play and solving are all built from such passes. Globals are
// reset at both ends of a stepper's life, so two must not overlap. The coded picture lets a pixel
// on screen be traced back to its source point.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

}  // namespace

std::uint32_t PictureColour(int px, int py)
{
    const std::uint32_t r = static_cast<std::uint32_t>(px % 200);
    const std::uint32_t g = static_cast<std::uint32_t>(py % 200);
    // Red and green repeat every 200 pixels, and blue tells which 200 x 200 tile it is. Point
    // (450, 250) gives red 50, green 50 and blue 40 + 2 * 20 + 1 * 4 = 84.
    const std::uint32_t b = static_cast<std::uint32_t>(40 + (px / 200) * 20 + (py / 200) * 4);
    return (r << 16) | (g << 8) | b;
}

bool DecodePicture(std::uint32_t rgb, int* px, int* py)
{
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF) - 40;
    // Undoes the blue code after taking off 40: 44 is column 44 / 20 = 2 and row (44 % 20) / 4 =
    // 1. A blue off the steps of 4, or a column above 3 or row above 2, cannot come from the
    // picture.
    if (r >= 200 || g >= 200 || b < 0 || b % 4 != 0 || b / 20 > 3 || (b % 20) / 4 > 2) return false;
    *px = (b / 20) * 200 + r;
    *py = ((b % 20) / 4) * 200 + g;
    // The last column and row of tiles are cut off by the picture's edge: column 3 with red 100
    // would be x = 700. The outputs are already written when this returns false.
    return *px < kPictureWidth && *py < kPictureHeight;
}

const std::string& CodedPicturePath()
{
    // The static's initialiser runs once, at the first call. The process id in the name keeps test
    // processes running side by side from sharing a file.
    static const std::string path = [] {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("quorenta-coded-" + std::to_string(getpid()) + ".png");
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                pixels[static_cast<std::size_t>(y) * kPictureWidth + x] = 0xFF000000u | PictureColour(x, y);
            }
        }
        EXPECT_TRUE(kit::WritePng(file.c_str(), pixels.data(), kPictureWidth, kPictureHeight));
        // atexit takes a plain function pointer, so the lambda cannot capture `file` and builds
        // the same path again.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::temp_directory_path() /
                                        ("quorenta-coded-" + std::to_string(getpid()) + ".png"),
                                    ignored);
        });
        return file.string();
    }();
    return path;
}

GameStepper::GameStepper(int level, const std::string& picture)
{
    // The order matters: globals are cleared first, `controls` is set up before the backend that
    // uses it, and the kit is started before the scene and resources are made.
    ResetProgramGlobals();
    controls.keepEvents = true;
    // The callback holds `this`, which is one reason the class cannot be copied. It copies the
    // pixels, so Pixel keeps reading the last presented frame while the next is drawn.
    controls.onPresent = [this](int, const std::uint32_t* pixels) {
        frame_.assign(pixels, pixels + KIT_FRAME_SIZE * KIT_FRAME_SIZE);
    };
    kit::SetBackend(MakeScriptedBackend(&controls));
    // EXPECT rather than ASSERT, because ASSERT returns from the function, which a constructor
    // does not allow.
    EXPECT_EQ(KitStartup(), 0);
    game_ = new sGameMain(level, picture.c_str());
    AddScene(game_, 400);
    uiFont = KitFontNew("メイリオ", 16, 1, 0);
    decideSound = KitSoundFromFile("res/snd/decide.wav", 3);
    bgmSound = KitSoundFromFile("res/snd/bgm.wav", 3);
}

GameStepper::~GameStepper()
{
    // Takes things down in reverse: scenes go before the images and sounds, and the backend after
    // the shutdown. `controls` is still alive throughout, since members are destroyed after this
    // body.
    DestroyAllScenes();
    KitSoftImageFreeAll();
    KitSoundFreeAll();
    KitShutdown();
    kit::SetBackend(nullptr);
    ResetProgramGlobals();
}

bool GameStepper::Frame()
{
    if (ended_) return false;
    // The same pass as the program's frame loop.
    if (KitPumpEvents() != 0 || KitClearFrame() != 0 || !RunScenePass() || KitPresent() != 0) {
        ended_ = true;
        return false;
    }
    const int buttons = KitMouseButtons();
    // Counted after the pass, so the scene sees the counts left by the frame before. A press set
    // before Frame() thus reaches the scene as 1 in the following pass, and a release puts the
    // count back to 0.
    leftHeldFrames = (buttons & 1) ? leftHeldFrames + 1 : 0;
    rightHeldFrames = (buttons & 2) ? rightHeldFrames + 1 : 0;
    return true;
}

void GameStepper::Frames(int n)
{
    for (int i = 0; i < n; ++i) Frame();
}

void GameStepper::Click(int x, int y, int buttons)
{
    controls.x = x;
    controls.y = y;
    controls.buttons = buttons;
    Frame();
    // The release is set before the second pass, yet that pass still sees the held count of 1;
    // only at its end does the count fall to 0.
    controls.buttons = 0;
    Frame();
}

void GameStepper::MoveMouse(int x, int y)
{
    controls.x = x;
    controls.y = y;
}

void GameStepper::RunToInstructions()
{
    // The 200-frame limit turns a scene that never gets there into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 200 && Game() && Game()->Play().State() != PlayState::kInstructions; ++i) Frame();
    ASSERT_TRUE(Game());
    ASSERT_EQ(Game()->Play().State(), PlayState::kInstructions);
}

void GameStepper::RunToPlay()
{
    RunToInstructions();
    // Bottom left corner: below the board and clear of the bar.
    Click(2, 637);
    ASSERT_EQ(Game()->Play().State(), PlayState::kPlaying);
}

void GameStepper::SetOneMoveFromSolved(int hr, int hc)
{
    sGameMain* game = Game();
    // Solved means each cell holds the piece with its own index. The one turn below then disturbs
    // just that hexagon.
    for (std::int32_t i = 0; i < game->Board().CellCount(); ++i) game->BoardForTest().pieceAt[static_cast<std::size_t>(i)] = i;
    ASSERT_EQ(game->BoardForTest().RotateHexagon(hr, hc, 1), 1);
}

void GameStepper::SolveWithOneClick()
{
    SetOneMoveFromSolved(0, 0);
    int x = 0;
    int y = 0;
    HexagonCentre(0, 0, &x, &y);
    Click(x, y);
    MoveMouse(2, 637);
    // The click's second frame has started the rotation at animation frame 0. Eleven more frames
    // must leave the game in play, and the twelfth finds the board solved.
    ASSERT_EQ(Game()->Moves().AnimFrame(), 0);
    Frames(11);
    ASSERT_EQ(Game()->Play().State(), PlayState::kPlaying);
    Frame();
    ASSERT_EQ(Game()->Play().State(), PlayState::kClearAnimation);
}

// Returns without running a frame if the clear animation is already `d` or more frames old.
// ClearedAt must be set, so call it after the board is solved.
void GameStepper::RunUntilClearFrame(int d)
{
    while (Game()->Play().FramesPlayed() - Game()->Play().ClearedAt() < d) Frame();
}

void GameStepper::HexagonCentre(int hr, int hc, int* x, int* y) const
{
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    Game()->View().HexagonCentre(hr, hc, &cx, &cy);
    *x = cx;
    *y = cy;
}

int GameStepper::FrameCount() const { return kit::FrameNumber(); }

std::uint32_t GameStepper::Pixel(int x, int y) const { return PixelAt(frame_, x, y); }

sGameMain* GameStepper::Game() const
{
    for (const SceneEntry& entry : sceneList) {
        // game_ is only compared, not dereferenced, so this works after the list has destroyed the
        // scene. Callers should ask again after running frames rather than keep the pointer.
        if (entry.layer == 400 && entry.scene.get() == game_) return game_;
    }
    return nullptr;
}

bool GameStepper::HasLayer(int layer) const { return ::HasLayer(layer); }

std::vector<std::string> GameStepper::EventsAt(int frame) const { return ::EventsAt(controls.events, frame); }

std::vector<std::uint32_t> RenderReference(const std::function<void()>& draw)
{
    const kit::DrawImmediately immediately;
    // Reset before and after, so the reference does not depend on the game's last draw settings
    // and `draw` leaves none behind for the next frame.
    kit::ResetDrawState();
    draw();
    const std::uint32_t* pixels = kit::FramePixels();
    std::vector<std::uint32_t> out(pixels, pixels + KIT_FRAME_SIZE * KIT_FRAME_SIZE);
    kit::ResetDrawState();
    return out;
}

bool RegionEqual(const GameStepper& stepper, const std::vector<std::uint32_t>& reference, int x1, int y1, int x2,
                 int y2)
{
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            // Alpha is masked off because Pixel gives only 0xRRGGBB. Both rectangles use the same
            // frame coordinates, and an empty one counts as equal.
            const std::uint32_t want = reference[static_cast<std::size_t>(y) * KIT_FRAME_SIZE + x] & 0xFFFFFFu;
            if (stepper.Pixel(x, y) != want) return false;
        }
    }
    return true;
}
