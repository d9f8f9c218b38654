// The title screen: logo, footer and the menu that leads to a game or to the credits.
#include "scenes/title.h"

#include "game/language_choice.h"
#include "game/screen_requests.h"
#include "game/shared_state.h"
#include "game/texts.h"
#include "kit/kit.h"

namespace {

// Same order as kTitleMenuBoxes, since one index picks text and box. That index becomes `choice`,
// so Update's tests for 0 (start) and 1 (credits) depend on it too.
constexpr Text kMenuTexts[] = {Text::kGameStart, Text::kCredits};
constexpr auto kMenuTargets = FocusPoints(kTitleMenuBoxes);
// The menu, then the language button.
constexpr auto kTargetsWithLanguage = FocusPoints(std::array<MenuBox, 3>{kTitleMenuBoxes[0], kTitleMenuBoxes[1], kLanguageBox});

void DrawLanguageButton(bool hover)
{
    const char* text = T(Text::kOtherLanguage);
    const int w = KitTextWidth(text, uiFont);
    const MenuBox& box = kLanguageBox;
    if (hover) KitBox(box.x1, box.y1, box.x2, box.y2, KitRGB(48, 128, 192), 1);
    KitTextDraw(box.CentreX() - w / 2, box.y1 + 8, text, hover ? KitRGB(255, 255, 255) : KitRGB(0, 0, 0), uiFont);
}

}  // namespace

void sTitle::Init()
{
    // The shared font and sounds do not exist yet when the first title is added.
    logoImage = KitImageFromFile(PictureInLanguage("titleLogo.png").c_str());
}

// A click only records `choice`. The menu loop then counts choiceFrame up once a frame, and the
// choice is acted on at the top of a later Update, before anything is drawn.
void sTitle::Update()
{
    if (choiceFrame == 40) {
        if (choice == 0) {
            Screens().StartChosen();  // destroys this title
            // No member may be touched after StartChosen, so leave at once.
            return;
        }
        if (choice == 1) {
            creditsOpen = true;
            Screens().CreditsChosen();
        }
        // -1, not 0: the next choice takes one frame longer.
        choice = -1;
        choiceFrame = -1;
    }

    const bool languageOffered = LanguageChoiceOffered();
    // With a choice blinking or the credits open, no targets are listed, matching the clicks
    // ignored below.
    if (choice == -1 && !creditsOpen) {
        if (languageOffered) {
            // The array holds an x and a y per target: 6 numbers make 3 targets.
            KitFocusTargets(kFocusTitle, kTargetsWithLanguage.data(), static_cast<int>(kTargetsWithLanguage.size() / 2), 0);
        } else {
            KitFocusTargets(kFocusTitle, kMenuTargets.data(), static_cast<int>(kTitleMenuBoxes.size()), 0);
        }
    }
    int mx = 0;
    int my = 0;
    KitMousePosition(&mx, &my);

    // The other language, at once: this frame is drawn in it.
    const bool languageHover = languageOffered && choice == -1 && !creditsOpen && kLanguageBox.Contains(mx, my);
    if (languageHover && leftHeldFrames == 1) {
        ChooseLanguage(PlayedLanguage() == Language::kJapanese ? Language::kEnglish : Language::kJapanese);
        KitSoundPlay(decideSound, KIT_PLAY_ONCE, 1);
        // Free the old logo before its handle is overwritten. Texts need no such reload, as T() is
        // asked again each frame.
        KitHandleFree(logoImage);
        logoImage = KitImageFromFile(PictureInLanguage("titleLogo.png").c_str());
    }

    KitImageDraw(0, 128, logoImage);
    KitTextDraw(32, 592, T(Text::kTitleNote), KitRGB(0, 0, 0), uiFont);
    if (languageOffered) DrawLanguageButton(languageHover);

    for (int i = 0; i < static_cast<int>(kTitleMenuBoxes.size()); ++i) {
        const MenuBox& box = kTitleMenuBoxes[i];
        const char* text = T(kMenuTexts[i]);
        const int w = KitTextWidth(text, uiFont);
        const bool hover = choice == -1 && box.Contains(mx, my);
        if (hover && !creditsOpen && leftHeldFrames == 1) {
            choice = i;
            KitSoundPlay(decideSound, KIT_PLAY_ONCE, 1);
        }
        // `hover` was taken before the click, so the entry just clicked stays lit through `choice
        // == i`.
        const bool lit = !creditsOpen && (choice == i || (choice == -1 && hover));
        if (lit) KitBox(box.x1, box.y1, box.x2, box.y2, KitRGB(48, 128, 192), 1);

        bool shown = true;
        if (choice == i && !creditsOpen) {
            // The click frame itself counts as n = 0. The text shows for n = 0 to 3, hides for 4
            // to 7, and so on; after n = 39 the counter is 40 and the next Update acts.
            const std::int32_t n = choiceFrame++;
            shown = (n / 4) % 2 == 0;
        }
        if (shown) {
            const KitColour colour = lit ? KitRGB(255, 255, 255) : KitRGB(0, 0, 0);
            KitTextDraw(box.CentreX() - w / 2, box.y2 - 40, text, colour, uiFont);
        }
    }
}

sTitle::~sTitle()
{
    KitHandleFree(logoImage);
}
