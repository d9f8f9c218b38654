// Names of the game scene's phases of play (playState) and stages of preparation (prepStage).
#pragma once

#include <cstdint>

// Phases of play, in the order a game goes through them. The frame's steps test ranges of
// these values (see the bounds below), so the numbers and their order matter, not just the names.
namespace PlayState {
inline constexpr std::int32_t kPreparing = -1;         // no play frame runs yet
inline constexpr std::int32_t kWipe = 0;               // board and bar under the opening wipe
inline constexpr std::int32_t kInstructions = 100;     // the instructions overlay, waiting for a click
inline constexpr std::int32_t kPlaying = 200;          // rotating hexagons; playFrame counts from here on
inline constexpr std::int32_t kClearAnimation = 1000;  // solved: banner, flash, board and bar slide up
inline constexpr std::int32_t kResults = 1100;         // the results, waiting for a click
inline constexpr std::int32_t kLeaving = 1101;         // the results under the return to the title

// Play frames run from kWipe up to, not including, this bound.
inline constexpr std::int32_t kPlayFramesEnd = 1200;
}  // namespace PlayState

// Stages of the preparation, each the work of one frame until the shuffle; then the preparing
// screen and the wipe count frames in prepFrame.
namespace PrepStage {
inline constexpr std::int32_t kNewPieces = 0;           // an empty soft image for every cell
inline constexpr std::int32_t kCopyPieces = 100;        // each cell's rectangle of the picture
inline constexpr std::int32_t kCutTriangles = 200;      // pixels outside each triangle made transparent
inline constexpr std::int32_t kMakeImages = 300;        // soft images into drawable images
inline constexpr std::int32_t kShuffle = 400;           // runs in the same frame as kMakeImages
inline constexpr std::int32_t kPreparingScreen = 2000;  // held until prepFrame reaches 0
inline constexpr std::int32_t kWipe = 2100;             // the wipe, until prepFrame reaches 60
inline constexpr std::int32_t kDone = 9999;             // the preparation step no longer runs
}  // namespace PrepStage
