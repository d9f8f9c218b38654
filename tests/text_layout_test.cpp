// Every text fits its place in every language: each place is checked with its longest text, measured
// whole in the font it is drawn in, with the widest numbers it can show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/difficulties.h"
#include "game/status_bar.h"
#include "game/texts.h"
#include "kit/kit.h"
#include "kit/platform/backend.h"
#include "kit/platform/headless/backend_headless.h"
#include "scenes/credit_lines.h"
#include "scenes/diff_selector.h"
#include "scenes/pic_selector.h"
#include "scenes/title.h"

namespace {

// The test measures just the languages listed here, so a new one has to be added to be checked.
constexpr Language kLanguages[] = {Language::kJapanese, Language::kEnglish};

// The fonts the game draws with: the shared one (also the questions'), the headings' and the game's big one.
struct Fonts {
    // The members create their fonts when a Fonts is constructed, so one is built inside the test
    // body, after SetUp has started the kit, and not as a global.
    int ui = KitFontNew("メイリオ", 16, 1, 0);
    int heading = KitFontNew("メイリオ", 32, -1, 0);
    int big = KitFontNew("メイリオ", 32, 0, 0);
};

// The formats come from the catalogue at run time, so the compiler can't check them against the
// arguments: each call has to pass the types its text's conversions expect.
std::string Format(const char* format, auto... args)
{
    // Holds 255 bytes and the terminator. snprintf cuts a longer text, and the width measured
    // would then be that of the cut text, so a formatted text has to stay below this size.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// One place: the room its texts have, and every text that can stand there in a language.
struct Place {
    // Used in the failure message, to tell which place is too narrow.
    const char* name;
    int font;
    // The widest a text may be, in pixels, with the margins already taken off.
    int room;
    // A plain function pointer, so the lambdas in the table can't capture: the language comes in
    // as an argument, and sizes computed in the test go into `room` instead.
    std::vector<std::string> (*texts)(Language language);
};

// Takes the language as an argument, so both can be measured without changing the language being
// played.
const char* In(Language language, Text text) { return TextIn(language, text); }

class TextLayout : public testing::Test {
protected:
    void SetUp() override
    {
        // The backend is set before KitStartup so that the kit starts on the headless one and
        // needs no real window.
        kit::SetBackend(kit::MakeHeadlessBackend({}));
        ASSERT_EQ(KitStartup(), 0);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the kit shuts down while its backend is still set.
        KitShutdown();
        kit::SetBackend(nullptr);
    }
};

TEST_F(TextLayout, EveryTextFitsItsPlaceInEveryLanguage)
{
    const Fonts fonts;
    // Follows the picture button's left edge, so moving that button changes the room the moves and
    // the time are held to.
    const int barTextRoom = StatusBar::kPictureButton.left - 16 - 8;
    // The first button's right edge stands for all the rows. With x2 at 200, for example, the room
    // would be 448 - 232 - 8 = 208 pixels.
    const int pieceCountRoom = 448 - (kDifficultyButtons[0].x2 + 32) - 8;  // up to the solved count
    // Both menu texts are held to the first box's width.
    const MenuBox& menu = kTitleMenuBoxes[0];
    // Everything the results draw right of the time column, from x = 352.
    const int resultsRoom = KIT_FRAME_SIZE - 352 - 16;
    // A question grows with its text up to the frame less a margin, and keeps 32 pixels each side inside.
    const int questionRoom = KIT_FRAME_SIZE - 40 - 64;

    // Each entry is judged by its widest text in either language. Formatted texts get numbers with
    // many digits, such as 99999 moves, and the best times are passed as ready-made strings
    // because their formats take a string. A text that appears in a new place needs an entry here,
    // as nothing finds the places by itself.
    const std::vector<Place> places = {
        {"the title's menu", fonts.ui, menu.x2 - menu.x1 - 16,
         [](Language l) { return std::vector<std::string>{In(l, Text::kGameStart), In(l, Text::kCredits)}; }},
        {"the language button", fonts.ui, kLanguageBox.x2 - kLanguageBox.x1 - 8,
         [](Language l) { return std::vector<std::string>{In(l, Text::kOtherLanguage)}; }},
        {"the title's foot, from x = 32", fonts.ui, KIT_FRAME_SIZE - 64,
         [](Language l) { return std::vector<std::string>{In(l, Text::kTitleNote)}; }},
        {"the headings", fonts.heading, KIT_FRAME_SIZE - 32,
         [](Language l) { return std::vector<std::string>{In(l, Text::kChooseDifficulty), In(l, Text::kChoosePicture)}; }},
        {"the piece counts", fonts.ui, pieceCountRoom,
         [](Language l) { return std::vector<std::string>{Format(In(l, Text::kPieceCount), 36)}; }},
        {"the solved counts, right of the star", fonts.ui, KIT_FRAME_SIZE - 448 - 24 - 8,
         [](Language l) { return std::vector<std::string>{Format(In(l, Text::kSolvedCount), 6, 6)}; }},
        {"the decide button", fonts.ui, kDecideButton.x2 - kDecideButton.x1 - 16,
         [](Language l) { return std::vector<std::string>{In(l, Text::kDecide)}; }},
        {"the own pictures' button", fonts.ui, kOwnPictureButton.x2 - kOwnPictureButton.x1 - 16,
         [](Language l) { return std::vector<std::string>{In(l, Text::kOwnPicture)}; }},
        {"the bests under the pictures", fonts.ui, KIT_FRAME_SIZE - 32,
         [](Language l) { return std::vector<std::string>{Format(In(l, Text::kBestOfPicture), 99999, "999:59.99")}; }},
        {"the preparing screen and the instructions' heading", fonts.big, KIT_FRAME_SIZE - 32,
         [](Language l) { return std::vector<std::string>{In(l, Text::kPreparing), In(l, Text::kInstructionsHeading)}; }},
        {"the instructions' prompt", fonts.ui, KIT_FRAME_SIZE - 32,
         [](Language l) { return std::vector<std::string>{In(l, Text::kClickToStart), In(l, Text::kTapToStart)}; }},
        {"the status bar's buttons", fonts.ui, StatusBar::kUndoButton.right - StatusBar::kUndoButton.left - 8,
         [](Language l) {
             // All three are held to the undo button's width, although two of them are not its own
             // text.
             return std::vector<std::string>{In(l, Text::kUndo), In(l, Text::kShowPicture), In(l, Text::kShowingPicture)};
         }},
        {"the status bar's moves and time", fonts.ui, barTextRoom,
         [](Language l) {
             // Each text is measured singly against the whole room; their widths are not added up.
             return std::vector<std::string>{Format(In(l, Text::kMovesNow), 99999), Format(In(l, Text::kElapsedMinutes), 9999, 59),
                                             Format(In(l, Text::kElapsedSeconds), 59)};
         }},
        {"the results' labels, over their columns", fonts.ui, 2 * (96 - 16),
         [](Language l) {
             // The new-record note and the best move count are held to the same 2 * 80 = 160
             // pixels as the labels.
             return std::vector<std::string>{In(l, Text::kMovesLabel), In(l, Text::kTimeLabel), In(l, Text::kNewRecord),
                                             Format(In(l, Text::kBestMoves), 99999)};
         }},
        {"the results' best time, under its column", fonts.ui, 2 * (352 - 256 - 8),
         [](Language l) { return std::vector<std::string>{Format(In(l, Text::kBestTime), "999:59.99")}; }},
        {"the results' right side", fonts.ui, resultsRoom,
         [](Language l) {
             std::vector<std::string> texts{In(l, Text::kClickToTitle), In(l, Text::kTapToTitle)};
             // One text for each difficulty, so a longer name or an added entry is measured
             // without a change here.
             for (const DifficultyEntry& entry : kDifficulties) texts.push_back(Format(In(l, Text::kCleared), entry.name));
             return texts;
         }},
        {"the credits' left column, from x = 96", fonts.ui, 320 - 96 - 8,
         [](Language l) { return std::vector<std::string>{In(l, Text::kCreditsName), In(l, Text::kCreditsTools)}; }},
        {"the credits' tool lines, from x = 112", fonts.ui, 320 - 112 - 8,
         [](Language) { return std::vector<std::string>(std::begin(kCreditToolLines), std::end(kCreditToolLines)); }},
        {"the credits' right column, from x = 320", fonts.ui, KIT_FRAME_SIZE - 320 - 16,
         [](Language l) { return std::vector<std::string>{In(l, Text::kCreditsMaterials)}; }},
        {"the credits' asset lines, from x = 336", fonts.ui, KIT_FRAME_SIZE - 336 - 8,
         [](Language) { return std::vector<std::string>(std::begin(kCreditAssetLines), std::end(kCreditAssetLines)); }},
        {"the credits' prompt", fonts.ui, KIT_FRAME_SIZE - 32,
         [](Language l) { return std::vector<std::string>{In(l, Text::kCreditsClickBack), In(l, Text::kCreditsTapBack)}; }},
        {"the questions and their captions", fonts.ui, questionRoom,
         [](Language l) {
             // The own-picture text appears here as well as at its button, because it is shown in
             // two places with different room.
             return std::vector<std::string>{In(l, Text::kQuitQuestion),  In(l, Text::kQuitCaption),
                                             In(l, Text::kResumeQuestion), In(l, Text::kResumeCaption),
                                             In(l, Text::kOtherWindow),    In(l, Text::kNoticeCaption),
                                             In(l, Text::kStartFailedTitle), In(l, Text::kOwnPicture),
                                             In(l, Text::kDropPicture),      In(l, Text::kPictureUnreadable),
                                             In(l, Text::kPictureUnopenable), In(l, Text::kPictureTooLarge),
                                             In(l, Text::kPictureTooSmall),  In(l, Text::kPictureNotKept),
                                             In(l, Text::kRemovePicture),    In(l, Text::kPicturesFull)};
         }},
        {"the questions' buttons", fonts.ui, 112 - 16,
         [](Language l) { return std::vector<std::string>{In(l, Text::kYes), In(l, Text::kNo)}; }},
    };

    for (const Place& place : places) {
        std::string longest;
        // Below any valid width, so that even a text 0 pixels wide replaces it and `longest` gets
        // set.
        int widest = -1;
        for (Language language : kLanguages) {
            for (const std::string& text : place.texts(language)) {
                const int width = KitTextWidth(text.c_str(), place.font);
                // Stops the test when a text could not be measured: a negative width would
                // otherwise never exceed `widest`, and the text would pass unchecked.
                ASSERT_GE(width, 0) << text;
                // Strictly wider, so of equally wide texts the first is reported, with Japanese
                // before English.
                if (width > widest) {
                    widest = width;
                    longest = text;
                }
            }
        }
        // A text exactly as wide as its room fits: in the question buttons' 112 - 16 = 96 pixels,
        // 96 passes and 97 fails. A miss does not stop the loop, so one run reports each place
        // that is too narrow.
        EXPECT_LE(widest, place.room) << place.name << ": \"" << longest << "\" is " << widest << " px wide, "
                                      << place.room << " px of room";
    }
}

}  // namespace
