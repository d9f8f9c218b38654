// What the SDL backend needs from the desktop beneath SDL: X11, ALSA and the file chooser on Linux (kit/platform/linux), the file dialog on Windows.
#pragma once

#include <SDL.h>

#include <chrono>

namespace kit {

// --- The display ------------------------------------------------------------------------------

// After the window is made: a window destroyed from outside ends the game as a closed window
// does, a lost display connection ends the program at once with a message, and the
// connection is watched so that idle frames can leave SDL's pump out.
void AttachDisplay(SDL_Window* window);
// Before the window is destroyed: stops watching the connection.
void DetachDisplay();
// After the window is destroyed: takes in the errors of requests still on their way.
void SettleDisplay();

// Whether the window was destroyed from outside (seen in an error or in `event`).
bool WindowDestroyedFromOutside();
bool IsWindowDestroyedEvent(const SDL_Event& event);

// Whether the display has nothing for SDL's pump; false where that cannot be told.
// `connectionQuiet`: a wait that has just ended found nothing to read on the connection.
bool DisplayQuiet(bool connectionQuiet);
// Sleeps until `deadline`. Returns true when the deadline came with nothing to read from the
// display, which spares the pump after it a look at the connection.
bool SleepWatchingDisplay(std::chrono::steady_clock::time_point deadline);

// The scale the desktop asks programs to draw at on `display`, as dots per inch (96 is 100 %,
// 144 is 150 %); 0 where the desktop names none.
float DesktopDpi(int display);

// --- The picture chooser --------------------------------------------------------------------

// After the window is made: gets the desktop's picture chooser ready for it, off the frame (on
// Linux it looks for the file chooser portal).
void StartPictureChooser(SDL_Window* window);
// Opens the chooser titled `title` and returns at once; the file picked is fed with
// FeedPictureFile, a cancel feeds nothing. While one is open, another press opens no second.
// False where the desktop has no chooser to offer.
bool ChoosePictureOnDesktop(const char* title, bool english);
// Before the window is destroyed: closes a chooser still open and waits for its thread.
void StopPictureChooser();

// --- Sound ------------------------------------------------------------------------------------

// Before SDL looks for an audio device: the sound system's complaints when there is no sound
// card are kept off stderr (the game then runs silently, and says nothing).
void SilenceAudioDriver();

}  // namespace kit
