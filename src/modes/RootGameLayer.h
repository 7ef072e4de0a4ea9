#pragma once
// The base of every screen that hosts a board: one handle for the main scene to enable, disable,
// move, turn and restyle the screen, and to find and dismiss its modal alert (the child tagged
// 99999) or its game-over panel. A tap outside the alert cancels it; a tap outside the visible
// panel resumes the game. Only a touch that began while the alert or panel showed counts: the
// finger lift that brings one up (a lost game, a won swipe) must not dismiss it at once.

#include <functional>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/nodes/Layer.h"
#include "modes/GameOrientation.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine
class GameOverLayer;

class RootGameLayer : public engine::Layer {
public:
    static constexpr int kAlertTag = 99999;

    bool init() override;

    virtual bool isAlertVisible();
    // Cancels the alert exactly as its cancel button would.
    virtual void removeAlerts();
    // Claims the touch while the layer is visible.
    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    virtual void disableGameLayer();
    virtual void enabledGameLayer();
    // The arrow keys: each plays the slide towards its side of the window (playKeyMove).
    virtual void moveUp();
    virtual void moveDown();
    virtual void moveLeft();
    virtual void moveRight();
    virtual void setOrientation(GAME::GameOrientation orientation) { m_layerOrientation = orientation; }
    virtual bool getIsGameLayerEnabled() const { return m_isGameLayerEnabled; }
    virtual GAME::GameOrientation getLayerOrientation() const { return m_layerOrientation; }

    virtual void touchMoved(engine::Touch* touch, engine::Event* event);
    // The tap-outside rule for the alert and the game-over panel.
    virtual void touchEnded(engine::Touch* touch, engine::Event* event);

    // 90 in the landscape postures, 0 in the portrait ones: alerts and panels turn by it.
    float getRotationForOrientation() const;
    // The area of a node centred on its position.
    static engine::Rect getRect(const engine::Node* node);

    GameOverLayer* getGameOverLayer() const { return m_gameOverLayer; }

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "RootGameLayer"; }

protected:
    // What covered the screen when a touch began, kept until it ends.
    struct TouchStart {
        engine::RefPtr<engine::Node> alert;  // the alert shown then, or null
        bool isPanelShown = false;           // the game-over panel was visible then
    };
    void noteTouchStart(const engine::Touch* touch);
    // An arrow key's slide towards `windowDirection` (a Playground::DIRECTION_ code, in window
    // terms); a screen without a board ignores the keys.
    virtual void playKeyMove(int /*windowDirection*/) {}

    // What the exit button's alert says.
    struct LeaveAlertTexts {
        LABELS::LabelName titleStyle = LABELS::ALERT_TITLE;
        LOCALITYC::StringName title{};
        LOCALITYC::StringName yes{};
        LOCALITYC::StringName no{};
    };
    // Adds `alert` as the screen's alert at `z`, centred on the board at `boardCentre` and turned
    // with the screen.
    void addAlertOverBoard(engine::Node* alert, const engine::Vec2& boardCentre, int z);
    // The exit button: asks whether to leave over a board of `boardSize` at `boardCentre`; yes runs
    // `leave`, no returns to the game. Pressed again while an alert or the game-over panel (`panel`,
    // may be null) shows, it only returns to the game. The screen goes away after yes: the alert
    // stays on it rather than fading first.
    void showLeaveAlert(const engine::Node* panel, const engine::Vec2& boardCentre,
                        const engine::Size& boardSize, const LeaveAlertTexts& texts, int z,
                        std::function<void()> leave);

    GameOverLayer* m_gameOverLayer = nullptr;  // weak: a child of the screen when set, or null
    bool m_isGameLayerEnabled = false;         // false until the subclass's initialisation sets it
    GAME::GameOrientation m_layerOrientation = GAME::GO_PORTRAIT;
    std::unordered_map<int, TouchStart> m_touchStarts;  // by touch id, from its start to its end
};
