// The picture selection: thumbnails, the decide button, and the orange wipe that leads into the game.
#include "scenes/pic_selector.h"

#include <cstdio>
#include <string>

#include "game/records.h"
#include "game/screen_requests.h"
#include "game/shared_state.h"
#include "game/texts.h"
#include "kit/kit.h"

namespace {

// The solved mark: a small orange corner with a white star, top right of the thumbnail.
void DrawSolvedMark(const MenuBox& cell)
{
    KitBox(cell.x2 - 24, cell.y1, cell.x2, cell.y1 + 24, KitRGB(255, 160, 0), 1);
    const char* star = "★";
    KitTextDraw(cell.x2 - 12 - KitTextWidth(star, uiFont) / 2, cell.y1 + 2, star, KitRGB(255, 255, 255), uiFont);
}

// Under the grid: the best moves and time of the picture under the pointer or focus.
void DrawBest(const PuzzleRecord& record)
{
    char text[128];
    std::snprintf(text, sizeof text, T(Text::kBestOfPicture), record.bestMoves, ClockText(record.bestClock).c_str());
    KitTextDraw(320 - KitTextWidth(text, uiFont) / 2, 472, text, KitRGB(48, 48, 48), uiFont);
}

}  // namespace

void sPicSelector::Init()
{
    for (int k = 0; k < kPictureCount; ++k) thumbImages[k] = KitImageFromFile(kPictures[k].path);
    headingFont = KitFontNew("メイリオ", 32, -1, 0);
    selectedFrameImage = KitImageFromFile("res/img/imgSelected.png");
}

void sPicSelector::Update()
{
    if (hasChosen) ++choiceFrame;

    const char* heading = T(Text::kChoosePicture);
    KitTextDraw(320 - KitTextWidth(heading, headingFont) / 2, 112, heading, KitRGB(0, 0, 0),
                headingFont);

    int mx = 0;
    int my = 0;
    if (!hasChosen && !leaving) {
        static constexpr auto kTargets = FocusPoints(kPictureBoxes);
        // The decide button, last, counts once a picture is selected.
        KitFocusTargets(kFocusPicture, kTargets.data(), picture >= 0 ? kPictureCount + 1 : kPictureCount, 0);
        if (KitFocusBack() == 1) {
            leaving = true;
            Screens().ReturnChosen(Screen::kPicture);
        }
    }
    KitMousePosition(&mx, &my);
    if (leaving) mx = my = -1;  // fading out: nothing reacts

    const Records* records = ShownRecords();
    const PuzzleRecord* pointed = nullptr;
    for (int k = 0; k < kPictureCount; ++k) {
        const MenuBox& cell = kPictureBoxes[k];
        const PuzzleRecord* record = records ? records->Find(difficulty, std::to_string(k)) : nullptr;
        if (!hasChosen && cell.Contains(mx, my)) pointed = record;
        const int x = cell.x1;
        const int y = cell.y1;
        if (hasChosen && picture != k) KitBlend(KIT_BLEND_ALPHA, 128);
        if (!hasChosen && cell.Contains(mx, my)) {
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
        if (record) DrawSolvedMark(cell);
        KitBlend(KIT_BLEND_NONE, 0);
        KitClipRect(0, 0, 640, 640);
    }

    if (pointed) DrawBest(*pointed);

    bool hover = false;
    if (picture < 0) {
        KitBlend(KIT_BLEND_ALPHA, 96);
    } else if (kDecideButton.Contains(mx, my)) {
        hover = true;
        if (leftHeldFrames == 1) {
            KitSoundPlay(decideSound, KIT_PLAY_ONCE, 1);
            hasChosen = true;
        }
    }
    KitColour label = KitRGB(224, 0, 0);
    if (hasChosen || hover) {
        KitBox(kDecideButton.x1, kDecideButton.y1, kDecideButton.x2, kDecideButton.y2, KitRGB(224, 0, 0), 1);
        label = KitRGB(255, 255, 255);
    }
    if (!hasChosen || (choiceFrame / 4) % 2 == 1) {
        const char* text = T(Text::kDecide);
        KitTextDraw(kDecideButton.CentreX() - KitTextWidth(text, uiFont) / 2, kDecideButton.y1 + 8, text, label,
                    uiFont);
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
        Screens().PictureChosen(picture);  // destroys this scene
    }
}

sPicSelector::~sPicSelector()
{
    for (int image : thumbImages) KitHandleFree(image);
    KitHandleFree(selectedFrameImage);
    KitFontFree(headingFont);
}
