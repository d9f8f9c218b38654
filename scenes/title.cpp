// The title screen: logo, footer and the menu that leads to a game or to the credits.
#include "scenes/title.h"

#include "app/globals.h"
#include "kit/kit.h"
#include "scenes/credit.h"
#include "scenes/diff_selector.h"

namespace {

struct MenuEntry {
    const char* text;
    int bottom;
};

constexpr MenuEntry kMenu[] = {
    {"ゲームスタート", 416},
    {"クレジット", 480},
};

}  // namespace

void sTitle::Init()
{
    // The shared font and sounds do not exist yet when the first title is added.
    logoImage = KitImageFromFile("res/img/titleLogo.png");
}

void sTitle::Update()
{
    if (choiceFrame == 40) {
        if (choice == 0) {
            AddScene(new sDiffSelector(), 300);
            RemoveScene(100);  // destroys this title
            return;
        }
        if (choice == 1) {
            creditsOpen = true;
            AddScene(new sCredit(this), 150);
        }
        // -1, not 0: the next choice takes one frame longer.
        choice = -1;
        choiceFrame = -1;
    }

    KitImageDraw(0, 128, logoImage);
    KitTextDraw(32, 592, "第 1 回 ZAV 提出作品", KitRGB(0, 0, 0), uiFont);

    if (choice == -1 && !creditsOpen) {
        static constexpr int kTargets[] = {320, 384, 320, 448};
        KitFocusTargets(kFocusTitle, kTargets, 2, 0);
    }
    int mx = 0;
    int my = 0;
    KitMousePosition(&mx, &my);

    for (int i = 0; i < 2; ++i) {
        const MenuEntry& entry = kMenu[i];
        const int b = entry.bottom;
        const int w = KitTextWidth(entry.text, uiFont);
        const bool hover = choice == -1 && 192 <= mx && mx < 448 && b - 64 <= my && my < b;
        if (hover && !creditsOpen && leftHeldFrames == 1) {
            choice = i;
            KitSoundPlay(decideSound, KIT_PLAY_ONCE, 1);
        }
        const bool lit = !creditsOpen && (choice == i || (choice == -1 && hover));
        if (lit) KitBox(192, b - 64, 448, b, KitRGB(48, 128, 192), 1);

        bool shown = true;
        if (choice == i && !creditsOpen) {
            const std::int32_t n = choiceFrame++;
            shown = (n / 4) % 2 == 0;
        }
        if (shown) {
            const KitColour colour = lit ? KitRGB(255, 255, 255) : KitRGB(0, 0, 0);
            KitTextDraw(320 - w / 2, b - 40, entry.text, colour, uiFont);
        }
    }
}

sTitle::~sTitle()
{
    KitHandleFree(logoImage);
}
