#include "board/Playground.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Sprite.h"
#include "style/AudioManager.h"
#include "style/TextureManager.h"

namespace {
constexpr const char* kBoardTexture = "playgroundBackground.png";
constexpr float kSlideEaseRate = 1.5f;
constexpr float kBlinkEaseRate = 2.f;
}  // namespace

// --- creation ------------------------------------------------------------------------------------

Playground* Playground::createPlayground(int rows, int columns) {
    return createPlayground(rows, columns, &PlaygroundSettings::fromGlobalSettings);
}

Playground* Playground::createPlayground(int rows, int columns, PlaygroundSettings::Source settings) {
    return engine::makeAutoreleased<Playground>(rows, columns, std::move(settings));
}

bool Playground::init(int rows, int columns, PlaygroundSettings::Source settings) {
    m_settingsSource =
        settings ? std::move(settings) : PlaygroundSettings::Source(&PlaygroundSettings::fromGlobalSettings);
    return initPlayground(rows, columns);
}

bool Playground::initPlayground(int rows, int columns) {
    // Boards smaller than 2x2 have no moves; huge ones are no game. Both are refused.
    if (rows < 2 || columns < 2 || rows > 16 || columns > 16)
        return false;
    if (!engine::Layer::init())
        return false;
    m_rowCount = rows;
    m_columnCount = columns;
    m_isTurnCallback = false;
    m_isGameOverCallback = false;
    m_isGameWonCallback = false;
    m_isNeedToAddTileAfterTurn = true;
    m_maxCountOfUndo = 25;
    m_targetTile = static_cast<TileValue>(11);
    m_tileRotation = 0.f;
    m_isTileControlEnabled = false;
    updateSettings();

    setAnchorPoint(engine::Vec2(0.f, 0.f));
    m_playgroundStyle = (rows == 5 && columns == 5) ? 38 : 40;
    m_playgroundSprite = engine::Sprite::create(kBoardTexture);
    if (m_playgroundSprite == nullptr)
        return false;
    m_playgroundSprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_playgroundSprite->setPosition(engine::Vec2(0.f, 0.f));
    applyBoardStyle();
    addChild(m_playgroundSprite, 1);

    buildLines();
    definePlSizes();
    createPointsArrays();
    createTilesArray();
    updatePointsArray();
    return true;
}

void Playground::buildLines() {
    const unsigned r = static_cast<unsigned>(m_rowCount);
    const unsigned c = static_cast<unsigned>(m_columnCount);
    m_linesLeft.assign(c, {});
    m_linesRight.assign(c, {});
    m_linesDown.assign(r, {});
    m_linesUp.assign(r, {});
    for (unsigned y = 0; y < c; ++y) {
        for (unsigned x = 0; x < r; ++x) {
            m_linesLeft[y].push_back(y * r + x);
            m_linesRight[y].push_back(y * r + (r - 1 - x));
        }
    }
    for (unsigned x = 0; x < r; ++x) {
        for (unsigned y = 0; y < c; ++y) {
            m_linesDown[x].push_back(y * r + x);
            m_linesUp[x].push_back((c - 1 - y) * r + x);
        }
    }
}

void Playground::setTurnCallback(Callback callback) {
    m_turnCallback = std::move(callback);
    m_isTurnCallback = true;
}

void Playground::setGameOverCallback(Callback callback) {
    m_gameOverCallback = std::move(callback);
    m_isGameOverCallback = true;
}

void Playground::setGameWonCallback(Callback callback) {
    m_gameWonCallback = std::move(callback);
    m_isGameWonCallback = true;
}

// --- moves ---------------------------------------------------------------------------------------

bool Playground::moveLeft(bool addTile) {
    return move(MOVE_LEFT, addTile);
}
bool Playground::moveRight(bool addTile) {
    return move(MOVE_RIGHT, addTile);
}
bool Playground::moveUp(bool addTile) {
    return move(MOVE_UP, addTile);
}
bool Playground::moveDown(bool addTile) {
    return move(MOVE_DOWN, addTile);
}

void Playground::moveTilesLeft() {
    slideAndMerge(m_linesLeft);
}
void Playground::moveTilesRight() {
    slideAndMerge(m_linesRight);
}
void Playground::moveTilesUp() {
    slideAndMerge(m_linesUp);
}
void Playground::moveTilesDown() {
    slideAndMerge(m_linesDown);
}

bool Playground::move(MoveDirection direction, bool addTile) {
    switch (direction) {
        case MOVE_LEFT:
            if (!m_isPossibleToMoveLeft)
                return false;
            break;
        case MOVE_RIGHT:
            if (!m_isPossibleToMoveRight)
                return false;
            break;
        case MOVE_UP:
            if (!m_isPossibleToMoveUp)
                return false;
            break;
        case MOVE_DOWN:
            if (!m_isPossibleToMoveDown)
                return false;
            break;
    }
    startNewTurn();
    switch (direction) {
        case MOVE_LEFT:
            moveTilesLeft();
            break;
        case MOVE_RIGHT:
            moveTilesRight();
            break;
        case MOVE_UP:
            moveTilesUp();
            break;
        case MOVE_DOWN:
            moveTilesDown();
            break;
    }
    if (addTile)
        addTileWithDelay(m_tileMoveSpeedDuration);
    disableTilesControlWithDuration(m_tileMoveSpeedDuration);
    updateStats();
    newTurnpEnded();
    if (m_isNeedToPlaySound && soundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::MOVE_SOUND);
    return true;
}

void Playground::slideAndMerge(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        const std::size_t n = line.size();
        std::size_t i = 0;
        while (i < n) {
            if (!m_pointsArray[line[i]].isOccupied()) {
                std::size_t j = i;
                while (j < n && !m_pointsArray[line[j]].isOccupied())
                    ++j;
                if (j == n)
                    break;
                PlaygroundTile* tile = m_tileAtCell[line[j]];
                if (tile->getCurrentLevel() == TILE_WALL) {
                    i = j + 1;  // nothing passes a wall
                    continue;
                }
                moveTileTo(tile, line[i]);
                shiftOccupancy(line[j], line[i], tile);
                continue;  // the filled cell may still take a merge
            }
            std::size_t j = i + 1;
            while (j < n && !m_pointsArray[line[j]].isOccupied())
                ++j;
            if (j < n) {
                PlaygroundTile* target = m_tileAtCell[line[i]];
                PlaygroundTile* arriving = m_tileAtCell[line[j]];
                const int level = target->getCurrentLevel();
                if (arriving->getCurrentLevel() != TILE_WALL && arriving->getCurrentLevel() == level &&
                    level != TILE_X) {
                    engine::RefPtr<PlaygroundTile> keepTarget(target);
                    moveTileTo(arriving, line[i]);
                    arriving->increaseLevelWithDelay(m_tileMoveSpeedDuration);
                    arriving->setLastAction(TILE_MERGED);
                    consumeTile(target);
                    shiftOccupancy(line[j], line[i], arriving);
                }
            }
            ++i;  // a cell is passed only after it was examined as a merge target
        }
    }
    updatePointsArray();
}

void Playground::shiftOccupancy(unsigned from, unsigned to, PlaygroundTile* tile) {
    m_pointsArray[from].setOccupied(false);
    m_tileAtCell[from] = nullptr;
    m_pointsArray[to].setOccupied(true);
    m_tileAtCell[to] = tile;
}

void Playground::moveTileTo(PlaygroundTile* tile, unsigned index) {
    tile->setPreviousPlaygroundIndex(static_cast<int>(tile->getPlaygroundIndex()));
    tile->setPlaygroundIndex(index);
    tile->setLastAction(TILE_MOVED);
    slideTile(tile, index, 0.f);
}

void Playground::slideTile(PlaygroundTile* tile, unsigned index, float delay) {
    engine::FiniteTimeAction* slide = engine::EaseOut::create(
        engine::MoveTo::create(m_tileMoveSpeedDuration, getPositionInPlaygroundFromPointIndex(index)),
        kSlideEaseRate);
    if (delay > 0.f)
        slide = engine::Sequence::create(engine::DelayTime::create(delay), slide);
    tile->runActionReplacingTag(slide, PlaygroundTile::kSlideTag);
}

void Playground::consumeTile(PlaygroundTile* tile) {
    tile->setLastAction(TILE_DESTROYED);
    tile->setLocalZOrder(kConsumedZOrder);
    tile->runActionReplacingTag(engine::Sequence::create(engine::DelayTime::create(m_tileMoveSpeedDuration),
                                                         engine::RemoveSelf::create()),
                                PlaygroundTile::kDestroyTag);
    tileDestroyed(tile);
    std::erase_if(m_tiles, [tile](const engine::RefPtr<PlaygroundTile>& live) { return live.get() == tile; });
}

// --- tiles and cells -----------------------------------------------------------------------------

bool Playground::addTile(unsigned index, TileValue value, float delay, bool refresh) {
    return placeTile(index, value, delay, refresh) != nullptr;
}

PlaygroundTile* Playground::placeTile(unsigned index, int level, float delay, bool refresh) {
    if (!isFreePoint(index) || m_playgroundSprite == nullptr)
        return nullptr;
    PlaygroundTile* tile = delay > 0.f ? PlaygroundTile::createTileWithDelay(m_tileSize, delay)
                                       : PlaygroundTile::createTile(m_tileSize);
    if (tile == nullptr)
        return nullptr;
    int z = 5;
    for (const auto& live : m_tiles)
        z = std::max(z, live->getLocalZOrder());
    tile->setLevel(level);
    tile->setPlaygroundIndex(index);
    tile->setRotation(m_tileRotation - getRotation());
    tile->setPosition(getPositionInPlaygroundFromPointIndex(index));
    m_playgroundSprite->addChild(tile, z + 1);
    m_tiles.emplace_back(tile);
    if (refresh)
        updatePointsArray();
    return tile;
}

void Playground::addTile(TileValue value, float delay) {
    const unsigned index = getRandomFreePointIndex();
    if (index != kNoFreePoint)
        addTile(index, value, delay, true);
}

TileValue Playground::randomSpawnValue() const {
    const bool four = m_isNeedToAddFours && engine::Random::get().next() % 7 == 1;
    return static_cast<TileValue>(four ? 2 : 1);
}

void Playground::addTileWithDelay(float delay) {
    if (!isAnyFreePointOnPlayground())
        return;
    const TileValue value = randomSpawnValue();
    addTile(value, delay);
}

void Playground::destroyAllTiles() {
    for (const auto& tile : m_tiles)
        tile->removeFromParent();
    m_tiles.clear();
    updatePointsArray();
}

PlaygroundTile* Playground::getTileFromPlaygroundIndex(unsigned index) const {
    return index < m_tileAtCell.size() ? m_tileAtCell[index] : nullptr;
}

unsigned Playground::getPlaygroundIndex(const PlaygroundPoint& point) const {
    for (std::size_t i = 0; i < m_pointsArray.size(); ++i) {
        if (m_pointsArray[i].getX() == point.getX() && m_pointsArray[i].getY() == point.getY())
            return static_cast<unsigned>(i);
    }
    return 0;
}

engine::Vec2 Playground::getPositionInPlaygroundFromPointIndex(unsigned index) const {
    if (index >= m_pointsArray.size())
        return engine::Vec2();
    return engine::Vec2(m_pointsArray[index].getX(), m_pointsArray[index].getY());
}

bool Playground::isFreePoint(unsigned index) const {
    return index < m_pointsArray.size() && !m_pointsArray[index].isOccupied();
}

bool Playground::isAnyFreePointOnPlayground() const {
    return std::any_of(m_pointsArray.begin(), m_pointsArray.end(),
                       [](const PlaygroundPoint& point) { return !point.isOccupied(); });
}

unsigned Playground::getRandomFreePointIndex() const {
    if (!isAnyFreePointOnPlayground())
        return kNoFreePoint;
    const auto count = static_cast<std::uint32_t>(m_pointsArray.size());
    // Draws until a free cell is hit. A source that keeps repeating taken cells (a short scripted
    // one) would never stop, so after kFreePointDrawsPerCell draws per cell the first free cell
    // after the last draw is taken; a uniform source gets there with a chance below e^-60.
    unsigned index = 0;
    for (std::uint32_t draw = 0; draw < kFreePointDrawsPerCell * count; ++draw) {
        index = engine::Random::get().next() % count;
        if (isFreePoint(index))
            return index;
    }
    for (std::uint32_t step = 1; step <= count; ++step) {
        const unsigned next = (index + step) % count;
        if (isFreePoint(next))
            return next;
    }
    return kNoFreePoint;
}

void Playground::updatePointsArray() {
    for (auto& point : m_pointsArray)
        point.setOccupied(false);
    std::fill(m_tileAtCell.begin(), m_tileAtCell.end(), nullptr);
    for (const auto& tile : m_tiles) {
        const unsigned index = tile->getPlaygroundIndex();
        if (index < m_pointsArray.size()) {
            m_pointsArray[index].setOccupied(true);
            m_tileAtCell[index] = tile.get();
        }
    }
    const auto r = static_cast<std::size_t>(m_rowCount);
    for (auto& row : m_pointRows)
        row.clear();
    for (auto& column : m_pointColumns)
        column.clear();
    for (std::size_t i = 0; i < m_pointsArray.size(); ++i) {
        m_pointRows[i / r].push_back(m_pointsArray[i]);
        m_pointColumns[i % r].push_back(m_pointsArray[i]);
    }
    for (auto& row : m_tileRows)
        row.clear();
    for (auto& column : m_tileColumns)
        column.clear();
    for (const auto& tile : m_tiles) {
        const std::size_t index = tile->getPlaygroundIndex();
        if (index < m_pointsArray.size()) {
            m_tileRows[index / r].push_back(tile.get());
            m_tileColumns[index % r].push_back(tile.get());
        }
    }
}

std::vector<PlaygroundTile*> Playground::getTiles() const {
    std::vector<PlaygroundTile*> tiles;
    tiles.reserve(m_tiles.size());
    for (const auto& tile : m_tiles)
        tiles.push_back(tile.get());
    return tiles;
}

std::vector<PlaygroundTile*> Playground::getCellTiles() const {
    std::vector<PlaygroundTile*> tiles;
    tiles.reserve(m_cellTiles.size());
    for (const auto& tile : m_cellTiles)
        tiles.push_back(tile.get());
    return tiles;
}

// --- state queries -------------------------------------------------------------------------------

void Playground::updateStats() {
    m_isPossibleToMoveDown = calculateIsPossibleToMoveDown();
    m_isPossibleToMoveLeft = calculateIsPossibleToMoveLeft();
    m_isPossibleToMoveRight = calculateIsPossibleToMoveRight();
    m_isPossibleToMoveUp = calculateIsPossibleToMoveUp();
    if (!m_isGameWon && checkForGameWon()) {
        m_isGameWon = true;
        gameWon();
    }
}

bool Playground::calculateIsPossibleToMoveLeft() const {
    return isPossibleToMove(m_linesLeft);
}
bool Playground::calculateIsPossibleToMoveRight() const {
    return isPossibleToMove(m_linesRight);
}
bool Playground::calculateIsPossibleToMoveUp() const {
    return isPossibleToMove(m_linesUp);
}
bool Playground::calculateIsPossibleToMoveDown() const {
    return isPossibleToMove(m_linesDown);
}

bool Playground::isPossibleToMove(const std::vector<Line>& lines) const {
    for (const Line& line : lines) {
        const std::size_t n = line.size();
        std::size_t i = 0;
        while (i < n) {
            std::size_t j = i + 1;
            while (j < n && !m_pointsArray[line[j]].isOccupied())
                ++j;
            if (!m_pointsArray[line[i]].isOccupied()) {
                if (j == n)
                    break;
                if (m_tileAtCell[line[j]]->getCurrentLevel() != TILE_WALL)
                    return true;
                i = j + 1;  // skip the wall and go on behind it
                continue;
            }
            if (j < n) {
                const int level = m_tileAtCell[line[i]]->getCurrentLevel();
                const int next = m_tileAtCell[line[j]]->getCurrentLevel();
                if (next != TILE_WALL && next == level && level != TILE_X)
                    return true;
            }
            ++i;
        }
    }
    return false;
}

bool Playground::isPossibleToMove() const {
    return m_isPossibleToMoveLeft || m_isPossibleToMoveRight || m_isPossibleToMoveUp ||
           m_isPossibleToMoveDown;
}

bool Playground::checkForGameWon() const {
    return std::any_of(m_tiles.begin(), m_tiles.end(),
                       [this](const auto& tile) { return tile->getTileValue() == m_targetTile; });
}

int Playground::getMaxTileValue() const {
    int best = 0;
    for (const auto& tile : m_tiles) {
        const int level = tile->getCurrentLevel();
        if (level >= 0 && level <= kMaxTileLevel)
            best = std::max(best, 1 << level);
    }
    return best;
}

int Playground::getScoreForLastTurn() const {
    if (m_turns.empty())
        return 0;
    int score = 0;
    for (const auto& stats : m_turns.back()->getStatss()) {
        if (stats->getAction() == TILE_MERGED)
            score = static_cast<int>(score + std::pow(2.0, stats->getCurrentLevel()));
    }
    return score;
}

bool Playground::isAllTileInRow(TileValue value) const {
    for (const auto& row : m_tileRows) {
        int count = 0;
        for (PlaygroundTile* tile : row) {
            if (tile->getTileValue() != value)
                break;
            ++count;
        }
        if (count == m_rowCount)
            return true;
    }
    return false;
}

bool Playground::isAllTileInColumn(TileValue value) const {
    for (const auto& column : m_tileColumns) {
        int count = 0;
        for (PlaygroundTile* tile : column) {
            if (tile->getTileValue() != value)
                break;
            ++count;
        }
        if (count == m_columnCount)
            return true;
    }
    return false;
}

// --- game flow -----------------------------------------------------------------------------------

void Playground::restart(int countOfXTiles) {
    destroyAllTiles();
    for (int i = 0; i < countOfXTiles; ++i)
        addTile(TILE_X);
    m_isGameOver = false;
    m_isGameWon = false;
    addTileWithDelay(m_tileMoveSpeedDuration);
    addTileWithDelay(3.f * m_tileMoveSpeedDuration);
    updateStats();
    disableTilesControlWithDuration(3.f * m_tileMoveSpeedDuration);
    removeAllTurns();
}

void Playground::gameOver() {
    if (m_isGameOverCallback && m_gameOverCallback)
        m_gameOverCallback();
}

void Playground::gameWon() {
    if (m_isGameWonCallback && m_gameWonCallback)
        m_gameWonCallback();
}

void Playground::enableTilesControl() {
    m_isTileControlEnabled = true;
}

void Playground::disableTilesControl() {
    m_isTileControlEnabled = false;
    stopActionByTag(kControlTag);
}

void Playground::disableTilesControlWithDuration(float seconds) {
    if (!m_isTileControlEnabled)
        return;  // a layer that disabled the board keeps it disabled across moves
    m_isTileControlEnabled = false;
    runActionReplacingTag(
        engine::Sequence::create(engine::DelayTime::create(seconds),
                                 engine::CallFunc::create([this] { enableTilesControl(); })),
        kControlTag);
}

// --- turn records --------------------------------------------------------------------------------

void Playground::startNewTurn() {
    for (const auto& tile : m_tiles) {
        tile->setLastAction(TILE_STAYED);
        tile->setPreviousLevel(tile->getCurrentLevel());
        tile->setPreviousPlaygroundIndex(static_cast<int>(tile->getPlaygroundIndex()));
    }
    PlaygroundTurn* turn = PlaygroundTurn::create(static_cast<unsigned>(m_tiles.size()));
    if (turn != nullptr)
        m_turns.emplace_back(turn);
}

void Playground::tileDestroyed(PlaygroundTile* tile) {
    if (m_turns.empty() || tile == nullptr)
        return;
    m_turns.back()->addTileStats(TileStats(static_cast<int>(tile->getPlaygroundIndex()),
                                           tile->getPreviousPlaygroundIndex(), tile->getCurrentLevel(),
                                           tile->getPreviousLevel(), TILE_DESTROYED));
}

void Playground::newTurnpEnded() {
    if (!m_turns.empty()) {
        PlaygroundTurn* turn = m_turns.back().get();
        for (const auto& tile : m_tiles) {
            turn->addTileStats(TileStats(static_cast<int>(tile->getPlaygroundIndex()),
                                         tile->getPreviousPlaygroundIndex(), tile->getCurrentLevel(),
                                         tile->getPreviousLevel(), tile->getLastAction()));
        }
        if (static_cast<int>(m_turns.size()) > m_maxCountOfUndo)
            m_turns.erase(m_turns.begin());
    }
    if (m_isTurnCallback && m_turnCallback)
        m_turnCallback();
}

bool Playground::undo() {
    if (m_turns.empty() || !m_isTileControlEnabled)
        return false;
    // The turn is kept alive while it rebuilds the board, whatever a callback does to the list.
    const engine::RefPtr<PlaygroundTurn> turn = m_turns.back();
    destroyAllTiles();
    for (const auto& stats : turn->getStatss()) {
        const int current = stats->getCurrentIndex();
        const int previous = stats->getPreviousIndex();
        const TileAction action = stats->getAction();
        const int level = action == TILE_MERGED ? stats->getPreviousLevel() : stats->getCurrentLevel();
        // Records from a damaged file may name cells or levels the board does not have.
        if (!isValidIndex(current) || PlaygroundTile::getTileValue(level) == TILE_EMPTY)
            continue;
        PlaygroundTile* tile = placeTile(static_cast<unsigned>(current), level, 0.f, false);
        if (tile == nullptr)
            continue;
        const bool slidesBack = action == TILE_MOVED || action == TILE_MERGED ||
                                (action == TILE_DESTROYED && previous != current);
        if (action == TILE_CREATED) {
            engine::RefPtr<PlaygroundTile> keep(tile);
            std::erase_if(m_tiles,
                          [tile](const engine::RefPtr<PlaygroundTile>& live) { return live.get() == tile; });
            tile->destroyWithAnimation();
        } else if (slidesBack && isValidIndex(previous)) {
            tile->setPlaygroundIndex(static_cast<unsigned>(previous));
            slideTile(tile, static_cast<unsigned>(previous), kUndoSlideDelay);
        }
    }
    updatePointsArray();
    disableTilesControlWithDuration(m_tileMoveSpeedDuration);
    std::erase(m_turns, turn);
    updateStats();
    return true;
}

void Playground::loadPlayground(const TurnList& turns) {
    if (&turns != &m_turns) {
        TurnList copy;
        for (const auto& turn : turns) {
            if (turn)
                copy.push_back(turn);
        }
        m_turns = std::move(copy);
    }
    if (m_turns.empty()) {
        restart();
        return;
    }
    destroyAllTiles();
    for (const auto& stats : m_turns.back()->getStatss()) {
        if (stats->getAction() == TILE_DESTROYED)
            continue;
        const int index = stats->getCurrentIndex();
        const int level = stats->getCurrentLevel();
        if (!isValidIndex(index) || PlaygroundTile::getTileValue(level) == TILE_EMPTY)
            continue;
        // Occupancy is kept up to date, so a damaged file naming one cell twice gives one tile.
        placeTile(static_cast<unsigned>(index), level, 0.f, true);
    }
    updatePointsArray();
    m_isGameWon = checkForGameWon();
    updateStats();
}

// --- geometry ------------------------------------------------------------------------------------

void Playground::definePlSizes() {
    const engine::Size board = m_playgroundSprite->getContentSize();
    m_basePlaygroundSize = board;
    m_tileIndentSize = engine::Size(board.width / (static_cast<float>(m_rowCount) * 11.f),
                                    board.height / (static_cast<float>(m_columnCount) * 11.f));
    m_tileSize =
        engine::Size((board.width - static_cast<float>(m_rowCount + 1) * m_tileIndentSize.width) /
                         static_cast<float>(m_rowCount),
                     (board.height - static_cast<float>(m_columnCount + 1) * m_tileIndentSize.height) /
                         static_cast<float>(m_columnCount));
}

void Playground::createPointsArrays() {
    m_pointsArray.clear();
    const engine::Size indent = m_tileIndentSize;
    const engine::Size tile = m_tileSize;
    for (int y = 0; y < m_columnCount; ++y) {
        for (int x = 0; x < m_rowCount; ++x) {
            m_pointsArray.emplace_back(
                indent.width + tile.width / 2.f + static_cast<float>(x) * (indent.width + tile.width),
                indent.height + tile.height / 2.f + static_cast<float>(y) * (indent.height + tile.height),
                false);
        }
    }
    m_tileAtCell.assign(m_pointsArray.size(), nullptr);
    m_pointRows.resize(static_cast<std::size_t>(m_columnCount));
    m_pointColumns.resize(static_cast<std::size_t>(m_rowCount));
    for (auto& row : m_pointRows)
        row.clear();
    for (auto& column : m_pointColumns)
        column.clear();
    const auto r = static_cast<std::size_t>(m_rowCount);
    for (std::size_t i = 0; i < m_pointsArray.size(); ++i) {
        m_pointRows[i / r].push_back(m_pointsArray[i]);
        m_pointColumns[i % r].push_back(m_pointsArray[i]);
    }
}

void Playground::createTilesArray() {
    for (const auto& tile : m_cellTiles)
        tile->removeFromParentAndCleanup(true);
    m_cellTiles.clear();
    for (std::size_t i = 0; i < m_pointsArray.size(); ++i) {
        PlaygroundTile* tile = PlaygroundTile::createTile(m_tileSize);
        if (tile == nullptr)
            continue;
        tile->setTileValue(TILE_EMPTY);
        tile->setPosition(getPositionInPlaygroundFromPointIndex(static_cast<unsigned>(i)));
        m_playgroundSprite->addChild(tile, 2);
        m_cellTiles.emplace_back(tile);
    }
    m_tileRows.resize(static_cast<std::size_t>(m_columnCount));
    m_tileColumns.resize(static_cast<std::size_t>(m_rowCount));
}

engine::Size Playground::getPlaygroundSize() const {
    return engine::Size(m_basePlaygroundSize.width * getScaleX(), m_basePlaygroundSize.height * getScaleY());
}

// --- input ---------------------------------------------------------------------------------------

bool Playground::touchBegan(engine::Touch*, engine::Event*) {
    if (!m_isTileControlEnabled)
        return false;
    m_isSwipeHandled = false;
    return true;
}

void Playground::touchMoved(engine::Touch* touch, engine::Event*) {
    if (m_isSwipeHandled || !m_isTileControlEnabled || m_isGameOver || touch == nullptr)
        return;
    const engine::Vec2 start = convertToNodeSpace(touch->getStartLocation());
    const engine::Vec2 current = convertToNodeSpace(touch->getLocation());
    switch (getDirection(start, current)) {
        case DIRECTION_RIGHT:
            moveRight(m_isNeedToAddTileAfterTurn);
            break;
        case DIRECTION_LEFT:
            moveLeft(m_isNeedToAddTileAfterTurn);
            break;
        case DIRECTION_UP:
            moveUp(m_isNeedToAddTileAfterTurn);
            break;
        case DIRECTION_DOWN:
            moveDown(m_isNeedToAddTileAfterTurn);
            break;
        default:
            return;
    }
    m_isSwipeHandled = true;
}

void Playground::touchEnded(engine::Touch*, engine::Event*) {
    if (m_isTileControlEnabled && (checkForGameOver() || m_isGameOver))
        gameOver();
}

int Playground::getDirection(const engine::Vec2& start, const engine::Vec2& current) const {
    const float dx = start.x - current.x;
    if (static_cast<float>(std::abs(static_cast<long long>(dx))) > m_swipeLength)
        return dx > 0.f ? DIRECTION_LEFT : DIRECTION_RIGHT;
    const float dy = start.y - current.y;
    if (static_cast<float>(std::abs(static_cast<long long>(dy))) > m_swipeLength)
        return dy > 0.f ? DIRECTION_DOWN : DIRECTION_UP;
    return DIRECTION_NONE;
}

// --- rotation, blink, settings, style ------------------------------------------------------------

void Playground::setTileRotation(float degrees) {
    m_tileRotation = degrees;
    updateRotation();
}

void Playground::updateRotation() {
    for (const auto& tile : m_tiles)
        tile->setRotation(m_tileRotation - getRotation());
}

void Playground::rotatePlaygroundTo(float degrees) {
    runActionReplacingTag(engine::Sequence::create(engine::RotateTo::create(kRotationDuration, degrees),
                                                   engine::CallFunc::create([this] { updateRotation(); })),
                          kRotationTag);
}

void Playground::rotatePlayground(bool clockwise) {
    rotatePlaygroundTo(getRotation() + (clockwise ? 90.f : -90.f));
}

void Playground::blink(float duration) {
    const float half = duration / 2.f;
    auto* toBlink =
        engine::EaseIn::create(engine::Spawn::create(engine::TintTo::create(half, m_blinkColor),
                                                     engine::FadeTo::create(half, m_blinkOpacity)),
                               kBlinkEaseRate);
    auto* back = engine::EaseOut::create(engine::Spawn::create(engine::TintTo::create(half, m_boardColor),
                                                               engine::FadeTo::create(half, m_boardOpacity)),
                                         kBlinkEaseRate);
    m_playgroundSprite->runActionReplacingTag(engine::Sequence::create(toBlink, back), kBlinkTag);
    if (soundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::CLOCK_SOUND);
}

void Playground::updateSettings() {
    const PlaygroundSettings settings = m_settingsSource ? m_settingsSource() : PlaygroundSettings();
    m_tileMoveSpeedDuration = settings.moveDuration;
    m_swipeLength = settings.swipeLength;
}

bool Playground::soundsEnabled() const {
    return m_settingsSource && m_settingsSource().soundsEnabled;
}

void Playground::applyBoardStyle() {
    // The current style's picture and colours; before any style is loaded the plain picture and
    // the default colours stay.
    const auto textures = TextureManager::getInstance();
    const auto* board = textures->getTextureStyleInfo(static_cast<TEXTURES::TextureName>(m_playgroundStyle));
    const auto* blink =
        textures->getTextureStyleInfo(static_cast<TEXTURES::TextureName>(m_playgroundStyle + 1));
    if (board != nullptr && board->texture != nullptr) {
        if (m_playgroundSprite->getTexture() != board->texture.get())
            m_playgroundSprite->setTexture(board->texture.get());
        m_boardColor = board->tint;
        m_boardOpacity = static_cast<std::uint8_t>(std::clamp(board->opacity, 0, 255));
    }
    if (blink != nullptr && blink->texture != nullptr) {
        m_blinkColor = blink->tint;
        m_blinkOpacity = static_cast<std::uint8_t>(std::clamp(blink->opacity, 0, 255));
    }
    m_playgroundSprite->setColor(m_boardColor);
    m_playgroundSprite->setOpacity(m_boardOpacity);
}

void Playground::updateStyle() {
    applyBoardStyle();
    definePlSizes();
    createPointsArrays();
    createTilesArray();
    updatePointsArray();
    updateStats();
    for (const auto& tile : m_tiles) {
        tile->updateStyle(m_tileSize);
        tile->setPosition(getPositionInPlaygroundFromPointIndex(tile->getPlaygroundIndex()));
    }
}

void Playground::onEnter() {
    engine::Layer::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return touchBegan(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { touchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { touchEnded(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
    m_touchListener = listener;
}

void Playground::onExit() {
    m_cellTiles.clear();
    m_tiles.clear();
    m_turns.clear();
    for (auto& row : m_tileRows)
        row.clear();
    for (auto& column : m_tileColumns)
        column.clear();
    std::fill(m_tileAtCell.begin(), m_tileAtCell.end(), nullptr);
    for (auto& row : m_pointRows)
        row.clear();
    for (auto& column : m_pointColumns)
        column.clear();
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    m_touchListener = nullptr;
    engine::Layer::onExit();
}
