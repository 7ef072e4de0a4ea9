#pragma once
// Runs actions one after another; its duration is the sum of theirs. Time, not steps, drives it:
// when one delta carries the sequence past several actions, each of them still finishes (interval
// actions land on their end, instant ones happen exactly once) in order, and an instant action
// right after an interval one happens in the step that ends the interval one. If an inner action
// stops the sequence (a CallFunc stopping its node's actions, RemoveSelf), the rest does not run.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Action.h"

namespace engine {

class Sequence final : public ActionInterval {
public:
    // Null when the list is empty or holds a null action.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <typename... Actions>
    requires(sizeof...(Actions) > 0 && (std::convertible_to<Actions*, FiniteTimeAction*> &&
                                        ...)) static Sequence* create(Actions*... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }

    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    std::size_t size() const { return m_actions.size(); }
    // Reads the parts' durations again after one of them changed (a sequence kept to run again
    // with another delay), so that it needs no new parts; false, and nothing changes, while it runs.
    bool retime();

private:
    enum class State : std::uint8_t { Waiting, Running, Finished };
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double start = 0.0;  // seconds from the start of the sequence
        State state = State::Waiting;
    };

    std::vector<Part> m_actions;
};

}  // namespace engine
