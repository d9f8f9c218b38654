// The game scene's phases of play (playState) with the clock that runs through them.
#pragma once

#include <cstdint>
#include <limits>

// Phases of play, in the order a game goes through them.
enum class PlayState : std::int32_t {
    kPreparing = -1,         // no play frame runs yet
    kWipe = 0,               // board and bar under the opening wipe
    kInstructions = 100,     // the instructions overlay, waiting for a click
    kPlaying = 200,          // rotating hexagons; playFrame counts from here on
    kClearAnimation = 1000,  // solved: banner, flash, board and bar slide up
    kResults = 1100,         // the results, waiting for a click
    kLeaving = 1101,         // the results under the return to the title
};

// The phase of play and the frames of play. The frame's steps ask it what runs now instead of
// comparing phases; only its transitions change the phase.
class PlayStateMachine {
public:
    PlayState State() const { return playState; }
    bool Is(PlayState state) const { return playState == state; }
    // Frames of play since Init (the clock), and the clock at the solve.
    std::int32_t FramesPlayed() const { return playFrame; }
    std::int32_t ClearedAt() const { return clearFrame; }
    std::int32_t FramesSinceClear() const { return playFrame - clearFrame; }

    // The play frame runs: from the wipe until the scene goes.
    bool RunsPlayFrames() const { return playState >= PlayState::kWipe && playState <= PlayState::kLeaving; }
    // The close button asks before quitting: from the wipe until the results.
    bool AsksBeforeQuit() const { return playState >= PlayState::kWipe && playState < PlayState::kResults; }
    // The status bar shows until the results.
    bool ShowsStatusBar() const { return playState < PlayState::kResults; }
    // The board is not yet solved: it can still move, and a move can be taken back.
    bool BeforeClear() const { return playState < PlayState::kClearAnimation; }
    // The banner and then the results run from the solve on.
    bool ShowsClearAndResults() const { return playState >= PlayState::kClearAnimation; }
    // The results (and the leaving under them) show the whole picture where the board was.
    bool ShowsResults() const { return playState >= PlayState::kResults; }
    // The clock counts from the first play on.
    bool ClockRuns() const { return playState >= PlayState::kPlaying; }

    // Transitions, in the order a game takes them.
    void BeginWipe() { playState = PlayState::kWipe; }
    // After the wipe; a game brought back goes on where it was left, its player has read the instructions.
    void EndWipe(bool resumed) { playState = resumed ? PlayState::kPlaying : PlayState::kInstructions; }
    void StartPlaying() { playState = PlayState::kPlaying; }
    // The rotation that ended this frame solved the board.
    void Solve()
    {
        clearFrame = playFrame;
        playState = PlayState::kClearAnimation;
    }
    // The clear animation's 120 frames are over: true when the results begin now.
    bool ShowResultsWhenDue()
    {
        if (playState != PlayState::kClearAnimation || playFrame - clearFrame != 120) return false;
        playState = PlayState::kResults;
        return true;
    }
    void Leave() { playState = PlayState::kLeaving; }
    // The end of a play frame. Saturates rather than overflowing if the results are left open for a year.
    void Tick()
    {
        if (ClockRuns() && playFrame < std::numeric_limits<std::int32_t>::max()) ++playFrame;
    }
    // A game brought back keeps its clock.
    void ResumeClock(std::int32_t frames) { playFrame = frames; }

    // For tests and benchmarks that start from a given phase or clock.
    void SetStateForTest(PlayState state) { playState = state; }
    void SetClockForTest(std::int32_t played, std::int32_t cleared)
    {
        playFrame = played;
        clearFrame = cleared;
    }

private:
    PlayState playState = PlayState::kPreparing;
    std::int32_t playFrame = 0;
    std::int32_t clearFrame = 0;
};
