/*
 * Compares a touch's travel with the swipe length, and keeps one flag so that a touch is answered
 * once until beginTouch clears it.
 */
#include "board/SwipeRecognizer.h"

#include <cmath>
#include <cstdlib>

// With a length of 54, a travel of 54.9 is cut to 54 and does not pass, while 55 does. The
// differences are start minus current, so a positive dx means the finger went left.
SwipeRecognizer::Direction SwipeRecognizer::directionOf(const engine::Vec2& start,
                                                        const engine::Vec2& current) const {
    const float dx = start.x - current.x;
    if (static_cast<float>(std::abs(static_cast<long long>(dx))) > m_length)
        return dx > 0.f ? LEFT : RIGHT;
    const float dy = start.y - current.y;
    if (static_cast<float>(std::abs(static_cast<long long>(dy))) > m_length)
        return dy > 0.f ? DOWN : UP;
    return NONE;
}

SwipeRecognizer::Direction SwipeRecognizer::nearestDirection(const engine::Vec2& travel) {
    if (std::abs(travel.x) >= std::abs(travel.y))
        return travel.x >= 0.f ? RIGHT : LEFT;
    return travel.y >= 0.f ? UP : DOWN;
}

engine::Vec2 SwipeRecognizer::stepOf(int direction) {
    switch (direction) {
        case RIGHT:
            return engine::Vec2(1.f, 0.f);
        case LEFT:
            return engine::Vec2(-1.f, 0.f);
        case UP:
            return engine::Vec2(0.f, 1.f);
        case DOWN:
            return engine::Vec2(0.f, -1.f);
        default:
            return engine::Vec2();
    }
}

// Travel that is still too short leaves the flag clear, so the same touch can be tried again as it
// moves on.
SwipeRecognizer::Direction SwipeRecognizer::swipe(const engine::Vec2& start, const engine::Vec2& current) {
    if (m_handled)
        return NONE;
    const Direction direction = directionOf(start, current);
    if (direction != NONE)
        m_handled = true;
    return direction;
}
