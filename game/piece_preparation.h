// Preparation of the game: the picture cut into triangle pieces over a few frames, then the
// orange preparing screen and the wipe that uncovers the board. It owns the piece images.
#pragma once

#include <cstdint>
#include <vector>

#include "game/board_model.h"

// Stages of the preparation, each the work of one frame until the shuffle; then the preparing
// screen and the wipe count frames in prepFrame.
enum class PrepStage : std::int32_t {
    kNewPieces = 0,           // an empty soft image for every cell
    kCopyPieces = 100,        // each cell's rectangle of the picture
    kCutTriangles = 200,      // pixels outside each triangle made transparent
    kMakeImages = 300,        // soft images into drawable images
    kShuffle = 400,           // runs in the same frame as kMakeImages
    kPreparingScreen = 2000,  // held until prepFrame reaches 0
    kWipe = 2100,             // the wipe, until prepFrame reaches 60
    kDone = 9999,             // the preparation step no longer runs
};

// Where the pieces lie in the picture: the triangles' size and the crop's corner.
struct PieceCut {
    double triWidth = 0.0;
    double triHeight = 0.0;
    std::int32_t cropLeft = 0;
    std::int32_t cropTop = 0;
};

class PiecePreparation {
public:
    // What counting this frame brought to the scene that waits on it.
    enum class Turn {
        kNone,
        kWipeBegins,  // the preparing screen gives way to the wipe
        kDone,        // the wipe is over; nothing more is drawn
    };

    PiecePreparation() = default;
    PiecePreparation(const PiecePreparation&) = delete;
    PiecePreparation& operator=(const PiecePreparation&) = delete;
    ~PiecePreparation() { Release(); }

    // Reads the picture's pixels for cutting and readies one empty entry per cell.
    void Start(const char* picturePath, std::int32_t cells);

    // The preparation step still runs.
    bool Runs() const { return prepStage >= PrepStage::kNewPieces && prepStage < PrepStage::kDone; }
    PrepStage Stage() const { return prepStage; }
    std::int32_t Frame() const { return prepFrame; }
    // The piece's drawable image, -1 until made (or if it could not be).
    int PieceImage(std::int32_t piece) const { return pieceImages[static_cast<std::size_t>(piece)]; }
    const std::vector<int>& PieceImages() const { return pieceImages; }

    // Once the pieces are shuffled, counts this frame of the preparing screen or the wipe.
    Turn CountFrame();
    // The preparing screen, or the wipe's orange as far as it has gone.
    void DrawScreen(int bigFont) const;
    // This frame's stage of making the pieces; true when they are made and the board waits to be
    // shuffled (PiecesShuffled then moves on to the preparing screen).
    bool MakePieces(const BoardModel& board, const PieceCut& cut);
    void PiecesShuffled() { prepStage = PrepStage::kPreparingScreen; }

    // Frees the pieces (soft images or images, by how far the stages got) and the picture's pixels.
    void Release();

    // Lets a test draw only some pieces.
    void SetPieceImageForTest(std::int32_t piece, int image) { pieceImages[static_cast<std::size_t>(piece)] = image; }

private:
    // The pieces are made and shuffled: the preparing screen and the wipe count frames.
    bool CountsFrames() const { return prepStage >= PrepStage::kPreparingScreen; }

    PrepStage prepStage = PrepStage::kNewPieces;
    std::int32_t prepFrame = -60;
    std::vector<int> pieceImages;  // indexed by piece; -1 until made
    int pictureSoft = -1;          // the picture's pixels, until the pieces are copied out
};
