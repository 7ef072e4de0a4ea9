#pragma once
// Turns a touch's travel into one board direction: the first axis whose travel passes the swipe
// length decides, and each touch gives at most one swipe.

#include "engine/math/Geometry.h"

class SwipeRecognizer final {
public:
    // The board's direction codes.
    enum Direction : int { RIGHT = 0, LEFT = 1, UP = 2, DOWN = 3, NONE = 4 };

    float getLength() const { return m_length; }
    void setLength(float length) { m_length = length; }

    // From start to current: the horizontal travel first, then the vertical one, each cut to
    // whole points before it is compared; NONE while neither passes the length.
    Direction directionOf(const engine::Vec2& start, const engine::Vec2& current) const;

    // The axis a travel goes furthest along (the horizontal one on a tie), and its sign.
    static Direction nearestDirection(const engine::Vec2& travel);
    // One point of travel that way; none for NONE or an unknown code.
    static engine::Vec2 stepOf(int direction);

    // The current touch's swipe: its direction the first time its travel passes the length,
    // after which the touch is handled and gives NONE.
    Direction swipe(const engine::Vec2& start, const engine::Vec2& current);

    // A new touch, which may give one swipe.
    void beginTouch() { m_handled = false; }

private:
    float m_length = 1.f;    // 1 until read from the settings
    bool m_handled = false;  // the current touch already gave its swipe
};
