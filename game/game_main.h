// The puzzle game scene: preparation, play, clear animation and results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/board_model.h"
#include "game/board_view.h"
#include "game/kept_game.h"
#include "game/move_state.h"
#include "game/piece_preparation.h"
#include "game/play_state.h"
#include "game/records.h"
#include "game/scene.h"
#include "game/status_bar.h"
#include "kit/kit.h"

// Frames the instructions prompt has been shown, over every game of the run.
extern std::int32_t instructionsBlink;

// The game scene ties together the board (its base), the phases, the moves, the preparation and
// the view; the play frame decides what each frame's input does.
class sGameMain : public Scene, private BoardModel {
public:
    // The scene itself (game_main.cpp).
    // difficulty 0 ... 3 (clamped), the picture a PNG path.
    sGameMain(std::int32_t difficulty, const char* picturePath);
    // A game brought back: its kept board takes the place of the shuffle, and after the wipe it
    // goes straight on with play.
    sGameMain(std::int32_t difficulty, const char* picturePath, ResumedGame resume);
    sGameMain(const sGameMain&) = delete;
    sGameMain& operator=(const sGameMain&) = delete;
    void Init() override;
    void Update() override;
    ~sGameMain() override;

    // A move or the undo of hexagon (row, col) in direction dir (0 anticlockwise); 1 when the
    // hexagon can turn (rotation.cpp). Its animation is started by the caller.
    std::int32_t StartRotation(std::int32_t row, std::int32_t col, bool isUndo, int dir);
    // The preparation's frame, then the shuffle and the opening wipe (preparation_flow.cpp).
    void PrepareStep();

    // What the keeper, tests and benchmarks read.
    std::int32_t Difficulty() const { return difficulty; }
    const std::string& PicturePath() const { return picturePath; }
    const BoardModel& Board() const { return *this; }
    const PlayStateMachine& Play() const { return play; }
    const MoveState& Moves() const { return moves; }
    const BoardView& View() const { return view; }
    const PiecePreparation& Preparation() const { return prep; }
    bool ShowingSolution() const { return showingSolution != 0; }
    bool Quitting() const { return quitting; }
    // What the solve did to the puzzle's record; none where records are not kept.
    const std::optional<SolveOutcome>& SolveRecord() const { return solveRecord; }

    // The states tests and benchmarks start from.
    BoardModel& BoardForTest() { return *this; }
    MoveState& MovesForTest() { return moves; }
    BoardView& ViewForTest() { return view; }
    PiecePreparation& PreparationForTest() { return prep; }
    void SetPlayStateForTest(PlayState state) { play.SetStateForTest(state); }
    void SetClockForTest(std::int32_t playFrame, std::int32_t clearFrame) { play.SetClockForTest(playFrame, clearFrame); }
    void SetShowingSolutionForTest(bool showing) { showingSolution = showing ? 1 : 0; }

private:
    void ShuffleBoard();

    // The play frame, the instructions and the mouse on the board (play_flow.cpp).
    void PlayFrame();
    // True when the player clicked to start.
    bool DrawInstructions();
    void HandleBoardMouse();
    // The status bar's look this frame, and the undo its report asks for, started or kept waiting.
    StatusBar::Look StatusBarLook() const;
    void DecideUndo(const StatusBar::Look& look, const StatusBar::Report& report);

    // The frame's rotation step: the board turns at the rotation's end and may be solved (rotation.cpp).
    void StepRotation();

    // The status bar (status_bar.cpp), as the look and report of this frame say.
    void DrawStatusBar(const StatusBar::Look& look, const StatusBar::Report& report) const;

    // The banner and the results after a solve (results.cpp). True when the results were clicked.
    bool DrawClearAndResults();

    // The player's own end or the solve: the keeper forgets the game.
    void EndKept();

    std::int32_t difficulty = 0;
    std::string picturePath;

    PiecePreparation prep;  // prepStage, prepFrame, pieceImages and pictureSoft
    PlayStateMachine play;  // playState, playFrame and clearFrame
    MoveState moves;        // animFrame, rotDir, the last move, moveCount
    BoardView view{*this, play, moves, prep};  // the picture, triWidth, crop and board placement
    std::uint8_t showingSolution = 0;
    int bigFont = -1;
    int clearedImage = -1;
    int rotateSound = -1;
    int undoSound = -1;
    int clearSound = -1;
    int howToImage = -1;
    int howToTouchImage = -1;
    bool howToTouchLoaded = false;
    // The player quit where the program cannot end (a page): the game fades out to the title
    // and takes no more input.
    bool quitting = false;

    std::optional<SolveOutcome> solveRecord;

    std::optional<ResumedGame> resume;  // until the shuffle stage puts it in place
    bool resumed = false;               // brought back, and not yet ended
};
