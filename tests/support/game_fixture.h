// Test fixture: a game scene driven frame by frame on the scripted fake backend.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/game_main.h"
#include "tests/support/scripted_backend.h"

// A 640 x 480 picture whose every pixel tells where it came from (see PictureColour),
// written once per test process; returns its path.
const std::string& CodedPicturePath();
// The coded picture's colour at picture point (px, py), 0xRRGGBB. No channel reaches 200,
// so additive outlines and flashes are told apart from the picture.
std::uint32_t PictureColour(int px, int py);
// The picture point a full-brightness coded pixel came from; false when it is not one.
bool DecodePicture(std::uint32_t rgb, int* px, int* py);

// The frame loop around one game scene (layer 400), one pass per Frame() call.
class GameStepper {
public:
    explicit GameStepper(int difficulty, const std::string& picture = CodedPicturePath());
    ~GameStepper();
    GameStepper(const GameStepper&) = delete;
    GameStepper& operator=(const GameStepper&) = delete;

    // One frame of the loop; false once the loop would have ended (window closed or quit).
    bool Frame();
    void Frames(int n);
    // Presses `buttons` for one frame end, so the next frame sees a held count of 1; runs
    // that frame too. The click has been handled when this returns.
    void Click(int x, int y, int buttons = 1);
    void MoveMouse(int x, int y);
    // Through the preparation and the wipe to the instructions (PlayState::kInstructions).
    void RunToInstructions();
    // On to play (PlayState::kPlaying) with a click off the board.
    void RunToPlay();
    // Puts the board one clockwise turn of hexagon (hr, hc) away from solved, so a left
    // click on it solves.
    void SetOneMoveFromSolved(int hr, int hc);
    // Solves the board with one left click on hexagon (0, 0), the mouse then off the board;
    // returns with the frame that finds it solved (the rotation's 12th) drawn.
    void SolveWithOneClick();
    // Runs frames until the next frame is the `d`-th of the clear animation.
    void RunUntilClearFrame(int d);
    // Screen centre of a hexagon in the last frame's placement.
    void HexagonCentre(int hr, int hc, int* x, int* y) const;
    // Frames pumped so far.
    int FrameCount() const;

    // 0xRRGGBB of the last presented frame.
    std::uint32_t Pixel(int x, int y) const;
    bool Ended() const { return ended_; }
    // The game scene, or nullptr once it has left the scene list.
    sGameMain* Game() const;
    bool HasLayer(int layer) const;
    // Event texts (without the frame number) logged in frame `frame`.
    std::vector<std::string> EventsAt(int frame) const;

    // The fake platform under the game: mouse, close button, answers, the event log.
    ScriptedControls controls;

private:
    std::vector<std::uint32_t> frame_;
    sGameMain* game_ = nullptr;
    bool ended_ = false;
};

// Draws with `draw` on a white frame with a fresh draw state and returns that frame,
// for comparing a region of a game frame with what a known text looks like.
std::vector<std::uint32_t> RenderReference(const std::function<void()>& draw);

// Equal pixels in the rectangle [x1, x2) x [y1, y2) of a game frame and a reference.
bool RegionEqual(const GameStepper& stepper, const std::vector<std::uint32_t>& reference, int x1, int y1, int x2,
                 int y2);
