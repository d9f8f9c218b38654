// The board on the screen: the triangle size and the picture's crop, where the board stands this
// frame, where each cell and hexagon is, what lies under a point, and the board's drawing. It reads
// the board, the phase and the moves; it never starts a move.
#pragma once

#include <cstdint>

#include "game/board_model.h"
#include "game/move_state.h"
#include "game/piece_preparation.h"
#include "game/play_state.h"
#include "kit/kit.h"

class BoardView {
public:
    // The board's middle in play (the focus starts nearest it), and its height's middle on the results.
    static constexpr std::int32_t kCentreX = KIT_FRAME_SIZE / 2;
    static constexpr std::int32_t kPlayCentreY = 352;
    static constexpr std::int32_t kResultsCentreY = 264;

    // The view keeps references to what it reads; they outlive it.
    BoardView(const BoardModel& board, const PlayStateMachine& play, const MoveState& moves,
              const PiecePreparation& prep);

    // The picture behind the board, and its size in pixels.
    void SetPicture(int image, std::int32_t width, std::int32_t height);
    // The triangle size and crop for the picture and the board's layout (once per game).
    void FitBoard();
    // The board's place for the phase found at the start of the frame.
    void PlaceBoard();

    void CellPosition(std::int32_t i, std::int32_t* x, std::int32_t* y) const;
    void HexagonCentre(std::int32_t hr, std::int32_t hc, std::int32_t* x, std::int32_t* y) const;
    // The outline's six corners, clockwise from the upper left (xs and ys hold six each).
    void HexagonCorners(std::int32_t hr, std::int32_t hc, std::int32_t* xs, std::int32_t* ys) const;
    void DrawHexagonOutline(std::int32_t hr, std::int32_t hc, KitColour colour) const;
    void HexagonAtMouse(std::int32_t* row, std::int32_t* col) const;
    void HexagonAtPoint(int mx, int my, std::int32_t* row, std::int32_t* col) const;
    // The present hexagons' centres for the keyboard and pad focus.
    void ListHexagonTargets() const;
    // The picture, the pieces with their slides, and the clear flash; PlaceBoard and the
    // frame's rotation step come first.
    void DrawBoard(bool showingSolution) const;

    // The cut the pieces are made with.
    PieceCut Cut() const { return PieceCut{triWidth, triHeight, cropLeft, cropTop}; }
    int PictureImage() const { return pictureImage; }
    double TriWidth() const { return triWidth; }
    double TriHeight() const { return triHeight; }
    std::int32_t CropLeft() const { return cropLeft; }
    std::int32_t CropTop() const { return cropTop; }
    std::int32_t CropWidth() const { return cropWidth; }
    std::int32_t BoardLeft() const { return boardLeft; }
    std::int32_t BoardTop() const { return boardTop; }
    std::int32_t BoardWidth() const { return boardWidth; }
    std::int32_t BoardHeight() const { return boardHeight; }
    std::int32_t PictureWidth() const { return pictureWidth; }
    std::int32_t PictureHeight() const { return pictureHeight; }

private:
    const BoardModel& board;
    const PlayStateMachine& play;
    const MoveState& moves;
    const PiecePreparation& prep;

    int pictureImage = -1;
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    double triWidth = 0.0;
    double triHeight = 0.0;
    std::int32_t cropWidth = 0;
    std::int32_t cropLeft = 0;
    std::int32_t cropTop = 0;
    std::int32_t boardWidth = 0;
    std::int32_t boardHeight = 0;
    std::int32_t boardLeft = 0;
    std::int32_t boardTop = 0;
};
