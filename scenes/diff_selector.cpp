// The difficulty selection: starts the music, takes one click, then hands over to the picture selection.
#include "scenes/diff_selector.h"

#include "game/records.h"
#include "game/screen_requests.h"
#include "game/shared_state.h"
#include "game/texts.h"
#include "kit/kit.h"

namespace {

struct ButtonColour {
    int r, g, b;
};

constexpr ButtonColour kButtonColours[kDifficultyCount] = {
    {0, 128, 255},
    {64, 208, 0},
    {224, 224, 0},
    {224, 0, 0},
};
constexpr auto kButtonTargets = FocusPoints(kDifficultyButtons);

// Right of the piece counts: how many of the pictures are solved at each difficulty.
constexpr int kSolvedX = 448;

void DrawSolvedCount(const MenuBox& box, std::int32_t solved)
{
    const char* star = "★";
    KitTextDraw(kSolvedX, box.y2 - 32, star, KitRGB(255, 160, 0), uiFont);
    KitFormatTextDraw(kSolvedX + KitTextWidth(star, uiFont) + 4, box.y2 - 32, KitRGB(0, 0, 0), uiFont, T(Text::kSolvedCount),
                      solved, kPictureCount);
}

}  // namespace

void sDiffSelector::Init()
{
    headingFont = KitFontNew("メイリオ", 32, -1, 0);
    KitSoundVolume(255, bgmSound);
    KitSoundPlay(bgmSound, KIT_PLAY_LOOP, 1);
}

void sDiffSelector::Update()
{
    if (hasChosen) ++choiceFrame;

    const char* heading = T(Text::kChooseDifficulty);
    KitTextDraw(320 - KitTextWidth(heading, headingFont) / 2, 160, heading, KitRGB(0, 0, 0),
                headingFont);

    int mx = 0;
    int my = 0;
    if (!hasChosen && !leaving) {
        KitFocusTargets(kFocusDifficulty, kButtonTargets.data(), kDifficultyCount, 0);
        if (KitFocusBack() == 1) {
            // Escape: back to the title through the same fade as after a game.
            leaving = true;
            Screens().ReturnChosen(Screen::kDifficulty);
        }
    }
    KitMousePosition(&mx, &my);
    if (leaving) mx = my = -1;  // fading out: nothing reacts

    const Records* records = ShownRecords();
    for (int i = 0; i < kDifficultyCount; ++i) {
        const MenuBox& box = kDifficultyButtons[i];
        const ButtonColour& colour = kButtonColours[i];
        const DifficultyEntry& entry = kDifficulties[i];
        // The buttons not chosen fade to half: box, count and name.
        if (hasChosen && choice != i) KitBlend(KIT_BLEND_ALPHA, 128);

        const bool hover = !hasChosen && box.Contains(mx, my);
        if (hover && leftHeldFrames == 1) {
            KitSoundPlay(decideSound, KIT_PLAY_ONCE, 1);
            choice = i;
            hasChosen = true;
        }
        KitBox(box.x1, box.y1, box.x2, box.y2, KitRGB(colour.r, colour.g, colour.b), 1);
        if (hover && !hasChosen) {
            KitBlend(KIT_BLEND_ALPHA, 128);
            KitBox(box.x1, box.y1, box.x2, box.y2, KitRGB(0, 0, 0), 1);
            KitBlend(KIT_BLEND_NONE, 0);
        }
        KitFormatTextDraw(box.x2 + 32, box.y2 - 32, KitRGB(0, 0, 0), uiFont, T(Text::kPieceCount), entry.pieces);
        // Shown once the player has a record: a store with none yet looks as it always has.
        if (records && !records->Empty()) DrawSolvedCount(box, records->SolvedPictures(i));

        const bool chosen = hasChosen && choice == i;
        if (!chosen || (choiceFrame / 4) % 2 == 1) {
            const int w = KitTextWidth(entry.name, uiFont);
            KitTextDraw(box.x1 + (box.x2 - box.x1 - w) / 2, box.y2 - 32, entry.name, KitRGB(255, 255, 255), uiFont);
        }
        KitBlend(KIT_BLEND_NONE, 0);
    }

    if (choiceFrame == 40) {
        Screens().DifficultyChosen(choice);  // destroys this scene
    }
}

sDiffSelector::~sDiffSelector()
{
    KitFontFree(headingFont);
}
