#pragma once
// What the challenge and tournament screens share in placing their parts: which arrangement a
// posture takes in this window (stacked above the board, turned with a landscape device, or side
// by side when a landscape posture is drawn upright), the call of the screen's own placement for
// it, the board beside its column, an upright button bar and title, and the alert and panel that
// follow the board after a turn. Each screen keeps one by value; its own numbers stay its own.

#include <functional>

#include "engine/math/Geometry.h"
#include "modes/GameOrientation.h"

class BMLabel;
class GameButtonsLayer;
class Playground;
class RootGameLayer;
namespace engine {
class Node;
}

class BoardScreenArrangement final {
public:
    // The screen's three placements, each given the staff scale.
    struct Placements {
        std::function<void(float)> stacked;
        std::function<void(float)> turned;
        std::function<void(float)> sideBySide;
    };

    // Side by side: how much of the window the board and a column as wide take, and the factor
    // the fitted scale is drawn at.
    struct BesideFit {
        float widthShare = 0.9f;
        float heightShare = 0.8f;
        float factor = 1.f;
        float gap = 0.1f;  // between the board and its column, a share of the board's width
    };
    // Where the side-by-side board ended up.
    struct Column {
        float scale = 1.f;     // the scale the board and the column are drawn at
        float x = 0.f;         // the column's left edge
        float boardTop = 0.f;  // window units
        float boardBottom = 0.f;
        engine::Size board;  // on screen
    };

    // Visible origin and window size; the screen takes them once, at creation.
    void setVisibleRect(const engine::Rect& rect) { m_visibleRect = rect; }
    const engine::Rect& visibleRect() const { return m_visibleRect; }
    bool isSideBySide() const { return m_sideBySide; }

    // The posture the screen's layer takes for the device posture `posture`: a landscape posture
    // in a window taller than wide (unless landscape is forced) is drawn upright, side by side.
    GAME::GameOrientation arrange(GAME::GameOrientation posture, bool landscapeForced);
    // Runs the placement the layer's posture and the last arrangement call for.
    void place(int layerOrientation, float staffScale, const Placements& placements) const;

    // Scales the board to fit beside its column and puts it on the left of the pair, which is
    // centred in the window at height `centreY`.
    Column placeBoardBeside(Playground& board, float staffScale, const BesideFit& fit, float centreY) const;
    // An upright bar packed for `size` at `s`, at x `x`, its top `drop` bar heights below `top`;
    // returns the bar's y.
    static float placeUprightBar(GameButtonsLayer& bar, engine::Size size, float s, float x, float top,
                                 float drop);
    // An upright title at `s`, smaller when wider than `room` (no limit when room is 0); returns
    // its unscaled size.
    static engine::Size fitUprightTitle(BMLabel& title, float s, float room);
    // After a turn the shown alert and the panel stand on the board, turned as the layer is.
    static void followBoard(RootGameLayer& layer, const Playground& board, engine::Node& panel);

private:
    engine::Rect m_visibleRect;  // visible origin and window size
    bool m_sideBySide = false;   // a landscape posture laid out upright
};
