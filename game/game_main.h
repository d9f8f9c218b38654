// The puzzle game scene: preparation, play, clear animation and results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/board_model.h"
#include "game/kept_game.h"
#include "game/piece_preparation.h"
#include "game/play_state.h"
#include "game/scene.h"
#include "game/status_bar.h"
#include "kit/kit.h"

// Frames the instructions prompt has been shown, over every game of the run.
extern std::int32_t instructionsBlink;

class sGameMain : public Scene, public BoardModel {
public:
    // The scene itself (game_main.cpp).
    // difficulty 0 ... 3 (clamped), the picture a PNG path.
    sGameMain(std::int32_t difficulty, const char* picturePath);
    // A game brought back: its kept board takes the place of the shuffle, and after the wipe it
    // goes straight on with play.
    sGameMain(std::int32_t difficulty, const char* picturePath, ResumedGame resume);
    void Init() override;
    void Update() override;
    ~sGameMain() override;

    // Board geometry and hit testing (board_geometry.cpp).
    void FitBoard();
    void PlaceBoard();
    void CellPosition(std::int32_t i, std::int32_t* x, std::int32_t* y) const;
    void HexagonCentre(std::int32_t hr, std::int32_t hc, std::int32_t* x, std::int32_t* y) const;
    void DrawHexagonOutline(std::int32_t hr, std::int32_t hc, KitColour colour) const;
    // The outline's six corners, clockwise from the upper left (xs and ys hold six each).
    void HexagonCorners(std::int32_t hr, std::int32_t hc, std::int32_t* xs, std::int32_t* ys) const;
    void HexagonAtMouse(std::int32_t* row, std::int32_t* col) const;
    // The present hexagons' centres for the keyboard and pad focus.
    void ListHexagonTargets() const;
    void HexagonAtPoint(int mx, int my, std::int32_t* row, std::int32_t* col) const;

    // The preparation's frame, then the shuffle and the opening wipe (preparation_flow.cpp).
    void ShuffleBoard();
    void PrepareStep();

    // Drawing of the board (board_render.cpp); PlaceBoard and StepRotation come first.
    void DrawBoard() const;

    // The play frame, the instructions and the mouse on the board (play_flow.cpp).
    void PlayFrame();
    // True when the player clicked to start.
    bool DrawInstructions();
    void HandleBoardMouse();
    // The status bar's look this frame, and the undo its report asks for, started or kept waiting.
    StatusBar::Look StatusBarLook() const;
    void DecideUndo(const StatusBar::Look& look, const StatusBar::Report& report);

    // Rotations (rotation.cpp).
    bool HexagonUsable(std::int32_t row, std::int32_t col) const;  // present and inside the layout
    std::int32_t StartRotation(std::int32_t row, std::int32_t col, bool isUndo, int dir);
    void StepRotation();

    // The status bar (status_bar.cpp), as the look and report of this frame say.
    void DrawStatusBar(const StatusBar::Look& look, const StatusBar::Report& report) const;

    // The banner and the results after a solve (results.cpp). True when the results were clicked.
    bool DrawClearAndResults();

    // What tests and benchmarks read, and the states they start from.
    const PlayStateMachine& Play() const { return play; }
    void SetPlayStateForTest(PlayState state) { play.SetStateForTest(state); }
    void SetClockForTest(std::int32_t playFrame, std::int32_t clearFrame) { play.SetClockForTest(playFrame, clearFrame); }
    const PiecePreparation& Preparation() const { return prep; }
    PiecePreparation& PreparationForTest() { return prep; }

    std::int32_t difficulty = 0;
    std::string picturePath;

    PiecePreparation prep;  // prepStage, prepFrame, pieceImages and pictureSoft
    PlayStateMachine play;  // playState, playFrame and clearFrame
    int pictureImage = -1;
    double triWidth = 0.0;
    double triHeight = 0.0;
    std::int32_t cropWidth = 0;
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    std::int32_t cropLeft = 0;
    std::int32_t cropTop = 0;
    std::int32_t boardWidth = 0;
    std::int32_t boardHeight = 0;
    std::int32_t boardLeft = 0;
    std::int32_t boardTop = 0;
    std::int32_t animFrame = -1;
    std::int32_t animLength = 12;
    std::uint8_t rotDir = 0;
    std::uint8_t rotIsUndo = 0;
    std::int32_t lastRow = -1;
    std::int32_t lastCol = -1;
    std::int32_t lastDir = 0;
    std::int32_t moveCount = 0;
    std::uint8_t showingSolution = 0;
    int bigFont = -1;
    int clearedImage = -1;
    int rotateSound = -1;
    int undoSound = -1;
    int clearSound = -1;
    int howToImage = -1;
    int howToTouchImage = -1;
    bool howToTouchLoaded = false;
    // A turn or an undo asked for while a rotation runs; it starts when the rotation ends (the
    // latest asked wins). Row -1: no turn waits.
    std::int32_t waitingRow = -1;
    std::int32_t waitingCol = -1;
    std::int32_t waitingDir = 0;
    bool waitingUndo = false;
    // The player quit where the program cannot end (a page): the game fades out to the title
    // and takes no more input.
    bool quitting = false;

private:
    // The player's own end or the solve: the keeper forgets the game.
    void EndKept();

    std::optional<ResumedGame> resume;  // until the shuffle stage puts it in place
    bool resumed = false;               // brought back, and not yet ended
};
