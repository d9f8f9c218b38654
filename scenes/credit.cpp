// The credits overlay: who made the game with what, and where its pictures and sounds come from.
#include "scenes/credit.h"

#include <iterator>

#include "game/screen_requests.h"
#include "game/shared_state.h"
#include "kit/kit.h"
#include "scenes/credit_lines.h"
#include "game/texts.h"

void sCredit::Update()
{
    // Darken the title beneath, then lay an opaque band for the text.
    KitBlend(KIT_BLEND_ALPHA, 64);
    KitBox(0, 0, 640, 640, KitRGB(0, 0, 0), 1);
    KitBlend(KIT_BLEND_NONE, 0);
    KitBox(0, 192, 640, 480, KitRGB(255, 255, 255), 1);

    const KitColour black = KitRGB(0, 0, 0);
    KitTextDraw(96, 240, T(Text::kCreditsName), black, uiFont);
    KitTextDraw(96, 288, T(Text::kCreditsTools), black, uiFont);
    for (int k = 0; k < static_cast<int>(std::size(kCreditToolLines)); ++k) {
        KitTextDraw(112, 312 + 24 * k, kCreditToolLines[k], black, uiFont);
    }
    KitTextDraw(320, 288, T(Text::kCreditsMaterials), black, uiFont);
    for (int k = 0; k < static_cast<int>(std::size(kCreditAssetLines)); ++k) {
        KitTextDraw(336, 312 + 24 * k, kCreditAssetLines[k], black, uiFont);
    }

    const char* prompt = T(KitTouchInput() == 1 ? Text::kCreditsTapBack : Text::kCreditsClickBack);
    KitTextDraw(320 - KitTextWidth(prompt, uiFont) / 2, 432, prompt, KitRGB(128, 128, 128),
                uiFont);

    // Closes on the second frame of a held button; a press seen in one frame only does not.
    if (leftHeldFrames == 2) Screens().CreditsClosed();  // destroys this overlay
}
