// The SDL2 window: opening it, and showing the frame in it, letterboxed at any size.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>

#include "kit/kit.h"
#include "kit/platform/backend.h"

namespace kit {

class SdlWindow {
public:
    // Video up, the window open at the desktop's scale, its icon and the frame's surface made.
    bool Open(const char* caption, std::string* error);
    void Close();
    SDL_Window* Handle() const { return window_; }

    void SetCaption(const char* utf8);
    // Shows what changed, or the whole frame after anything that may have spoilt the window.
    bool Present(const std::uint32_t* pixels, std::span<const FrameRect> changed);
    // The last frame shown, whole: for uncovered or resized windows while paused.
    void Repaint();
    bool SetFullscreen(bool on);
    // The next Present sends the whole frame (the window was uncovered, resized or covered by a box).
    void ShowWholeNext() { wholeNext_ = true; }
    // Moved to a screen of another scale: the window takes that screen's size, unless the player
    // has sized it or it fills the screen.
    void FitToDisplay(int display);
    // A point of the window's client area, in window pixels, as frame pixels (not clamped).
    void ToFrame(double wx, double wy, int* x, int* y) const;
    // The same for a point given as a fraction of the window (a finger's).
    void FractionToFrame(float fx, float fy, int* x, int* y) const;

private:
    bool Show(SDL_Surface* surface, const std::uint32_t* pixels, std::span<const FrameRect> changed);
    bool PresentDirect(SDL_Surface* surface, const std::uint32_t* pixels, std::span<const FrameRect> changed);
    bool PresentLetterboxed(SDL_Surface* surface, const std::uint32_t* pixels);

    SDL_Window* window_ = nullptr;
    SDL_Surface* frame_ = nullptr;
    bool videoUp_ = false;
    // The window surface shows the last frame unless this is set or the surface changed.
    bool wholeNext_ = true;
    const SDL_Surface* shownSurface_ = nullptr;
    const std::uint32_t* lastPixels_ = nullptr;
    int openedSide_ = KIT_FRAME_SIZE;  // the window's side as the backend last set it
    int shownWidth_ = 0;
    int shownHeight_ = 0;
};

}  // namespace kit
