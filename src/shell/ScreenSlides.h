#pragma once
// The slides between the main position's screens: an added screen slides in while the
// single-player screen and the menu slide away the other way, and the reverse. Input is off from
// the start of a slide until it ends. Tags: 888 the added screen's slide, 777 the game screen's,
// 555 the menu's.

#include <functional>

#include "engine/math/Geometry.h"

namespace engine {
class Node;
}
class RootGameLayer;

class ScreenSlides final {
public:
    static constexpr int kAddedLayerSlideTag = 888;
    static constexpr int kGameLayerSlideTag = 777;
    static constexpr int kMenuSlideTag = 555;
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kSlideEaseRate = 2.f;

    using Callback = std::function<void()>;

    // What a slide moves: all weak, the main scene's children.
    struct Stage {
        engine::Rect area;             // the main position
        engine::Node* game = nullptr;  // the single-player screen, or null
        engine::Node* menu = nullptr;  // never null
        bool portrait = true;          // the screens' posture: portrait slides go sideways
    };

    // Slides `layer` (already a child) onto the main position; `done` runs once it is there.
    static void push(const Stage& stage, RootGameLayer* layer, Callback done, bool fromRight);
    // The reverse; the layer removes itself when it has left, then `done` runs. A layer whose push
    // still runs is removed at once and everything is put in place with no slide.
    static void pop(const Stage& stage, RootGameLayer* layer, Callback done, bool toRight, bool menuVisible);
    // Ends every slide of the game screen and the menu where they were going, both shown.
    static void settleOnMainPosition(const Stage& stage);

    // The whole engine's event dispatcher: touches and keys alike.
    static void setInputEnabled(bool enabled);
    static bool isInputEnabled();
};
