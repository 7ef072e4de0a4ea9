#pragma once
// Calls a function once, at once; inside a Sequence, when the sequence's time reaches it. The
// function may stop actions or remove the target: the action manager keeps both alive meanwhile.

#include <functional>

#include "engine/nodes/Action.h"

namespace engine {

class CallFunc final : public ActionInstant {
public:
    // Null when `function` is empty.
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    std::function<void()> m_function;
};

}  // namespace engine
