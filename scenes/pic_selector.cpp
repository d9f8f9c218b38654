// The picture selection: thumbnails, the decide button, and the orange wipe that leads into the game.
#include "scenes/pic_selector.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/own_pictures.h"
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

// Pages after the first: six own pictures each.
std::int32_t PageCount(const OwnPictures* own)
{
    return own ? 1 + (own->Count() + kPictureCount - 1) / kPictureCount : 1;
}

// The first own picture on page `page` (> 0).
std::int32_t FirstOnPage(std::int32_t page) { return (page - 1) * kPictureCount; }

// How many cells page `page` fills.
std::int32_t CellsOnPage(const OwnPictures* own, std::int32_t page)
{
    if (page == 0) return kPictureCount;
    const std::int32_t left = own->Count() - FirstOnPage(page);
    return left < kPictureCount ? left : kPictureCount;
}

// A text button drawn as 決定 is: red label, filled red with a white label while hovered.
void DrawTextButton(const MenuBox& box, const char* text, bool lit)
{
    KitColour label = KitRGB(224, 0, 0);
    if (lit) {
        KitBox(box.x1, box.y1, box.x2, box.y2, KitRGB(224, 0, 0), 1);
        label = KitRGB(255, 255, 255);
    }
    KitTextDraw(box.CentreX() - KitTextWidth(text, uiFont) / 2, box.y1 + 8, text, label, uiFont);
}

// A page arrow, pointing left (-1) or right (1), drawn and hovered as the text buttons are.
void DrawArrow(const MenuBox& box, int direction, bool lit)
{
    KitColour colour = KitRGB(224, 0, 0);
    if (lit) {
        KitBox(box.x1, box.y1, box.x2, box.y2, KitRGB(224, 0, 0), 1);
        colour = KitRGB(255, 255, 255);
    }
    const int tip = direction < 0 ? box.x1 + 10 : box.x2 - 10;
    const int back = direction < 0 ? box.x2 - 12 : box.x1 + 12;
    KitTriangle(tip, box.CentreY(), back, box.y1 + 8, back, box.y2 - 8, colour, 1);
}

void Tell(Text text) { KitMessageBox(T(text), T(Text::kOwnPicture), KIT_MESSAGE_OK); }

}  // namespace

void sPicSelector::TakePictureFiles()
{
    OwnPictures* own = ShownOwnPictures();
    own->FilesTaken();
    if (!own->Importing()) {
        char path[4096];
        if (KitTakePictureFile(path, sizeof path) == 1) own->Import(path);
    }
    OwnPictureImport result;
    if (!own->TakeImport(&result)) return;
    switch (result.outcome) {
    case OwnPictureOutcome::kUnreadable: Tell(Text::kPictureUnreadable); return;
    case OwnPictureOutcome::kUnopenable: Tell(Text::kPictureUnopenable); return;
    case OwnPictureOutcome::kTooLarge: Tell(Text::kPictureTooLarge); return;
    case OwnPictureOutcome::kTooSmall: Tell(Text::kPictureTooSmall); return;
    case OwnPictureOutcome::kAdded: break;
    }
    if (result.tellNotKept) Tell(Text::kPictureNotKept);
    if (result.full) {
        if (KitMessageBox(T(Text::kPicturesFull), T(Text::kOwnPicture), KIT_MESSAGE_QUESTION_YESNO) != KIT_ANSWER_YES) {
            own->DropWaiting();
            return;
        }
        own->AddInsteadOfOldest();
    }
    // The new picture is the newest: selected, on the first page of own pictures.
    picture = kPictureCount;
    page = 1;
}

void sPicSelector::AskRemove(std::int32_t index)
{
    OwnPictures* own = ShownOwnPictures();
    if (KitMessageBox(T(Text::kRemovePicture), T(Text::kOwnPicture), KIT_MESSAGE_QUESTION_YESNO) != KIT_ANSWER_YES) return;
    own->Remove(index);
    const std::int32_t selected = picture - kPictureCount;
    if (selected == index) picture = -1;
    if (selected > index) --picture;
    if (page >= PageCount(own)) page = PageCount(own) - 1;
}

void sPicSelector::TurnPage(int direction)
{
    // Round and round: past the last page comes the first again.
    const std::int32_t pages = PageCount(ShownOwnPictures());
    page = (page + direction + pages) % pages;
}

void sPicSelector::LoadPageThumbs()
{
    const OwnPictures* own = ShownOwnPictures();
    for (int k = 0; k < kPictureCount; ++k) {
        const std::int32_t index = page > 0 ? FirstOnPage(page) + k : -1;
        const std::string name = own && index >= 0 && index < own->Count() ? own->Name(index) : "";
        if (name == ownThumbNames[k]) continue;
        KitHandleFree(ownThumbImages[k]);
        ownThumbImages[k] = name.empty() ? -1 : KitImageFromFile(own->Path(index).c_str());
        ownThumbNames[k] = name;
    }
}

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
    // Own pictures are offered only where a store keeps them; without one the screen is the six alone.
    OwnPictures* own = ShownOwnPictures();
    const bool selecting = !hasChosen && !leaving;
    if (own && selecting) {
        TakePictureFiles();
        const int direction = own->Count() > 0 ? KitFocusPageTurn() : 0;
        if (direction != 0) {
            // Where the focus was, before this frame lists its things.
            int fx = -1;
            int fy = -1;
            KitMousePosition(&fx, &fy);
            TurnPage(direction);
            // The focus follows into the same row, on the side it came in from.
            const std::int32_t cells = CellsOnPage(own, page);
            const int row = fy >= kPictureBoxes[3].y1 - 8 ? 1 : 0;
            int target = row * 3 + (direction > 0 ? 0 : 2);
            if (target >= cells) target = cells - 1;
            pendingFocus = fy >= kPictureBoxes[0].y1 - 8 && fy < kPictureBoxes[3].y2 + 8 ? target : -1;
        }
    }
    if (own) LoadPageThumbs();
    const std::int32_t pages = PageCount(own);
    const std::int32_t cells = own ? CellsOnPage(own, page) : kPictureCount;
    if (selecting) {
        if (!own) {
            static constexpr auto kTargets = FocusPoints(kPictureBoxes);
            // The decide button, last, counts once a picture is selected.
            KitFocusTargets(kFocusPicture, kTargets.data(), picture >= 0 ? kPictureCount + 1 : kPictureCount, 0);
        } else {
            // The page's cells, the decide button once a picture is selected, the own pictures'
            // button, and the arrows once there are pages.
            std::vector<int> points;
            auto add = [&points](const MenuBox& box) {
                points.push_back(box.CentreX());
                points.push_back(box.CentreY());
            };
            for (int k = 0; k < cells; ++k) add(kPictureBoxes[k]);
            if (picture >= 0) add(kDecideButton);
            add(kOwnPictureButton);
            if (pages > 1) {
                add(kPageBefore);
                add(kPageAfter);
            }
            KitFocusTargets(kFocusPicture, points.data(), static_cast<int>(points.size() / 2), 0);
            KitPictureChooserBox(kOwnPictureButton.x1, kOwnPictureButton.y1, kOwnPictureButton.x2, kOwnPictureButton.y2);
            if (pendingFocus >= 0) KitFocusPlace(pendingFocus);
            pendingFocus = -1;
        }
        if (KitFocusBack() == 1) {
            leaving = true;
            Screens().ReturnChosen(Screen::kPicture);
        }
    }
    KitMousePosition(&mx, &my);
    if (leaving) mx = my = -1;  // fading out: nothing reacts

    const Records* records = ShownRecords();
    const PuzzleRecord* pointed = nullptr;
    // An own picture to remove: asked once the page is drawn.
    std::int32_t removing = -1;
    for (int k = 0; k < cells; ++k) {
        const MenuBox& cell = kPictureBoxes[k];
        // What this cell stands for: one of the six, or an own picture on a later page.
        const std::int32_t ownIndex = page > 0 ? FirstOnPage(page) + k : -1;
        const std::int32_t id = page > 0 ? kPictureCount + ownIndex : k;
        const int thumb = page > 0 ? ownThumbImages[k] : thumbImages[k];
        const std::string recordName = page > 0 ? ownThumbNames[k] : std::to_string(k);
        const PuzzleRecord* record = records ? records->Find(difficulty, recordName) : nullptr;
        if (!hasChosen && cell.Contains(mx, my)) pointed = record;
        const int x = cell.x1;
        const int y = cell.y1;
        if (hasChosen && picture != id) KitBlend(KIT_BLEND_ALPHA, 128);
        if (!hasChosen && cell.Contains(mx, my)) {
            if (leftHeldFrames == 1) picture = id;  // silent: only "決定" confirms
            // A right click, a long press, Delete or the pad's X on an own picture removes it.
            if (ownIndex >= 0 && (rightHeldFrames == 1 || KitActionPressed(KIT_ACTION_CLICK_POINT) == 1)) {
                removing = ownIndex;
            }
            KitBox(x - 8, y - 8, x + 136, y + 136, KitRGB(48, 128, 192), 1);
        }
        int w = 0;
        int h = 0;
        // A thumbnail that failed to load leaves its cell empty but stays selectable.
        const bool sized = KitImageSize(thumb, &w, &h) == 0 && h > 0;
        KitClipRect(x, y, x + 128, y + 128);
        if (sized) {
            // Height 128 at the picture's own aspect, centred on the cell and clipped to it.
            const int sw = w * 128 / h;
            const int d = (sw - 128) / 2;
            KitImageDrawStretched(x - d, y, x + 128 + d, y + 128, thumb);
        }
        if (picture == id) KitImageDraw(x, y, selectedFrameImage);
        if (record) DrawSolvedMark(cell);
        KitBlend(KIT_BLEND_NONE, 0);
        KitClipRect(0, 0, 640, 640);
    }

    if (own && pages > 1) {
        const MenuBox* arrows[2] = {&kPageBefore, &kPageAfter};
        for (int a = 0; a < 2; ++a) {
            const bool hover = selecting && arrows[a]->Contains(mx, my);
            if (hover && leftHeldFrames == 1) TurnPage(a == 0 ? -1 : 1);
            DrawArrow(*arrows[a], a == 0 ? -1 : 1, hover);
        }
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

    if (own) {
        const bool hover = selecting && kOwnPictureButton.Contains(mx, my);
        DrawTextButton(kOwnPictureButton, T(Text::kOwnPicture), hover);
        if (hover && leftHeldFrames == 1 && KitChoosePicture(T(Text::kChoosePictureTitle)) != 0) {
            Tell(Text::kDropPicture);  // no chooser here: a dropped file is the way in
        }
    }
    if (removing >= 0) AskRemove(removing);

    if (40 <= choiceFrame && choiceFrame < 100) {
        // The arrow-headed wipe grows with the square of time.
        const int n = (choiceFrame - 40) * (choiceFrame - 40) / 3;
        const int e = n - 96;
        const KitColour orange = KitRGB(255, 160, 0);
        KitTriangle(e, 0, e, 640, n, 320, orange, 1);
        KitBox(-1, 0, e, 640, orange, 1);
    } else if (choiceFrame == 100) {
        // Both destroy this scene.
        if (picture >= kPictureCount) {
            Screens().OwnPictureChosen(own->Path(picture - kPictureCount));
        } else {
            Screens().PictureChosen(picture);
        }
    }
}

sPicSelector::~sPicSelector()
{
    for (int image : thumbImages) KitHandleFree(image);
    for (int image : ownThumbImages) KitHandleFree(image);
    KitHandleFree(selectedFrameImage);
    KitFontFree(headingFont);
}
