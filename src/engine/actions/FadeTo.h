#pragma once
// Changes the target's opacity from its opacity when the action starts to a fixed one (rounded to
// the nearest step). FadeIn and FadeOut are the fades to 255 and to 0.

#include <cstdint>

#include "engine/nodes/Action.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::uint8_t m_start = 255;  // the target's opacity when the action started
    std::uint8_t m_end = 255;
};

}  // namespace engine
