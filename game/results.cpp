// After a solve: the "cleared" banner with its sound, then the results, whose click returns to the title.
#include <cstdint>

#include "game/difficulties.h"
#include "game/game_main.h"
#include "game/screen_requests.h"
#include "game/shared_state.h"
#include "kit/kit.h"

bool sGameMain::DrawClearAndResults()
{
    const std::int32_t d = play.FramesSinceClear();
    if (d == 0) KitSoundPlay(clearSound, KIT_PLAY_ONCE, 1);

    if (d < 120) {
        int opacity = 255;
        if (d < 20) {
            opacity = d * 255 / 20;
        } else if (d >= 100) {
            opacity = (100 - d) * 255 / 20 + 255;
        }
        KitBlend(KIT_BLEND_ALPHA, opacity);
        KitImageDraw(158, 256, clearedImage);
        KitBlend(KIT_BLEND_NONE, 0);
        return false;
    }

    const KitColour black = KitRGB(0, 0, 0);
    const char* movesLabel = "所要手数";
    KitTextDraw(96 - KitTextWidth(movesLabel, uiFont) / 2, 548, movesLabel, black, uiFont);
    // Measured in the small font and not halved: that centres the big digits near x = 96.
    KitFormatTextDraw(96 - KitFormatTextWidth(uiFont, "%d", moves.MoveCount()), 572, black, bigFont, "%d", moves.MoveCount());

    const std::int32_t clearFrame = play.ClearedAt();
    const std::int32_t minutes = clearFrame / 3600;
    const std::int32_t seconds = (clearFrame % 3600) / 60;
    const std::int32_t hundredths = (clearFrame % 60) * 100 / 60;
    const char* timeLabel = "所要時間";
    KitTextDraw(256 - KitTextWidth(timeLabel, uiFont) / 2, 548, timeLabel, black, uiFont);
    KitFormatTextDraw(256 - KitFormatTextWidth(uiFont, "%d:%02d.%02d", minutes, seconds, hundredths), 572, black,
                      bigFont, "%d:%02d.%02d", minutes, seconds, hundredths);

    const char* name = difficulty >= 0 && difficulty < kDifficultyCount ? kDifficulties[difficulty].name : "";
    KitFormatTextDraw(352, 528, KitRGB(255, 160, 0), uiFont, "%s クリア!", name);
    const char* prompt = KitTouchInput() == 1 ? "タップするとタイトルに戻ります。" : "クリックするとタイトルに戻ります。";
    KitTextDraw(352, 552, prompt, KitRGB(48, 48, 48), uiFont);

    return leftHeldFrames == 1;
}
