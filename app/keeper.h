// Keeping the game in progress and the settings between runs: what the program and the game scene tell the store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/texts.h"

class Scene;

// ---- the program ------------------------------------------------------------------------
// Where the store is (kit/state.h); empty keeps nothing (the runner unless given --state).
void UseStatePlace(const std::string& place);
// After the kit has started: muted and full screen as the player left them.
void RestoreSettings();
// The language the player chose on the title, as RestoreSettings read it; none: not chosen.
std::optional<Language> KeptLanguage();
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
// An own picture was removed: a kept game of it goes with it.
void ForgetKeptGameOf(const std::string& ownPicture);

// The game scenes tell the keeper of their shuffle, moves, end and going through the game's
// observer (game/game_observer.h), which UseStatePlace registers.
