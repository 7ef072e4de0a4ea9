#pragma once
// One animated arrow of the tutorial: a sprite that remembers the point its repeating nudge moves
// it to, so the animation can be started again after the arrow was placed.

#include "engine/math/Geometry.h"
#include "engine/nodes/Sprite.h"

namespace engine {
class Texture2D;
}

namespace TUTORIAL {

// The two arrow pictures: the plus arrow marks tiles that will merge, the move arrow the way a
// tile slides.
enum arrowTypes : int {
    ARROW_PLUS = 0,
    ARROW_MOVE = 1,
};

}  // namespace TUTORIAL

class TutorialArrow final : public engine::Sprite {
public:
    // Null when the texture is null.
    static TutorialArrow* create(engine::Texture2D* texture);

    virtual engine::Vec2 getToMovePosition() const { return m_toMovePosition; }
    virtual void setToMovePosition(const engine::Vec2& position) { m_toMovePosition = position; }

    const char* getDescription() const override { return "TutorialArrow"; }

private:
    engine::Vec2 m_toMovePosition{0.f, 0.f};  // where the repeating nudge goes; (0, 0) until placed
};
