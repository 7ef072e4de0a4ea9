/*
 * Turns a screen name into a newly made board layer, and a tournament start into its multiplayer
 * layer. One private switch pairs each name with a board size and an analytics screen, so making a
 * screen and reporting it read the same row. A second switch then picks the layer class by mode
 * alone. No state is kept: each call makes a new layer, which the caller has to add to a scene.
 */
#include "shell/GameScreenFactory.h"

#include <string>

#include "core/Config.h"
#include "engine/base/Log.h"
#include "modes/GameClassicLayer.h"
#include "modes/GameSurvivalLayer.h"
#include "modes/GameWithUndoLayer.h"
#include "modes/GameXTileLayer.h"
#include "multiplayer/TournamentStartData.h"
#include "tournament/MultiplayerClassicLayer.h"
#include "tournament/MultiplayerSurvivalLayer.h"

namespace {

constexpr const char* kFactoryLogTag = "main";

struct ScreenInfo {
    int size;  // rows = columns
    GoogleAnalityc::Screen screen;
};

ScreenInfo screenInfo(GAME::GameLayerNames name) {
    switch (name) {
        case GAME::PRACTICE_4X4:
            return {4, GoogleAnalityc::SCREEN_PRACTICE_4X4};
        case GAME::XTILE_4X4:
            return {4, GoogleAnalityc::SCREEN_XTILE_4X4};
        case GAME::SURVIVAL_4X4:
            return {4, GoogleAnalityc::SCREEN_SURVIVAL_4X4};
        case GAME::PRACTICE_5X5:
            return {5, GoogleAnalityc::SCREEN_PRACTICE_5X5};
        case GAME::CLASSIC_5X5:
            return {5, GoogleAnalityc::SCREEN_CLASSIC_5X5};
        case GAME::XTILE_5X5:
            return {5, GoogleAnalityc::SCREEN_XTILE_5X5};
        case GAME::SURVIVAL_5X5:
            return {5, GoogleAnalityc::SCREEN_SURVIVAL_5X5};
        // Any value without a case of its own takes this row too, so the lookup cannot fail.
        case GAME::CLASSIC_4X4:
        default:
            return {4, GoogleAnalityc::SCREEN_CLASSIC_4X4};
    }
}

}  // namespace

GameScreenFactory::GameScreen GameScreenFactory::createGameScreen(GAME::GameLayerNames name) {
    const int size = screenInfo(name).size;
    const std::string key = GAME::getGameLayerKey(name);
    switch (name) {
        case GAME::PRACTICE_4X4:
        case GAME::PRACTICE_5X5: {
            // One pointer goes out twice, as the board and typed for undo, so the caller needs no
            // cast; if it is null, both are.
            GameWithUndoLayer* undo = GameWithUndoLayer::createLayer(size, size, key.c_str());
            return {undo, undo};
        }
        case GAME::XTILE_4X4:
        case GAME::XTILE_5X5:
            return {GameXTileLayer::createLayer(size, size, key.c_str()), nullptr};
        case GAME::SURVIVAL_4X4:
        case GAME::SURVIVAL_5X5:
            return {GameSurvivalLayer::createLayer(size, size, key.c_str()), nullptr};
        default:
            return {GameClassicLayer::createLayer(size, size, key.c_str()), nullptr};
    }
}

GoogleAnalityc::Screen GameScreenFactory::analyticsScreen(GAME::GameLayerNames name) {
    return screenInfo(name).screen;
}

MultiplayerClassicLayer* GameScreenFactory::createTournamentScreen(nextpeer::TournamentStartData* data) {
    if (data == nullptr)
        return nullptr;
    const Config& config = Config::getInstance();
    // The ids come from the configuration, so they are compared at run time, classic first; an id
    // equal to both would start the classic game.
    if (data->tournamentUuid == config.getTournamentClassicId())
        return MultiplayerClassicLayer::create(data);
    if (data->tournamentUuid == config.getTournamentSurvivalId())
        return MultiplayerSurvivalLayer::create(data);
    engine::Log::info(kFactoryLogTag, "tournament start ignored: the tournament id names no game here");
    return nullptr;
}
