#pragma once
// The board zoom of a game screen: the zoom-in and zoom-out buttons in a bottom corner and the
// switch of the whole screen to the settings' next scale step. While a zoom runs (an action tagged
// 997788 on the screen, 0.23 s) all input is off, and a second request is ignored. The scale step
// is global: it is stored in the settings and every game screen shows it.

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "widgets/SpriteButton.h"

namespace engine {
class Node;
}

class GameScreenZoom final {
public:
    static constexpr int kActionTag = 997788;
    static constexpr float kDuration = 0.23f;
    static constexpr int kFirstButtonZOrder = 78;  // zoom in; zoom out one above

    // Moves the screen's parts towards `scale` over `duration` seconds.
    using AnimateCallback = std::function<void(float duration, float scale)>;
    // The zoom has ended: the screen lays itself out at the new step.
    using SettledCallback = std::function<void()>;

    GameScreenZoom() = default;
    GameScreenZoom(const GameScreenZoom&) = delete;
    GameScreenZoom& operator=(const GameScreenZoom&) = delete;

    // `screen` holds the buttons and runs the zoom's action; weak, it owns this object.
    void attach(engine::Node* screen, AnimateCallback animate, SettledCallback settled);

    // Adds both buttons to the screen at `scale`, each calling `press`; shows the current step's.
    void createButtons(float scale, SpriteButton::Callback press);
    // Bottom-right corner upright, bottom-left in landscape; nothing in postures without a layout.
    void placeButtons(int orientation, const engine::Rect& visible);
    // Hides all buttons but the one at the settings' current scale index.
    void showCurrentStepButton();
    void setButtonsEnabled(bool enabled);
    // The nodes go with the screen; only the list is emptied.
    void forgetButtons() { m_buttons.clear(); }

    // Starts a zoom to the next scale step; false when zoom is off or one is running.
    bool zoom();
    bool isZooming() const;

    const std::vector<engine::RefPtr<SpriteButton>>& getButtons() const { return m_buttons; }

private:
    engine::Node* m_screen = nullptr;  // weak: the screen owns this object
    AnimateCallback m_animate;
    SettledCallback m_settled;
    std::vector<engine::RefPtr<SpriteButton>> m_buttons;  // zoom in, zoom out; empty when zoom is off
};
