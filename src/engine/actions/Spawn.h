#pragma once
// Runs actions side by side from the same start; its duration is the longest of theirs, and each
// inner action finishes (landing on its end) when its own duration has passed.

#include <concepts>
#include <initializer_list>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Action.h"

namespace engine {

class Spawn final : public ActionInterval {
public:
    // Null when the list is empty or holds a null action.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <typename... Actions>
    requires(sizeof...(Actions) > 0 && (std::convertible_to<Actions*, FiniteTimeAction*> &&
                                        ...)) static Spawn* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }

    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool finished = false;
    };

    std::vector<Part> m_actions;
};

}  // namespace engine
