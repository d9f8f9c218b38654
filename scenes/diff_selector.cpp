// The difficulty selection: starts the music, takes one click, then hands over to the picture selection.
#include "scenes/diff_selector.h"

#include "app/globals.h"
#include "kit/kit.h"
#include "scenes/dissolver.h"
#include "scenes/pic_selector.h"

namespace {

struct DiffButton {
    const char* name;
    int pieces;  // covered cells of that difficulty's board
    int r, g, b;
    int bottom;
};

constexpr DiffButton kButtons[] = {
    {"Easy", 16, 0, 128, 255, 304},
    {"Normal", 22, 64, 208, 0, 368},
    {"Hard", 28, 224, 224, 0, 432},
    {"Extra", 36, 224, 0, 0, 496},
};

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

    const char* heading = "難易度を選んでください";
    KitTextDraw(320 - KitTextWidth(heading, headingFont) / 2, 160, heading, KitRGB(0, 0, 0),
                headingFont);

    int mx = 0;
    int my = 0;
    if (!hasChosen && !leaving) {
        static constexpr int kTargets[] = {256, 280, 256, 344, 256, 408, 256, 472};
        KitFocusTargets(kFocusDifficulty, kTargets, 4, 0);
        if (KitFocusBack() == 1) {
            // Escape: back to the title through the same fade as after a game.
            leaving = true;
            AddScene(new sDissolver(300), 999);
        }
    }
    KitMousePosition(&mx, &my);
    if (leaving) mx = my = -1;  // fading out: nothing reacts

    for (int i = 0; i < 4; ++i) {
        const DiffButton& button = kButtons[i];
        const int b = button.bottom;
        // The buttons not chosen fade to half: box, count and name.
        if (hasChosen && choice != i) KitBlend(KIT_BLEND_ALPHA, 128);

        const bool hover = !hasChosen && 192 <= mx && mx <= 319 && b - 48 <= my && my < b;
        if (hover && leftHeldFrames == 1) {
            KitSoundPlay(decideSound, KIT_PLAY_ONCE, 1);
            choice = i;
            hasChosen = true;
        }
        KitBox(192, b - 48, 320, b, KitRGB(button.r, button.g, button.b), 1);
        if (hover && !hasChosen) {
            KitBlend(KIT_BLEND_ALPHA, 128);
            KitBox(192, b - 48, 320, b, KitRGB(0, 0, 0), 1);
            KitBlend(KIT_BLEND_NONE, 0);
        }
        KitFormatTextDraw(352, b - 32, KitRGB(0, 0, 0), uiFont, "%d ピース", button.pieces);

        const bool chosen = hasChosen && choice == i;
        if (!chosen || (choiceFrame / 4) % 2 == 1) {
            const int w = KitTextWidth(button.name, uiFont);
            KitTextDraw(192 + (128 - w) / 2, b - 32, button.name, KitRGB(255, 255, 255), uiFont);
        }
        KitBlend(KIT_BLEND_NONE, 0);
    }

    if (choiceFrame == 40) {
        difficulty = choice;
        AddScene(new sPicSelector(), 200);
        RemoveScene(300);  // destroys this scene
    }
}

sDiffSelector::~sDiffSelector()
{
    KitFontFree(headingFont);
}
