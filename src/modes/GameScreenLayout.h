#pragma once
// Where a game screen puts its board, restart button, button bar, header and game-over panel for a
// posture, a window and a scale step: places them at once, or moves them there along with a zoom.
// Screens keep one by value and hand it their parts; a mode's own item (timer, undo button) takes
// the board's free top corner through the same object.

#include "engine/math/Geometry.h"

class GameButtonsLayer;
class GameOverLayer;
class GameUpperLayer;
class LabelButton;
class Playground;
namespace engine {
class Node;
}

class GameScreenLayout final {
public:
    // The sizes the targets depend on, read from the parts before scaling.
    struct Measures {
        engine::Size restartLabel;  // the restart button's label
        float barHeight = 0.f;      // the button bar's height as last packed
        float headerHeight = 0.f;   // the header's height as last packed
    };

    // Where each part goes for one scale step and one on-screen board size.
    struct Targets {
        engine::Vec2 board;
        float restartRotation = 0.f;
        engine::Vec2 restart;
        engine::Size barSize;
        float barRotation = 0.f;
        engine::Vec2 bar;
        engine::Size headerSize;  // height 0 upright: the header packs its own height
        engine::Vec2 header;
        float headerScale = 1.f;  // the board's scale, or more where its texts would not read
    };

    // The four postures 0 ... 3 have a layout; any other value leaves the parts where they are.
    static bool hasLayout(int orientation) { return orientation >= 0 && orientation <= 3; }

    // Upright postures only: the board on the left and the header, bar, restart button and the
    // mode's item in a column on its right, the pair centred in the window (a landscape device
    // held upright). Off: the header, bar and buttons stacked above the board.
    void setSideBySide(bool sideBySide) { m_sideBySide = sideBySide; }
    bool isSideBySide() const { return m_sideBySide; }
    // The scale the parts are drawn at for the staff scale `scale`: stacked, smaller when the board
    // would not fit across the window; side by side, the room the window gives the board and its
    // column, all of it at the second zoom step and less at the first.
    float fittedScale(int orientation, float scale) const;

    // Visible origin and window size; the screen takes them once, at creation.
    void setVisibleRect(const engine::Rect& rect) { m_visibleRect = rect; }
    const engine::Rect& getVisibleRect() const { return m_visibleRect; }

    // The parts to place; all weak (children of the screen that outlive this object's use).
    void attach(Playground* board, LabelButton* restart, GameButtonsLayer* bar, GameUpperLayer* header,
                GameOverLayer* panel);

    Targets compute(int orientation, float scale, engine::Size board, const Measures& measures) const;
    Measures measure() const;
    // The board's size on screen at `scale`.
    engine::Size boardSizeAt(float scale) const;

    // Places every part for the posture at `scale`; nothing for a posture without a layout.
    void place(int orientation, float scale);
    // Moves and scales every part towards the targets of `scale` and `board` over `duration`.
    void zoom(int orientation, float duration, float scale, engine::Size board);

    // A mode's own item of unscaled size `item`: above the board's top-right corner upright (the
    // restart button's mirror), beside the board's far end from the restart button in landscape.
    engine::Vec2 cornerItemPosition(int orientation, float scale, engine::Size board,
                                    engine::Size item) const;
    void placeCornerItem(engine::Node* node, engine::Size item, int orientation, float scale) const;
    void zoomCornerItem(engine::Node* node, engine::Size item, int orientation, float duration, float scale,
                        engine::Size board) const;

private:
    // Stacked in a window squarer than a phone (less than 7:5 upright).
    bool isSquarish() const;
    // Places every part at the drawn scale `s`; returns `s`.
    float placeAt(int orientation, float s);
    // Stacked, the header is drawn at least at m_headerLeast (its texts legible), wider than the
    // board where the window has the room: the factor over the board's scale `s`.
    float headerBoost(int orientation, float s) const;

    engine::Rect m_visibleRect;          // visible origin and window size
    Playground* m_board = nullptr;       // weak: the screen's child
    LabelButton* m_restart = nullptr;    // weak: the screen's child
    GameButtonsLayer* m_bar = nullptr;   // weak: the screen's child
    GameUpperLayer* m_header = nullptr;  // weak: the screen's child
    GameOverLayer* m_panel = nullptr;    // weak: the screen's child
    bool m_sideBySide = false;           // set by the screen for a landscape posture drawn upright
    float m_headerLeast = 0.f;           // the header's scale at which its smallest text reads; 0: any
};
