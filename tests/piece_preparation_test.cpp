// Piece preparation: the cut and masked piece images, the frame-by-frame stages with the
// preparing screen and the wipe, and the release of every handle whenever the scene goes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/shared_state.h"
#include "app/program.h"
#include "game/game_main.h"
#include "kit/platform/backend.h"
#include "kit/platform/headless/backend_headless.h"
#include "kit/system/handles.h"
#include "kit/kit.h"
#include "kit/draw/png_io.h"
#include "tests/support/game_fixture.h"
#include "tests/support/pixels.h"

namespace {

constexpr std::uint32_t kOrange = 0xFFA000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The piece image drawn alone on a white frame (transparent pixels stay white).
std::vector<std::uint32_t> DrawPiece(int image)
{
    return RgbOnly(RenderReference([&] { KitImageDraw(0, 0, image); }));
}

// Pixels of row y of a piece that are not transparent.
int KeptInRow(const std::vector<std::uint32_t>& piece, int width, int y)
{
    int kept = 0;
    for (int x = 0; x < width; ++x) kept += PixelAt(piece, x, y) != kWhite ? 1 : 0;
    return kept;
}

TEST(PiecePreparation, EasyPiecesAreCutFromThePictureAndMasked)
{
    GameStepper stepper(0);
    stepper.Frames(4);
    sGameMain* game = stepper.Game();
    ASSERT_EQ(game->Preparation().Stage(), PrepStage::kPreparingScreen);
    ASSERT_EQ(game->Preparation().PieceImages().size(), 18u);

    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(testing::Message() << "piece " << i);
        int w = 0;
        int h = 0;
        ASSERT_EQ(KitImageSize(game->Preparation().PieceImage(i), &w, &h), 0);
        EXPECT_EQ(w, 152);
        EXPECT_EQ(h, 131);

        const auto piece = DrawPiece(game->Preparation().PieceImage(i));
        const bool up = (i / 6 + i % 6) % 2 == 0;
        const std::array<int, 5> kept = up ? std::array<int, 5>{0, 2, 4, 4, 152}
                                           : std::array<int, 5>{152, 152, 150, 150, 2};
        const int rows[5] = {0, 1, 2, 3, 130};
        for (int n = 0; n < 5; ++n) EXPECT_EQ(KeptInRow(piece, 152, rows[n]), kept[n]) << "row " << rows[n];

        // Every kept pixel is the picture pixel under the cell: crop (54, 43) plus the cell's place.
        std::int32_t cx = 0;
        std::int32_t cy = 0;
        game->View().CellPosition(i, &cx, &cy);
        int wrong = 0;
        for (int y = 0; y < 131; ++y) {
            for (int x = 0; x < 152; ++x) {
                const std::uint32_t pixel = PixelAt(piece, x, y);
                if (pixel != kWhite && pixel != PictureColour(54 + cx + x, 43 + cy + y)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PiecePreparation, OddStartCutsHalfATriangleFurtherLeftWithTheSameMasks)
{
    GameStepper stepper(0);
    stepper.Frame();
    sGameMain* game = stepper.Game();
    game->BoardForTest().oddStart = 1;
    stepper.Frames(3);
    // Cell 1 (a downward cell) is cut from the crop's left edge; cell 0 from 76 pixels left of
    // it, so its first 22 columns lie outside the picture and stay blank.
    const auto down = DrawPiece(game->Preparation().PieceImage(1));
    EXPECT_EQ(PixelAt(down, 0, 0), PictureColour(54, 43));
    EXPECT_EQ(KeptInRow(down, 152, 2), 150);
    const auto up = DrawPiece(game->Preparation().PieceImage(0));
    EXPECT_EQ(PixelAt(up, 21, 120), kWhite);
    EXPECT_EQ(PixelAt(up, 22, 120), PictureColour(0, 163));
    EXPECT_EQ(KeptInRow(up, 152, 1), 2);
}

TEST(PiecePreparation, FrameTableFromPreparingScreenToInstructions)
{
    GameStepper stepper(3);
    sGameMain* game = stepper.Game();
    const auto textShown = [&] {
        for (int y = 288; y < 330; ++y) {
            for (int x = 200; x < 440; ++x) {
                if (stepper.Pixel(x, y) == kWhite) return true;
            }
        }
        return false;
    };

    const PrepStage stagesAfter[4] = {PrepStage::kCopyPieces, PrepStage::kCutTriangles, PrepStage::kMakeImages,
                                PrepStage::kPreparingScreen};
    for (int frame = 1; frame <= 4; ++frame) {
        stepper.Frame();
        EXPECT_EQ(game->Preparation().Stage(), stagesAfter[frame - 1]) << "frame " << frame;
        EXPECT_EQ(game->Preparation().Frame(), -60);
        EXPECT_EQ(game->Play().State(), PlayState::kPreparing);
        EXPECT_EQ(stepper.Pixel(5, 5), kOrange);
        EXPECT_TRUE(textShown()) << "frame " << frame;
    }
    // The shuffle ran in frame 4 with the last cutting stage; it is no move.
    EXPECT_FALSE(game->Board().IsSolved());
    EXPECT_EQ(game->Moves().MoveCount(), 0);
    EXPECT_EQ(game->Moves().LastRow(), -1);
    EXPECT_EQ(game->Moves().LastCol(), -1);

    for (int frame = 5; frame <= 63; ++frame) {
        stepper.Frame();
        ASSERT_EQ(game->Preparation().Stage(), PrepStage::kPreparingScreen) << "frame " << frame;
        ASSERT_EQ(game->Preparation().Frame(), frame - 64);
        ASSERT_EQ(game->Play().State(), PlayState::kPreparing);
    }
    EXPECT_TRUE(textShown());

    stepper.Frame();  // 64: the wipe starts at e = 0, plain orange without the text
    EXPECT_EQ(game->Preparation().Frame(), 0);
    EXPECT_EQ(game->Play().State(), PlayState::kWipe);
    EXPECT_EQ(game->Preparation().Stage(), PrepStage::kWipe);
    EXPECT_EQ(stepper.Pixel(0, 0), kOrange);
    EXPECT_EQ(stepper.Pixel(639, 639), kOrange);
    EXPECT_FALSE(textShown());

    stepper.Frames(6);  // 70: prepFrame 6, e = 18; the point reaches 96 further at mid-height
    EXPECT_EQ(game->Preparation().Frame(), 6);
    EXPECT_NE(stepper.Pixel(10, 320), kOrange);
    EXPECT_EQ(stepper.Pixel(10, 1), kOrange);
    EXPECT_EQ(stepper.Pixel(10, 638), kOrange);
    EXPECT_EQ(stepper.Pixel(30, 320), kOrange);

    for (int frame = 71; frame <= 123; ++frame) {
        stepper.Frame();
        ASSERT_EQ(game->Preparation().Stage(), PrepStage::kWipe);
        ASSERT_EQ(game->Preparation().Frame(), frame - 64);
        ASSERT_EQ(game->Play().State(), PlayState::kWipe);
    }
    // Past prepFrame 39 the orange has left the window.
    EXPECT_NE(stepper.Pixel(639, 0), kOrange);

    stepper.Frame();  // 124: the hand-over
    EXPECT_EQ(game->Preparation().Stage(), PrepStage::kDone);
    EXPECT_EQ(game->Preparation().Frame(), 60);
    EXPECT_EQ(game->Play().State(), PlayState::kInstructions);
    int orange = 0;
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 640; ++x) orange += stepper.Pixel(x, y) == kOrange ? 1 : 0;
    }
    EXPECT_EQ(orange, 0) << "the hand-over frame draws nothing of its own";
    stepper.Frame();
    EXPECT_EQ(game->Preparation().Frame(), 60);
}

TEST(PiecePreparation, CloseButtonEndsTheProgramUntilTheWipeEnds)
{
    {
        GameStepper stepper(0);
        stepper.Frames(123);
        stepper.controls.closePresses = 1;
        EXPECT_FALSE(stepper.Frame());  // frame 124 pumps before the wipe ends
    }
    {
        GameStepper stepper(0);
        stepper.Frames(124);
        stepper.controls.closePresses = 1;
        EXPECT_TRUE(stepper.Frame());  // from frame 125 a press is only a request
        EXPECT_FALSE(stepper.Ended());
    }
}

TEST(PiecePreparation, UnloadablePictureGivesBlankPiecesAndPlaysToTheEnd)
{
    GameStepper stepper(3, "no/such/picture.png");
    stepper.RunToInstructions();
    sGameMain* game = stepper.Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->View().BoardWidth(), 577);
    for (int image : game->Preparation().PieceImages()) {
        ASSERT_NE(image, -1);
        const auto piece = DrawPiece(image);
        EXPECT_EQ(KeptInRow(piece, 114, 50), 0);
    }

    // Still playable to the end.
    stepper.RunToPlay();
    stepper.SetOneMoveFromSolved(1, 2);
    int x = 0;
    int y = 0;
    stepper.HexagonCentre(1, 2, &x, &y);
    stepper.Click(x, y);
    stepper.Frames(140);
    EXPECT_EQ(game->Play().State(), PlayState::kResults);
}

TEST(PiecePreparation, TinyPictureLeavesPiecesTooSmallToMakeWithoutFault)
{
    const std::string path = std::filesystem::temp_directory_path() / ("quorenta-tiny-" + std::to_string(getpid()) + ".png");
    const std::uint32_t pixels[4] = {0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u};
    ASSERT_TRUE(kit::WritePng(path.c_str(), pixels, 2, 2));
    {
        GameStepper stepper(3, path);
        stepper.RunToInstructions();
        sGameMain* game = stepper.Game();
        ASSERT_NE(game, nullptr);
        // Triangles under a pixel wide: no piece image can be made, and none is drawn.
        EXPECT_LT(game->View().TriWidth(), 1.0);
        for (int image : game->Preparation().PieceImages()) EXPECT_EQ(image, -1);
        stepper.RunToPlay();
        stepper.Click(320, 400);
        stepper.Frames(20);
        EXPECT_EQ(game->Play().State(), PlayState::kPlaying);
    }
    std::filesystem::remove(path);
}

std::array<int, 4> LiveHandles()
{
    return {kit::LiveHandleCount(kit::HandleKind::Image), kit::LiveHandleCount(kit::HandleKind::SoftImage),
            kit::LiveHandleCount(kit::HandleKind::Font), kit::LiveHandleCount(kit::HandleKind::Sound)};
}

TEST(PiecePreparation, DestroyingTheSceneAtAnyStageReleasesEverything)
{
    ResetProgramGlobals();
    kit::SetBackend(kit::MakeHeadlessBackend({}));
    ASSERT_EQ(KitStartup(), 0);
    const std::array<int, 4> before = LiveHandles();
    const std::string& picture = CodedPicturePath();
    // 0 frames: constructed and initialised only; then through every stage and into play.
    for (int frames : {0, 1, 2, 3, 4, 5, 63, 64, 65, 124, 125}) {
        for (int level = 0; level < 4; ++level) {
            auto game = std::make_unique<sGameMain>(level, picture.c_str());
            game->Init();
            for (int n = 0; n < frames; ++n) {
                KitClearFrame();
                game->Update();
            }
            EXPECT_NE(LiveHandles(), before);
            game.reset();
            EXPECT_EQ(LiveHandles(), before) << frames << " frames, difficulty " << level;
        }
    }
    KitShutdown();
    kit::SetBackend(nullptr);
    ResetProgramGlobals();
}

}  // namespace
