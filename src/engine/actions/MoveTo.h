#pragma once
// Moves the target in a straight line from its position when the action starts to a fixed one.

#include "engine/math/Geometry.h"
#include "engine/nodes/Action.h"

namespace engine {

class MoveTo final : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 m_start;  // the target's position when the action started
    Vec2 m_end;
};

}  // namespace engine
