#pragma once
// The board every game screen plays on, as the view and input of a BoardModel: each move runs on
// the model, and its pictures (BoardPictures) replay what the model reports as slides, merges and
// pop-ins. Where the cells lie is BoardGeometry's, the picture under them and its blink
// BoardBackdrop's, a touch's swipe SwipeRecognizer's; the board keeps the turn records (undo,
// saving), rotation and the flags its layers drive. Game layers create one, register callbacks and drive it;
// what a win or a loss means is theirs to decide.
//
// Cells are numbered as in BoardModel (y * RowCount + x, 0 is bottom-left), and spawning draws
// from engine::Random in the model's order.

#include <cstdint>
#include <functional>
#include <vector>

#include "board/BoardBackdrop.h"
#include "board/BoardGeometry.h"
#include "board/BoardPictures.h"
#include "board/ControlPause.h"
#include "board/PlaygroundPoint.h"
#include "board/PlaygroundSettings.h"
#include "board/PlaygroundTile.h"
#include "board/SwipeRecognizer.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "rules/BoardModel.h"
#include "rules/PlaygroundTurn.h"
#include "rules/TileValue.h"
#include "rules/TurnHistory.h"

namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

class Playground : public engine::Layer {
public:
    using TurnList = TurnHistory::TurnList;
    using Callback = std::function<void()>;

    // Action tags on the board and its sprite.
    static constexpr int kControlTag = 8998;                    // re-enables tile control after a slide
    static constexpr int kRotationTag = 98909;                  // board rotation
    static constexpr int kBlinkTag = BoardBackdrop::kBlinkTag;  // board sprite blink
    static constexpr int kConsumedZOrder = BoardPictures::kConsumedZOrder;
    static constexpr unsigned kNoFreePoint = BoardModel::kNoFreeCell;
    static constexpr unsigned kFreePointDrawsPerCell = BoardModel::kFreeCellDrawsPerCell;
    static constexpr float kUndoSlideDelay = BoardPictures::kUndoSlideDelay;
    static constexpr float kRotationDuration = 0.2f;
    // Direction codes of getDirection.
    enum Direction : int {
        DIRECTION_RIGHT = SwipeRecognizer::RIGHT,
        DIRECTION_LEFT = SwipeRecognizer::LEFT,
        DIRECTION_UP = SwipeRecognizer::UP,
        DIRECTION_DOWN = SwipeRecognizer::DOWN,
        DIRECTION_NONE = SwipeRecognizer::NONE
    };

    // Settings come from the global settings; the second form takes another source (tests, tools).
    static Playground* createPlayground(int rows, int columns);
    static Playground* createPlayground(int rows, int columns, PlaygroundSettings::Source settings);
    using engine::Layer::init;
    bool init(int rows, int columns, PlaygroundSettings::Source settings);
    virtual bool initPlayground(int rows, int columns);

    // --- properties ------------------------------------------------------------------------------
    virtual engine::Size getTileSize() const { return m_geometry.getTileSize(); }
    virtual int getRowCount() const { return m_rowCount; }
    virtual int getColumnCount() const { return m_columnCount; }
    virtual bool getIsTileControlEnabled() const { return m_isTileControlEnabled; }
    virtual engine::Size getBasePlaygroundSize() const { return m_geometry.getBoardSize(); }
    virtual bool getIsNeedToAddFours() const { return m_isNeedToAddFours; }
    virtual void setIsNeedToAddFours(bool on) { m_isNeedToAddFours = on; }
    virtual bool getIsNeedToAddTileAfterTurn() const { return m_isNeedToAddTileAfterTurn; }
    virtual void setIsNeedToAddTileAfterTurn(bool on) { m_isNeedToAddTileAfterTurn = on; }
    virtual bool getIsPossibleToMoveLeft() const { return m_isPossibleToMoveLeft; }
    virtual void setIsPossibleToMoveLeft(bool on) { m_isPossibleToMoveLeft = on; }
    virtual bool getIsPossibleToMoveRight() const { return m_isPossibleToMoveRight; }
    virtual void setIsPossibleToMoveRight(bool on) { m_isPossibleToMoveRight = on; }
    virtual bool getIsPossibleToMoveUp() const { return m_isPossibleToMoveUp; }
    virtual void setIsPossibleToMoveUp(bool on) { m_isPossibleToMoveUp = on; }
    virtual bool getIsPossibleToMoveDown() const { return m_isPossibleToMoveDown; }
    virtual void setIsPossibleToMoveDown(bool on) { m_isPossibleToMoveDown = on; }
    virtual int getMaxCountOfUndo() const { return m_history.getMaxCount(); }
    virtual float getSwipeLength() const { return m_swipe.getLength(); }
    virtual bool getIsGameOver() const { return m_isGameOver; }
    virtual void setIsGameOver(bool on) { m_isGameOver = on; }
    virtual bool getIsTurnCallback() const { return m_isTurnCallback; }
    virtual TileValue getTargetTile() const { return m_targetTile; }
    virtual void setTargetTile(TileValue value) { m_targetTile = value; }
    virtual bool getIsGameWon() const { return m_isGameWon; }
    virtual void setIsGameWon(bool on) { m_isGameWon = on; }
    virtual bool getIsGameOverCallback() const { return m_isGameOverCallback; }
    virtual bool getIsGameWonCallback() const { return m_isGameWonCallback; }
    virtual float getTileMoveSpeedDuration() const { return m_tileMoveSpeedDuration; }
    virtual engine::Size getTileIndentSize() const { return m_geometry.getIndentSize(); }
    virtual bool getIsNeedToPlaySound() const { return m_isNeedToPlaySound; }
    virtual void setIsNeedToPlaySound(bool on) { m_isNeedToPlaySound = on; }

    void setTurnCallback(Callback callback);
    void setGameOverCallback(Callback callback);
    void setGameWonCallback(Callback callback);

    // --- moves -----------------------------------------------------------------------------------
    // One turn; false (and nothing happens) when the direction's move flag is false.
    bool moveLeft(bool addTile);
    bool moveRight(bool addTile);
    bool moveUp(bool addTile);
    bool moveDown(bool addTile);
    bool moveLeft() { return moveLeft(false); }
    bool moveRight() { return moveRight(false); }
    bool moveUp() { return moveUp(false); }
    bool moveDown() { return moveDown(false); }
    bool moveLeftAndAddTile() { return moveLeft(true); }
    bool moveRightAndAddTile() { return moveRight(true); }
    bool moveUpAndAddTile() { return moveUp(true); }
    bool moveDownAndAddTile() { return moveDown(true); }
    // The board's own direction that slides the tiles the way `windowDirection` points in the
    // window, whatever the board's twist and the screen's turn: a key moves as a swipe does.
    int boardDirectionForWindow(int windowDirection) const;
    // One turn in the window's direction (a DIRECTION_ code); false when nothing moved. A key has
    // no lift: a move it made ends its gesture at once, as a finger's lift does.
    bool moveTowardsWindow(int windowDirection, bool addTile);
    // One turn in the board's own direction (a DIRECTION_ code); false when nothing moved.
    bool moveTowards(int direction, bool addTile);
    // The end of a gesture (a finger's lift, a key's or button's move): a board that can no
    // longer move, or whose game was ended, reports its game over, at once or, while a move still
    // runs, as soon as it has settled.
    void endGesture();
    // The slide-and-merge step alone.
    void moveTilesLeft();
    void moveTilesRight();
    void moveTilesUp();
    void moveTilesDown();

    // --- tiles and cells -------------------------------------------------------------------------
    // A new tile on a free cell; hidden for `delay` seconds when delay > 0. False on a taken or
    // missing cell. `refresh` changes nothing: the model's occupancy is always current.
    bool addTile(unsigned index, TileValue value, float delay, bool refresh);
    bool addTile(unsigned index, TileValue value) { return addTile(index, value, 0.f, true); }
    void addTile(TileValue value) { addTile(value, 0.f); }
    void addTile(TileValue value, float delay);
    // A random spawn value on a random free cell.
    void addTile() { addTileWithDelay(0.f); }
    void addTileWithDelay(float delay);
    void destroyAllTiles();
    PlaygroundTile* getTileFromPlaygroundIndex(unsigned index) const;
    // The first cell at exactly the point's x and y; 0 if none.
    unsigned getPlaygroundIndex(const PlaygroundPoint& point) const;
    engine::Vec2 getPositionInPlaygroundFromPointIndex(unsigned index) const;
    bool isFreePoint(unsigned index) const;
    bool isAnyFreePointOnPlayground() const;
    unsigned getRandomFreePointIndex() const;
    // Occupancy lives in the model and is always current; kept for callers of the old refresh.
    void updatePointsArray() {}

    // The cells with their positions and occupancy, by cell index; rows x ascending, columns y
    // ascending. Built on each call from the geometry and the model.
    std::vector<PlaygroundPoint> getPointsArray() const;
    std::vector<std::vector<PlaygroundPoint>> getPointRows() const;
    std::vector<std::vector<PlaygroundPoint>> getPointColumns() const;
    // Live tiles in creation order (weak views; the board retains them).
    std::vector<PlaygroundTile*> getTiles() const;
    // Live tiles by row (cell index / RowCount) and by column (cell index % RowCount), creation
    // order. Rebuilt from the model on each call; the reference stays valid until the next call.
    const std::vector<std::vector<PlaygroundTile*>>& getTileRows() const;
    const std::vector<std::vector<PlaygroundTile*>>& getTileColumns() const;
    std::vector<PlaygroundTile*> getCellTiles() const;
    engine::Sprite* getPlaygroundSprite() const { return m_backdrop.getSprite(); }

    // --- state queries ---------------------------------------------------------------------------
    void updateStats();
    bool calculateIsPossibleToMoveLeft() const;
    bool calculateIsPossibleToMoveRight() const;
    bool calculateIsPossibleToMoveUp() const;
    bool calculateIsPossibleToMoveDown() const;
    bool isPossibleToMove() const;
    bool checkForGameOver() const { return !isPossibleToMove(); }
    // Some live tile is exactly the target level (a larger one does not count).
    bool checkForGameWon() const;
    int getMaxTileValue() const;
    int getScoreForLastTurn() const;
    bool isAllTileInRow(TileValue value) const;
    bool isAllTileInColumn(TileValue value) const;

    // --- game flow -------------------------------------------------------------------------------
    void restart() { restart(0); }
    void restart(int countOfXTiles);
    void gameOver();
    void gameWon();
    void enableTilesControl();
    // Also cancels a pending re-enable and a gesture end waiting for it.
    void disableTilesControl();
    // Only while enabled: disables now and re-enables after `seconds`.
    void disableTilesControlWithDuration(float seconds);

    // --- turn records ----------------------------------------------------------------------------
    // A copy of the list, oldest first; the copy holds its own references.
    TurnList getPlaygroundTurns() const { return m_history.getTurns(); }
    // Rebuilds the board from the newest turn of the list (a new game when it is empty).
    void loadPlayground(const TurnList& turns);
    // The board as it stands, every tile recorded as created: what a game before its first move
    // (or undone back to it) saves, so that the same starting tiles come back. Never null.
    engine::RefPtr<PlaygroundTurn> startingBoardRecord() const;
    // True for a record made by startingBoardRecord (no tile of a played turn is ever created
    // alone: the tiles that were there moved, stayed or merged).
    static bool isStartingBoardRecord(const PlaygroundTurn& turn);
    // Rebuilds the board from such a record with no turn to undo, as a new game stands.
    void loadStartingBoard(const PlaygroundTurn& turn);
    bool undo();
    void removeAllTurns() { m_history.clear(); }
    void startNewTurn();
    void newTurnpEnded();
    void tileDestroyed(PlaygroundTile* tile);

    // --- input, geometry, rotation, style --------------------------------------------------------
    // Both measure the board picture again: the sizes and the cell centres come together.
    void definePlSizes();
    void createPointsArrays() { definePlSizes(); }
    void createTilesArray();
    // BasePlaygroundSize times the board's current scale.
    engine::Size getPlaygroundSize() const;
    bool touchBegan(engine::Touch* touch, engine::Event* event);
    void touchMoved(engine::Touch* touch, engine::Event* event);
    void touchEnded(engine::Touch* touch, engine::Event* event);
    int getDirection(const engine::Vec2& start, const engine::Vec2& current) const;
    void setTileRotation(float degrees);
    float getTileRotation() const { return m_tileRotation; }
    void updateRotation();
    void rotatePlaygroundTo(float degrees);
    void rotatePlayground(bool clockwise);
    void blink(float duration);
    void updateSettings();
    void updateStyle() override;

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "Playground"; }

private:
    bool move(BoardModel::Direction direction, bool addTile);
    // The model's slide that way, replayed onto the tile pictures; true when tiles merged.
    bool slideTiles(BoardModel::Direction direction);
    // The picture of the model's tile on that cell; false when the cell is empty or no picture
    // could be made.
    bool showModelTile(unsigned index, float delay);
    // Pictures for model tiles that have none (after the board came back to the scene).
    void createMissingTileSprites();
    // Tiles stay upright on screen however the board is turned.
    float tileAngle() const { return m_tileRotation - getRotation(); }
    bool soundsEnabled() const;

    PlaygroundSettings::Source m_settingsSource;
    BoardModel m_model;
    TurnHistory m_history;
    BoardGeometry m_geometry;
    BoardBackdrop m_backdrop;
    BoardPictures m_pictures;  // drawn on m_backdrop's sprite, placed by m_geometry
    SwipeRecognizer m_swipe;
    // Read-only views handed out by getTileRows / getTileColumns; nothing reads them inside.
    mutable std::vector<std::vector<PlaygroundTile*>> m_tileRowsView;
    mutable std::vector<std::vector<PlaygroundTile*>> m_tileColumnsView;

    Callback m_turnCallback;
    Callback m_gameOverCallback;
    Callback m_gameWonCallback;
    ControlPause m_controlPause;  // re-enables control after a move

    float m_tileRotation = 0.f;
    int m_rowCount = 0;
    int m_columnCount = 0;
    bool m_isTileControlEnabled = false;
    bool m_isNeedToAddFours = true;
    bool m_isNeedToAddTileAfterTurn = true;
    bool m_isPossibleToMoveLeft = false;  // recomputed by updateStats
    bool m_isPossibleToMoveRight = false;
    bool m_isPossibleToMoveUp = false;
    bool m_isPossibleToMoveDown = false;
    bool m_isGameOver = false;
    bool m_isGestureEndPending = false;  // a gesture ended while a move ran; checked on re-enable
    bool m_isTurnCallback = false;
    bool m_isGameOverCallback = false;
    bool m_isGameWonCallback = false;
    TileValue m_targetTile = static_cast<TileValue>(11);  // the 2048 tile
    bool m_isGameWon = false;                             // cleared only by restart
    float m_tileMoveSpeedDuration = 0.13f;
    bool m_isNeedToPlaySound = true;
};
