/*
 * Runs one board of the game: it takes swipes and direction calls, lets the model decide the
 * outcome, and has the pictures act it out. A move opens a turn record, slides model and pictures,
 * spawns a tile, pauses input, refreshes the direction flags and closes the record. Input is gated
 * by m_isTileControlEnabled, which the pause after a move switches back on. The model is the
 * lasting state: pictures and turn records are dropped when the board leaves the scene, and the
 * pictures are rebuilt from the model when it enters again.
 */
#include "board/Playground.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Vibration.h"
#include "style/AudioManager.h"

namespace {
constexpr int kMergeBuzzMs = 20;  // a tap felt, not a ring
}  // namespace

// --- creation ------------------------------------------------------------------------------------

Playground* Playground::createPlayground(int rows, int columns) {
    return createPlayground(rows, columns, &PlaygroundSettings::fromGlobalSettings);
}

Playground* Playground::createPlayground(int rows, int columns, PlaygroundSettings::Source settings) {
    return engine::makeAutoreleased<Playground>(rows, columns, std::move(settings));
}

// An empty source falls back to the global settings, so boards made through here have one to ask.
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
    m_model = BoardModel(rows, columns);
    m_history.clear();
    m_history.setMaxCount(TurnHistory::kDefaultMaxCount);
    m_isTurnCallback = false;
    m_isGameOverCallback = false;
    m_isGameWonCallback = false;
    m_isNeedToAddTileAfterTurn = true;
    m_targetTile = static_cast<TileValue>(11);
    m_tileRotation = 0.f;
    m_isTileControlEnabled = false;
    // Reads the move duration and swipe length before the first tile or touch can need them.
    updateSettings();

    setAnchorPoint(engine::Vec2(0.f, 0.f));
    engine::Sprite* sprite = m_backdrop.create(rows, columns);
    if (sprite == nullptr)
        return false;
    addChild(sprite, 1);

    // The order matters: the geometry is measured from the sprite, attach() sizes its slots from
    // the geometry's cell count, and the cells need both.
    definePlSizes();
    m_pictures.attach(sprite, &m_geometry);
    createTilesArray();
    return true;
}

// The flag is set even for an empty callback, so the place that calls it tests the flag and the
// function both. The other two setters work the same way.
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
    return move(BoardModel::LEFT, addTile);
}
bool Playground::moveRight(bool addTile) {
    return move(BoardModel::RIGHT, addTile);
}
bool Playground::moveUp(bool addTile) {
    return move(BoardModel::UP, addTile);
}
bool Playground::moveDown(bool addTile) {
    return move(BoardModel::DOWN, addTile);
}

// These four only slide the model and the pictures. The turn record, spawn, pause, flags and
// callback belong to move().
void Playground::moveTilesLeft() {
    slideTiles(BoardModel::LEFT);
}
void Playground::moveTilesRight() {
    slideTiles(BoardModel::RIGHT);
}
void Playground::moveTilesUp() {
    slideTiles(BoardModel::UP);
}
void Playground::moveTilesDown() {
    slideTiles(BoardModel::DOWN);
}

bool Playground::move(BoardModel::Direction direction, bool addTile) {
    // The flags, not the model, decide: a layer may switch a direction off.
    const bool allowed[] = {m_isPossibleToMoveLeft, m_isPossibleToMoveRight, m_isPossibleToMoveUp,
                            m_isPossibleToMoveDown};
    // The array is indexed by BoardModel::Direction, so its order must follow that enum: left,
    // right, up, down.
    if (!allowed[direction])
        return false;
    // Opened before the slide, because slideTiles() passes the newest record to the model and
    // beginTurn() must store each tile's old place first.
    startNewTurn();
    const bool merged = slideTiles(direction);
    // The new tile stays hidden for the length of the slide and appears when the others have
    // arrived.
    if (addTile)
        addTileWithDelay(m_tileMoveSpeedDuration);
    disableTilesControlWithDuration(m_tileMoveSpeedDuration);
    // Comes after the spawn, which can block a direction, and before the turn callback, which then
    // sees fresh flags. A win is therefore reported ahead of the turn callback.
    updateStats();
    newTurnpEnded();
    if (m_isNeedToPlaySound && soundsEnabled()) {
        AudioManager::getInstance()->playSound(AUDIO::MOVE_SOUND);
        // A phone also buzzes shortly when tiles merged: felt with the sound, never without it.
        if (merged)
            engine::Vibration::pulse(kMergeBuzzMs);
    }
    return true;
}

// The model moves first and returns its steps; the pictures replay the same steps in the same
// order. Returns whether any of them was a merge.
bool Playground::slideTiles(BoardModel::Direction direction) {
    const std::vector<BoardStep>& steps = m_model.slide(direction, m_history.newest());
    m_pictures.replaySlide(steps);
    return std::any_of(steps.begin(), steps.end(),
                       [](const BoardStep& step) { return step.kind == BoardStep::MERGE; });
}

// --- tiles and cells -----------------------------------------------------------------------------

bool Playground::addTile(unsigned index, TileValue value, float delay, bool /*refresh*/) {
    if (!m_model.place(index, value))
        return false;
    // A tile without a picture is taken out of the model again, so the two never disagree about a
    // cell. addTileWithDelay() does the same for a spawn.
    if (!showModelTile(index, delay)) {
        m_model.remove(index);
        return false;
    }
    return true;
}

bool Playground::showModelTile(unsigned index, float delay) {
    const BoardTile* tile = m_model.tileAt(index);
    return tile != nullptr && m_pictures.show(*tile, delay, tileAngle());
}

// Only cells without a picture get one, so calling this on a complete board changes nothing.
void Playground::createMissingTileSprites() {
    for (const BoardTile& tile : m_model.getTiles()) {
        if (m_pictures.at(tile.index) == nullptr)
            m_pictures.show(tile, 0.f, tileAngle());
    }
}

void Playground::addTile(TileValue value, float delay) {
    const unsigned index = m_model.drawFreeCell();
    if (index != kNoFreePoint)
        addTile(index, value, delay, true);
}

void Playground::addTileWithDelay(float delay) {
    // The model picks both the cell and the value here, and reports kNoFreePoint when it has
    // nowhere to put a tile.
    const unsigned index = m_model.spawn(m_isNeedToAddFours);
    if (index != kNoFreePoint && !showModelTile(index, delay))
        m_model.remove(index);
}

void Playground::destroyAllTiles() {
    // The pictures go to the pool, not away, so the tiles of the next board can reuse them.
    m_pictures.removeTiles();
    m_model.clear();
}

PlaygroundTile* Playground::getTileFromPlaygroundIndex(unsigned index) const {
    return m_pictures.at(index);
}

unsigned Playground::getPlaygroundIndex(const PlaygroundPoint& point) const {
    return m_geometry.cellAt(point.getX(), point.getY());
}

engine::Vec2 Playground::getPositionInPlaygroundFromPointIndex(unsigned index) const {
    return m_geometry.getCellCentre(index);
}

bool Playground::isFreePoint(unsigned index) const {
    return m_model.isFree(index);
}

bool Playground::isAnyFreePointOnPlayground() const {
    return m_model.hasFreeCell();
}

unsigned Playground::getRandomFreePointIndex() const {
    return m_model.drawFreeCell();
}

std::vector<PlaygroundPoint> Playground::getPointsArray() const {
    return m_geometry.points([this](unsigned cell) { return !m_model.isFree(cell); });
}

std::vector<std::vector<PlaygroundPoint>> Playground::getPointRows() const {
    std::vector<std::vector<PlaygroundPoint>> rows;
    // The points come in cell order, so a point's position in the list is its cell. On a board 4
    // cells wide, cell 6 falls in row 6 / 4 = 1 and column 6 % 4 = 2.
    m_geometry.groupByRow(
        getPointsArray(), [](const PlaygroundPoint&, unsigned cell) { return cell; }, rows);
    return rows;
}

std::vector<std::vector<PlaygroundPoint>> Playground::getPointColumns() const {
    std::vector<std::vector<PlaygroundPoint>> columns;
    m_geometry.groupByColumn(
        getPointsArray(), [](const PlaygroundPoint&, unsigned cell) { return cell; }, columns);
    return columns;
}

// Follows the model's order and leaves out tiles that have no picture at the moment, as after the
// board has left the scene.
std::vector<PlaygroundTile*> Playground::getTiles() const {
    std::vector<PlaygroundTile*> tiles;
    tiles.reserve(m_model.getTiles().size());
    for (const BoardTile& tile : m_model.getTiles()) {
        if (PlaygroundTile* picture = m_pictures.at(tile.index))
            tiles.push_back(picture);
    }
    return tiles;
}

// The result refers to a member that the next call refills, so a caller that wants to keep the
// rows has to copy them. Within a row the tiles keep the order of getTiles(), which need not be
// left to right.
const std::vector<std::vector<PlaygroundTile*>>& Playground::getTileRows() const {
    m_geometry.groupByRow(
        getTiles(), [](const PlaygroundTile* tile, unsigned) { return tile->getPlaygroundIndex(); },
        m_tileRowsView);
    return m_tileRowsView;
}

const std::vector<std::vector<PlaygroundTile*>>& Playground::getTileColumns() const {
    m_geometry.groupByColumn(
        getTiles(), [](const PlaygroundTile* tile, unsigned) { return tile->getPlaygroundIndex(); },
        m_tileColumnsView);
    return m_tileColumnsView;
}

std::vector<PlaygroundTile*> Playground::getCellTiles() const {
    return m_pictures.getCells();
}

// --- state queries -------------------------------------------------------------------------------

void Playground::updateStats() {
    // Recomputes all four flags from the model, overwriting whatever a layer had set, so a
    // direction switched off from outside lasts only until the next call.
    m_isPossibleToMoveDown = calculateIsPossibleToMoveDown();
    m_isPossibleToMoveLeft = calculateIsPossibleToMoveLeft();
    m_isPossibleToMoveRight = calculateIsPossibleToMoveRight();
    m_isPossibleToMoveUp = calculateIsPossibleToMoveUp();
    // The flag is set before the callback runs, so the win is announced once and a callback that
    // leads back here does not repeat it.
    if (!m_isGameWon && checkForGameWon()) {
        m_isGameWon = true;
        gameWon();
    }
}

bool Playground::calculateIsPossibleToMoveLeft() const {
    return m_model.canSlide(BoardModel::LEFT);
}
bool Playground::calculateIsPossibleToMoveRight() const {
    return m_model.canSlide(BoardModel::RIGHT);
}
bool Playground::calculateIsPossibleToMoveUp() const {
    return m_model.canSlide(BoardModel::UP);
}
bool Playground::calculateIsPossibleToMoveDown() const {
    return m_model.canSlide(BoardModel::DOWN);
}

bool Playground::isPossibleToMove() const {
    return m_isPossibleToMoveLeft || m_isPossibleToMoveRight || m_isPossibleToMoveUp ||
           m_isPossibleToMoveDown;
}

bool Playground::checkForGameWon() const {
    return m_model.hasTileOf(m_targetTile);
}

int Playground::getMaxTileValue() const {
    return m_model.getMaxTileValue();
}

int Playground::getScoreForLastTurn() const {
    return m_history.getScoreOfNewest();
}

bool Playground::isAllTileInRow(TileValue value) const {
    return m_model.isRowOf(value);
}

bool Playground::isAllTileInColumn(TileValue value) const {
    return m_model.isColumnOf(value);
}

// --- game flow -----------------------------------------------------------------------------------

void Playground::restart(int countOfXTiles) {
    // Clears the board, places the X tiles, then spawns two tiles one after the other. With a move
    // duration of 0.13 they appear after 0.13 and 0.39 seconds, and control returns at 0.39,
    // together with the second.
    destroyAllTiles();
    for (int i = 0; i < countOfXTiles; ++i)
        addTile(TILE_X);
    // Reset before updateStats(), which reports a win only while m_isGameWon is false.
    m_isGameOver = false;
    m_isGameWon = false;
    m_isGestureEndPending = false;
    addTileWithDelay(m_tileMoveSpeedDuration);
    addTileWithDelay(3.f * m_tileMoveSpeedDuration);
    updateStats();
    disableTilesControlWithDuration(3.f * m_tileMoveSpeedDuration);
    // Last, so that the new game starts with no turn to undo.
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

// Ends the pause after a move. If the finger was lifted during the pause, the end of that gesture
// is handled now.
void Playground::enableTilesControl() {
    m_isTileControlEnabled = true;
    if (m_isGestureEndPending)
        endGesture();
}

void Playground::disableTilesControl() {
    m_isTileControlEnabled = false;
    m_isGestureEndPending = false;  // the layer that took the board decides what comes next
    // Without this, the pause of an earlier move would run out and switch control back on behind
    // the layer's back.
    stopActionByTag(kControlTag);
}

void Playground::disableTilesControlWithDuration(float seconds) {
    if (!m_isTileControlEnabled)
        return;  // a layer that disabled the board keeps it disabled across moves
    m_isTileControlEnabled = false;
    // Clears any earlier pause under the tag, so just one timer can give control back.
    stopActionByTag(kControlTag);
    // A new game waits for its two tiles, a turn for its slide: the same action, retimed.
    m_controlPause.run(*this, kControlTag, seconds, [this] { enableTilesControl(); });
}

// --- turn records --------------------------------------------------------------------------------

void Playground::startNewTurn() {
    m_model.beginTurn();
    m_pictures.beginTurn();
    // Room for the most records a turn can hold: one per tile standing (moved, stayed, merged or
    // consumed) and the spawn, on a full board. Recycled turns then never grow.
    m_history.beginTurn(static_cast<unsigned>(m_rowCount * m_columnCount) + 1u);
}

// Adds a destroyed record to the newest turn, whatever the tile's own last action says; without a
// turn there is nothing to write to.
void Playground::tileDestroyed(PlaygroundTile* tile) {
    PlaygroundTurn* turn = m_history.newest();
    if (turn == nullptr || tile == nullptr)
        return;
    turn->addTileStats(TileStats(static_cast<int>(tile->getPlaygroundIndex()),
                                 tile->getPreviousPlaygroundIndex(), tile->getCurrentLevel(),
                                 tile->getPreviousLevel(), TILE_DESTROYED));
}

// The records are written only now, when the model holds the result of both slide and spawn. The
// callback comes after endTurn(), so it sees a finished turn, and it runs even when there is no
// record.
void Playground::newTurnpEnded() {
    if (PlaygroundTurn* turn = m_history.newest()) {
        m_model.appendRecords(*turn);
        m_history.endTurn();
    }
    if (m_isTurnCallback && m_turnCallback)
        m_turnCallback();
}

// Refused while input is paused, so an undo cannot start in the middle of a slide.
bool Playground::undo() {
    if (m_history.empty() || !m_isTileControlEnabled)
        return false;
    // The turn is kept alive while it rebuilds the board, whatever a callback does to the list.
    const engine::RefPtr<PlaygroundTurn> turn = m_history.popNewest();
    // The old pictures must be off the board before the replay, which fills the cells itself and
    // draws on the pool they have just entered.
    m_pictures.removeTiles();
    m_pictures.replayUndo(m_model.undo(*turn), tileAngle());
    disableTilesControlWithDuration(m_tileMoveSpeedDuration);
    updateStats();
    return true;
}

// Restores a saved game from its newest turn and keeps the older ones for undo. An empty list
// means there is no game to continue, so a new one starts.
void Playground::loadPlayground(const TurnList& turns) {
    m_history.assign(turns);
    if (m_history.empty()) {
        restart();
        return;
    }
    destroyAllTiles();
    m_model.load(*m_history.newest());
    createMissingTileSprites();
    // Set before updateStats(), so loading a board that already holds the target tile does not
    // announce the win a second time.
    m_isGameWon = checkForGameWon();
    updateStats();
}

// Describes the standing tiles as a turn record of their own, which loadStartingBoard() can turn
// back into a board without any history.
engine::RefPtr<PlaygroundTurn> Playground::startingBoardRecord() const {
    engine::RefPtr<PlaygroundTurn> turn(
        PlaygroundTurn::create(static_cast<unsigned>(m_model.getTiles().size())));
    m_model.appendStartingRecords(*turn);
    return turn;
}

bool Playground::isStartingBoardRecord(const PlaygroundTurn& turn) {
    return BoardModel::isStartingRecord(turn);
}

void Playground::loadStartingBoard(const PlaygroundTurn& turn) {
    // A starting board has no turns before it, so undo() finds nothing to take back.
    m_history.assign({});
    destroyAllTiles();
    m_model.load(turn);
    createMissingTileSprites();
    m_isGameOver = false;
    m_isGameWon = checkForGameWon();
    updateStats();
}

// --- geometry ------------------------------------------------------------------------------------

void Playground::definePlSizes() {
    // Assigned in place: m_pictures holds a pointer to m_geometry, and it sees the new sizes
    // without another attach().
    m_geometry = BoardGeometry(m_backdrop.getSprite()->getContentSize(), m_rowCount, m_columnCount);
}

void Playground::createTilesArray() {
    m_pictures.createCells();
}

// The geometry knows only the unscaled picture, so the node's scale is applied here: a width of
// 600 at scale 0.5 gives 300.
engine::Size Playground::getPlaygroundSize() const {
    const engine::Size base = m_geometry.getBoardSize();
    return engine::Size(base.width * getScaleX(), base.height * getScaleY());
}

// --- input ---------------------------------------------------------------------------------------

bool Playground::touchBegan(engine::Touch*, engine::Event*) {
    // A touch that begins while control is off is turned down, and m_swipe is not started for it.
    if (!m_isTileControlEnabled)
        return false;
    m_swipe.beginTouch();
    return true;
}

// Control is checked on every movement, because the first recognised swipe starts the pause while
// the finger is still down.
void Playground::touchMoved(engine::Touch* touch, engine::Event*) {
    if (!m_isTileControlEnabled || m_isGameOver || touch == nullptr)
        return;
    // Both points are converted to the board's own space, so on a turned board the swipe is
    // measured along the board's axes and not the screen's.
    const int direction = m_swipe.swipe(convertToNodeSpace(touch->getStartLocation()),
                                        convertToNodeSpace(touch->getLocation()));
    if (direction != DIRECTION_NONE)
        moveTowards(direction, m_isNeedToAddTileAfterTurn);
}

void Playground::touchEnded(engine::Touch*, engine::Event*) {
    endGesture();
}

// Looks for the end of the game once the player has let go. If a finger lifts 0.05 seconds into a
// 0.13 second pause, the end is only noted, and enableTilesControl() calls this again when the
// pause is over.
void Playground::endGesture() {
    if (!m_isTileControlEnabled) {
        // Only a move's own pause waits for its end; a board a layer took stays silent.
        m_isGestureEndPending = getActionByTag(kControlTag) != nullptr;
        return;
    }
    m_isGestureEndPending = false;
    if (checkForGameOver() || m_isGameOver)
        gameOver();
}

// Translates a direction on the screen into the board's own. On a board turned 90 degrees
// clockwise, a step to the right in the window is a step up on the board.
int Playground::boardDirectionForWindow(int windowDirection) const {
    if (windowDirection < DIRECTION_RIGHT || windowDirection >= DIRECTION_NONE)
        return DIRECTION_NONE;
    const engine::Vec2 step = SwipeRecognizer::stepOf(windowDirection);
    // Measured as a swipe is, through every turn between the window and the board; the larger
    // axis wins, so a twist still turning picks the nearer quarter.
    const engine::Vec2 from = convertToNodeSpace(engine::Vec2(0.f, 0.f));
    // Subtracting the converted origin removes the board's position, leaving only the effect of
    // its turn and scale on the step.
    const engine::Vec2 to = convertToNodeSpace(step * 100.f);
    return SwipeRecognizer::nearestDirection(engine::Vec2(to.x - from.x, to.y - from.y));
}

// No touch ends after such a move, so the gesture is ended here. With the move's pause running,
// the check for the end of the game waits until control returns.
bool Playground::moveTowardsWindow(int windowDirection, bool addTile) {
    const bool moved = moveTowards(boardDirectionForWindow(windowDirection), addTile);
    if (moved)
        endGesture();
    return moved;
}

bool Playground::moveTowards(int direction, bool addTile) {
    // The swipe's codes in the model's terms, by code.
    static constexpr BoardModel::Direction kModelDirection[] = {BoardModel::RIGHT, BoardModel::LEFT,
                                                                BoardModel::UP, BoardModel::DOWN};
    // Keeps the code inside the table; DIRECTION_NONE, which stands for no swipe, is turned away
    // as well.
    if (direction < DIRECTION_RIGHT || direction >= DIRECTION_NONE)
        return false;
    // The two enums order left and right differently, so the code must pass through the table and
    // cannot be cast.
    return move(kModelDirection[direction], addTile);
}

int Playground::getDirection(const engine::Vec2& start, const engine::Vec2& current) const {
    return m_swipe.directionOf(start, current);
}

// --- rotation, blink, settings, style ------------------------------------------------------------

void Playground::setTileRotation(float degrees) {
    m_tileRotation = degrees;
    updateRotation();
}

// Turns the standing pictures to the current tileAngle(). New pictures get the same angle when
// they are made, so old and new tiles match.
void Playground::updateRotation() {
    m_pictures.setAngle(tileAngle());
}

// The tiles are turned once the board has finished rotating. The callback sits in the same tagged
// sequence, so starting another rotation drops the earlier one's callback too.
void Playground::rotatePlaygroundTo(float degrees) {
    runActionReplacingTag(engine::Sequence::create(engine::RotateTo::create(kRotationDuration, degrees),
                                                   engine::CallFunc::create([this] { updateRotation(); })),
                          kRotationTag);
}

void Playground::rotatePlayground(bool clockwise) {
    rotatePlaygroundTo(getRotation() + (clockwise ? 90.f : -90.f));
}

void Playground::blink(float duration) {
    m_backdrop.blink(duration);
    if (soundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::CLOCK_SOUND);
}

// Copies the move duration and swipe length, so a changed setting takes effect only when this is
// called again.
void Playground::updateSettings() {
    const PlaygroundSettings settings = m_settingsSource ? m_settingsSource() : PlaygroundSettings();
    m_tileMoveSpeedDuration = settings.moveDuration;
    m_swipe.setLength(settings.swipeLength);
    // The pictures slide for the same time that move() pauses input, so control does not come back
    // before the tiles have arrived.
    m_pictures.setSlideDuration(m_tileMoveSpeedDuration);
}

// Asks the source every time and keeps no copy, so switching sounds off works from the next sound
// on.
bool Playground::soundsEnabled() const {
    return m_settingsSource && m_settingsSource().soundsEnabled;
}

// Each step needs the one before: the new picture may have another size, the geometry is measured
// from it, and cells and tiles are then drawn to that geometry.
void Playground::updateStyle() {
    m_backdrop.applyStyle();
    definePlSizes();
    createTilesArray();
    updateStats();
    m_pictures.restyle();
}

void Playground::onEnter() {
    // A board that left the scene gave its pictures up; the model still holds the board.
    if (!m_pictures.hasCells())
        createTilesArray();
    createMissingTileSprites();
    engine::Layer::onEnter();
    // A listener is made on each entry and removed in onExit(), so the two must stay paired or a
    // swipe would be handled twice.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Touches are not kept from other listeners, so the layers around the board can react to them
    // as well.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return touchBegan(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { touchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { touchEnded(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void Playground::onExit() {
    // The pictures and the turn records go; the model keeps the board, and entering the scene
    // again shows it.
    m_pictures.removeTiles();
    // Has to follow removeTiles(), which has just put the standing tiles into the pool.
    m_pictures.emptyPool();
    m_pictures.removeCells();
    // After coming back the board shows the same tiles, but there are no earlier turns to undo.
    m_history.clear();
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Layer::onExit();
}
