// After a solve: the "cleared" banner with its sound, then the results, whose click returns to the title.
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/difficulties.h"
#include "game/game_main.h"
#include "game/records.h"
#include "game/screen_requests.h"
#include "game/shared_state.h"
#include "game/texts.h"
#include "kit/kit.h"

namespace {

// The two columns of the results: the moves centred at x 96, the time at x 256.
constexpr int kMovesColumn = 96;
constexpr int kTimeColumn = 256;

// A text with printf arguments, whole.
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

void DrawCentred(int centre, int y, const std::string& text, KitColour colour)
{
    KitTextDraw(centre - KitTextWidth(text.c_str(), uiFont) / 2, y, text.c_str(), colour, uiFont);
}

// The puzzle's bests under this game's moves and time, and "新記録!" over the ones it beat.
void DrawRecord(const SolveOutcome& record)
{
    const KitColour grey = KitRGB(48, 48, 48);
    const KitColour orange = KitRGB(255, 160, 0);
    DrawCentred(kMovesColumn, 612, Format(T(Text::kBestMoves), record.bestMoves), grey);
    DrawCentred(kTimeColumn, 612, Format(T(Text::kBestTime), ClockText(record.bestClock).c_str()), grey);
    if (record.newMoves) DrawCentred(kMovesColumn, 528, T(Text::kNewRecord), orange);
    if (record.newTime) DrawCentred(kTimeColumn, 528, T(Text::kNewRecord), orange);
}

}  // namespace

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
    const char* movesLabel = T(Text::kMovesLabel);
    KitTextDraw(96 - KitTextWidth(movesLabel, uiFont) / 2, 548, movesLabel, black, uiFont);
    // Measured in the small font and not halved: that centres the big digits near x = 96.
    KitFormatTextDraw(96 - KitFormatTextWidth(uiFont, "%d", moves.MoveCount()), 572, black, bigFont, "%d", moves.MoveCount());

    const std::int32_t clearFrame = play.ClearedAt();
    const std::int32_t minutes = clearFrame / 3600;
    const std::int32_t seconds = (clearFrame % 3600) / 60;
    const std::int32_t hundredths = (clearFrame % 60) * 100 / 60;
    const char* timeLabel = T(Text::kTimeLabel);
    KitTextDraw(256 - KitTextWidth(timeLabel, uiFont) / 2, 548, timeLabel, black, uiFont);
    KitFormatTextDraw(256 - KitFormatTextWidth(uiFont, "%d:%02d.%02d", minutes, seconds, hundredths), 572, black,
                      bigFont, "%d:%02d.%02d", minutes, seconds, hundredths);

    const char* name = difficulty >= 0 && difficulty < kDifficultyCount ? kDifficulties[difficulty].name : "";
    KitFormatTextDraw(352, 528, KitRGB(255, 160, 0), uiFont, T(Text::kCleared), name);
    const char* prompt = T(KitTouchInput() == 1 ? Text::kTapToTitle : Text::kClickToTitle);
    KitTextDraw(352, 552, prompt, KitRGB(48, 48, 48), uiFont);
    if (solveRecord) DrawRecord(*solveRecord);

    return leftHeldFrames == 1;
}
