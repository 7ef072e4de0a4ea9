#pragma once
// Practice mode: the classic screen with an "UNDO" button that takes back the newest turn with its
// score. The whole turn list (up to the board's 25 turns) is saved under the mode key, so undo
// still works after the app restarts.

#include "engine/events/Touch.h"  // the screen keeps touches it retains
#include "modes/GameClassicLayer.h"
#include "widgets/LabelButton.h"

class GameWithUndoLayer final : public GameClassicLayer {
public:
    static constexpr int kUndoButtonZOrder = 2;

    static GameWithUndoLayer* createLayer(int rows, int columns, const char* key);
    static GameWithUndoLayer* createLayer(int rows, int columns);
    using GameClassicLayer::initLayer;
    bool initLayer(int rows, int columns) override;

    // Takes back the newest turn and its score; nothing without a turn or during a slide.
    void undo();

    void disableGameLayer() override;
    void enabledGameLayer() override;
    void savePlayground() override;
    void newTurnEnded() override;
    void updatePositions() override;
    void resizeWithAnimation(float duration, float scale, engine::Size boardSize) override;

    LabelButton* getUndoButton() const { return m_undoButton; }
    const char* getDescription() const override { return "GameWithUndoLayer"; }

private:
    LabelButton* m_undoButton = nullptr;  // weak: child, z-order 2
};
