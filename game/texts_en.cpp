// The English catalogue: written for players, in the game's own short tone.
#include "game/texts_catalogues.h"

#include <iterator>

const char* const kEnglishTexts[] = {
    "Quorenta",
    "Could not start",
    "Start",
    "Credits",
    "An entry to the 1st ZAV contest",
    "Choose a difficulty",
    "%d pieces",
    "%d / %d",
    "Choose a picture",
    "OK",
    "Best %d moves  %s",
    "Getting ready…",
    "How to play",
    "Click to start.",
    "Tap to start.",
    "Undo",
    "Peek",
    "Peeking…",
    "Moves %3d",
    "%d min %02d s",
    "%2d s",
    "Moves",
    "Time",
    "%s cleared!",
    "Click to return to the title.",
    "Tap to return to the title.",
    "Best %d",
    "Best %s",
    "New record!",
    "Quit the game?",
    "Quit",
    "Carry on with your last game?",
    "Continue",
    "Another window is saving its game, so this one will not be saved.",
    "Note",
    "Quorenta",
    "■ Made with",
    "■ Pictures, sounds, font",
    "Click to return to the title",
    "Tap to return to the title",
    "Yes",
    "No",
    "日本語",
};

// One text for every name, in the order of Text.
static_assert(std::size(kEnglishTexts) == kTextCount);
