// Keeping the game in progress and the settings between runs: what the program and the game scene tell the store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Scene;
class sGameMain;

// ---- the program ------------------------------------------------------------------------
// Where the store is (kit/platform/state_store.h); empty keeps nothing (the runner unless given --state).
void UseStatePlace(const std::string& place);
// After the kit has started: muted and full screen as the player left them.
void RestoreSettings();
// After the kit has started: when another window holds the store, a box says once that this one
// plays without keeping. Unless OfferKeptGame follows (which reads the entry itself), a kept
// game's place that holds no readable file is reported.
void StartKeeping(bool offering);
// Before the title: a kept game, when there is a sound one, is offered back. On はい returns the
// game to start with, of its kept difficulty and picture; on いいえ, or with none, nullptr and the
// title follows.
Scene* OfferKeptGame();
// At an orderly end, after the scenes are gone: every queued write done, the store let go.
void FinishKeeping();

// ---- the game scene ------------------------------------------------------------------------
// The shuffle stage of a brought-back game: its board, count, clock and undo put back as kept;
// false for any other game, which shuffles as usual.
bool RestoreKeptBoard(sGameMain& game);
// The game was brought back: after its wipe it goes straight on with play.
bool IsResumedGame(const sGameMain& game);
// A new game's shuffle: the record that its first move will start to keep.
void KeepShuffle(const sGameMain& game, const std::vector<std::int32_t>& turned);
// A move or undo just started (count already changed): kept at once.
void KeepMove(const sGameMain& game, std::int32_t row, std::int32_t col, bool isUndo, int dir);
// Solved, or ended by the player's own はい: never offered again.
void ForgetKeptGame(const sGameMain& game);
// The scene is going (the program is ending): what it holds is kept one last time.
void KeptGameGone(const sGameMain& game);
