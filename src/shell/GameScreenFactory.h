#pragma once
// Makes the screens the main scene shows: the eight single-player screens by name (board size,
// mode key, analytics screen) and a tournament's screen by the tournament id of its start.

#include "menus/GameLayerNames.h"
#include "promo/GoogleAnalityc.h"

namespace nextpeer {
class TournamentStartData;
}
class GameClassicLayer;
class GameWithUndoLayer;
class MultiplayerClassicLayer;

class GameScreenFactory final {
public:
    struct GameScreen {
        GameClassicLayer* layer = nullptr;  // autoreleased; null when it cannot be made
        GameWithUndoLayer* undo = nullptr;  // the same layer when its mode has undo, else null
    };

    // The screen of `name`, which must be one of the eight.
    static GameScreen createGameScreen(GAME::GameLayerNames name);
    // The analytics screen a single-player screen reports (Classic 4x4's for any other value).
    static GoogleAnalityc::Screen analyticsScreen(GAME::GameLayerNames name);
    // The classic or the survival tournament screen, picked by the start's tournament id among the
    // configured ones; null (logged) for an id that names no game here.
    static MultiplayerClassicLayer* createTournamentScreen(nextpeer::TournamentStartData* data);
};
