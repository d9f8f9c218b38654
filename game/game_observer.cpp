// The one observer of the game scenes.
#include "game/game_observer.h"

namespace {
GameObserver* observer = nullptr;
}

void ObserveGames(GameObserver* watcher) { observer = watcher; }

GameObserver* GamesObserver() { return observer; }
