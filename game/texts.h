// Every word the player reads, by name, in the language being played. Each language is one
// catalogue (texts_ja.cpp, texts_en.cpp); a text with printf arguments takes the same ones, in the
// same order, in every language.
#pragma once

#include <cstdint>
#include <string>

enum class Language : std::uint8_t { kJapanese, kEnglish };

enum class Text : std::uint8_t {
    kCaption,             // the window's caption
    kStartFailedTitle,    // over the platform's own words when the start fails
    kGameStart,           // the title's menu
    kCredits,
    kTitleNote,           // the title's line at its foot
    kChooseDifficulty,
    kPieceCount,          // %d: the difficulty's pieces
    kSolvedCount,         // %d of %d pictures solved at a difficulty
    kChoosePicture,
    kDecide,
    kBestOfPicture,       // %d moves, %s time: under the picture grid
    kPreparing,
    kInstructionsHeading,
    kClickToStart,
    kTapToStart,
    kUndo,                // the status bar's buttons
    kShowPicture,
    kShowingPicture,
    kMovesNow,            // %3d moves so far
    kElapsedMinutes,      // %d minutes, %02d seconds
    kElapsedSeconds,      // %2d seconds
    kMovesLabel,          // the results
    kTimeLabel,
    kCleared,             // %s: the difficulty's name
    kClickToTitle,
    kTapToTitle,
    kBestMoves,           // %d moves: the puzzle's best, on the results
    kBestTime,            // %s time
    kNewRecord,
    kQuitQuestion,        // the quit question and its caption
    kQuitCaption,
    kResumeQuestion,      // the kept game's offer and its caption
    kResumeCaption,
    kOtherWindow,         // another window keeps the game, and its caption
    kNoticeCaption,
    kCreditsName,         // the credits overlay
    kCreditsTools,
    kCreditsMaterials,
    kCreditsClickBack,
    kCreditsTapBack,
    kYes,                 // the questions' answers
    kNo,
    kOtherLanguage,       // the title's language button: the other language's own name
    kOwnPicture,          // the picture selection's button for the player's own pictures, and its boxes' caption
    kChoosePictureTitle,  // the platform's picture chooser's title
    kDropPicture,         // where there is no chooser
    kPictureUnreadable,   // a file refused, one line each
    kPictureUnopenable,
    kPictureTooLarge,
    kPictureTooSmall,
    kPictureNotKept,      // the store cannot write pictures
    kRemovePicture,       // removing an own picture
    kPicturesFull,        // the 61st
    kCount
};

// The text in the language being played.
const char* T(Text text);
// The text in a given language.
const char* TextIn(Language language, Text text);

// A picture with words in it, by file name ("howToPlay.png"), in the language being played:
// res/img/ holds the Japanese ones, res/img/<language code>/ the others under the same names.
std::string PictureInLanguage(const char* name);

Language PlayedLanguage();
void PlayLanguage(Language language);
