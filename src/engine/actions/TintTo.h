#pragma once
// Changes the target's colour from its colour when the action starts to a fixed one, channel by
// channel (rounded to the nearest step).

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/nodes/Action.h"

namespace engine {

class TintTo final : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    bool init(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B m_start;  // the target's colour when the action started
    Color3B m_end;
};

}  // namespace engine
