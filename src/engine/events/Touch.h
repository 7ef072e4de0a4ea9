#pragma once
// One finger (or the mouse) on the screen, from touch-down to lift: its id and its start, previous
// and current locations in world points (origin bottom-left, y up). The dispatcher owns and
// updates it; handlers read it.

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

class Touch final : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    // Start, previous and current location all become `location`.
    bool init(int id, const Vec2& location);

    int getId() const { return m_id; }
    const Vec2& getLocation() const { return m_location; }
    // Where the touch was before the last move (its start until it first moves).
    const Vec2& getPreviousLocation() const { return m_previousLocation; }
    const Vec2& getStartLocation() const { return m_startLocation; }
    // The last move: current minus previous location.
    Vec2 getDelta() const { return m_location - m_previousLocation; }

    // The current location becomes the previous one.
    void moveTo(const Vec2& location);

private:
    int m_id = 0;
    Vec2 m_startLocation;
    Vec2 m_previousLocation;
    Vec2 m_location;
};

}  // namespace engine
