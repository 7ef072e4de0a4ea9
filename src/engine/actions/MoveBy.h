#pragma once
// Moves the target by an offset from its position when the action starts; repeating it moves on
// from where the previous run ended.

#include "engine/math/Geometry.h"
#include "engine/nodes/Action.h"

namespace engine {

class MoveBy final : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 m_delta;
    Vec2 m_start;  // the target's position when the action started
    Vec2 m_end;    // m_start + m_delta
};

}  // namespace engine
