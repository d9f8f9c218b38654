// The picture selection: thumbnails, the decide button, and the orange wipe that leads into the game.
#include "scenes/pic_selector.h"

#include <cstdio>

#include "app/globals.h"
#include "game/game_main.h"
#include "kit/kit.h"
#include "scenes/dissolver.h"

void sPicSelector::Init()
{
    for (int k = 0; k < 6; ++k) {
        char path[32];
        std::snprintf(path, sizeof path, "res/img/solve/%d.png", k);
        thumbImages[k] = KitImageFromFile(path);
    }
    headingFont = KitFontNew("メイリオ", 32, -1, 0);
    selectedFrameImage = KitImageFromFile("res/img/imgSelected.png");
}

void sPicSelector::Update()
{
    if (hasChosen) ++choiceFrame;

    const char* heading = "画像を選んでください";
    KitTextDraw(320 - KitTextWidth(heading, headingFont) / 2, 112, heading, KitRGB(0, 0, 0),
                headingFont);

    int mx = 0;
    int my = 0;
    if (!hasChosen && !leaving) {
        static constexpr int kTargets[] = {160, 240, 320, 240, 480, 240, 160, 392, 320, 392, 480, 392, 320, 520};
        // The decide button counts once a picture is selected.
        KitFocusTargets(kFocusPicture, kTargets, picture >= 0 ? 7 : 6, 0);
        if (KitFocusBack() == 1) {
            leaving = true;
            AddScene(new sDissolver(200), 999);
        }
    }
    KitMousePosition(&mx, &my);
    if (leaving) mx = my = -1;  // fading out: nothing reacts

    for (int k = 0; k < 6; ++k) {
        const int x = 96 + 160 * (k % 3);
        const int y = 176 + 152 * (k / 3);
        if (hasChosen && picture != k) KitBlend(KIT_BLEND_ALPHA, 128);
        if (!hasChosen && x <= mx && mx < x + 128 && y <= my && my < y + 128) {
            if (leftHeldFrames == 1) picture = k;  // silent: only "決定" confirms
            KitBox(x - 8, y - 8, x + 136, y + 136, KitRGB(48, 128, 192), 1);
        }
        int w = 0;
        int h = 0;
        // A thumbnail that failed to load leaves its cell empty but stays selectable.
        const bool sized = KitImageSize(thumbImages[k], &w, &h) == 0 && h > 0;
        KitClipRect(x, y, x + 128, y + 128);
        if (sized) {
            // Height 128 at the picture's own aspect, centred on the cell and clipped to it.
            const int sw = w * 128 / h;
            const int d = (sw - 128) / 2;
            KitImageDrawStretched(x - d, y, x + 128 + d, y + 128, thumbImages[k]);
        }
        if (picture == k) KitImageDraw(x, y, selectedFrameImage);
        KitBlend(KIT_BLEND_NONE, 0);
        KitClipRect(0, 0, 640, 640);
    }

    bool hover = false;
    if (picture < 0) {
        KitBlend(KIT_BLEND_ALPHA, 96);
    } else if (240 <= mx && mx <= 399 && 504 <= my && my <= 535) {
        hover = true;
        if (leftHeldFrames == 1) {
            KitSoundPlay(decideSound, KIT_PLAY_ONCE, 1);
            hasChosen = true;
        }
    }
    KitColour label = KitRGB(224, 0, 0);
    if (hasChosen || hover) {
        KitBox(240, 504, 400, 536, KitRGB(224, 0, 0), 1);
        label = KitRGB(255, 255, 255);
    }
    if (!hasChosen || (choiceFrame / 4) % 2 == 1) {
        const char* text = "決定";
        KitTextDraw(320 - KitTextWidth(text, uiFont) / 2, 512, text, label, uiFont);
    }
    KitBlend(KIT_BLEND_NONE, 255);

    if (40 <= choiceFrame && choiceFrame < 100) {
        // The arrow-headed wipe grows with the square of time.
        const int n = (choiceFrame - 40) * (choiceFrame - 40) / 3;
        const int e = n - 96;
        const KitColour orange = KitRGB(255, 160, 0);
        KitTriangle(e, 0, e, 640, n, 320, orange, 1);
        KitBox(-1, 0, e, 640, orange, 1);
    } else if (choiceFrame == 100) {
        // The path is made first: this scene's fields are gone after the removal.
        char path[32];
        std::snprintf(path, sizeof path, "res/img/solve/%d.png", picture);
        RemoveScene(200);  // destroys this scene
        AddScene(new sGameMain(path), 400);
    }
}

sPicSelector::~sPicSelector()
{
    for (int image : thumbImages) KitHandleFree(image);
    KitHandleFree(selectedFrameImage);
    KitFontFree(headingFont);
}
