/*
 * Runs the classic screen with its own captions and a restart that passes the playground a number
 * of X tiles chosen by board size.
 */
#include "modes/GameXTileLayer.h"

#include "engine/base/Ref.h"

GameXTileLayer* GameXTileLayer::createLayer(int rows, int columns, const char* key) {
    return engine::makeAutoreleased<GameXTileLayer>(rows, columns, key);
}

GameXTileLayer* GameXTileLayer::createLayer(int rows, int columns) {
    return engine::makeAutoreleased<GameXTileLayer>(rows, columns);
}

bool GameXTileLayer::initLayer(int rows, int columns) {
    if (!GameClassicLayer::initLayer(rows, columns))
        return false;
    setModeLabelName(LOCALITYC::HEADER_XTILE);
    setModeDescriptionLabelName(LOCALITYC::HEADER_XTILE_DESCRIPTION);
    return true;
}

int GameXTileLayer::getCountOfXTiles(int rows) {
    switch (rows) {
        case 4:
            return 1;
        case 5:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

void GameXTileLayer::restart() {
    // Enabled first, so that the board locks its input while the new tiles pop in.
    if (!m_isGameLayerEnabled)
        enabledGameLayer();
    // Only the row count decides the number: 5 rows give 2, and a size outside 4 to 6 gives a game
    // without X tiles.
    m_playground->restart(getCountOfXTiles(m_playground->getRowCount()));
    // Clears the score box alone; the best box keeps its value.
    m_upperLayer->setScore(0);
}
