#pragma once
// The base of timed actions. An action runs on one target node, stepped by the ActionManager with
// the frame's delta; interval actions map their elapsed time to t in 0..1 and `update(t)` applies
// it, so the last step lands exactly on t = 1. Composites (Sequence, Spawn, Repeat, eases) drive
// their inner actions through `update(t)` with the inner action's own t, never through `step`.
// Property actions read the target's value in `startWithTarget` and move from it ("By" actions add
// to it); their `update` checks for a null target, which a composite stopped mid-step leaves.

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy that has not started; Sequence, Repeat and friends clone their inner actions.
    virtual Action* clone() const = 0;

    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; the target is no longer touched after it.
    // Overrides must call the base: a null target is how the manager tells a running action from
    // an idle one (running an action that already runs is ignored).
    virtual void stop();
    virtual bool isDone() const;
    virtual void step(float dt) = 0;
    // t in 0..1 for interval actions; 1 for instant ones.
    virtual void update(float t);

    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;  // weak: the action manager retains the target while the action runs
    int m_tag = INVALID_TAG;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    float getDuration() const { return m_duration; }

protected:
    float m_duration = 0.f;
};

// Runs over `duration` seconds of frame time: after steps whose deltas add up to the duration it
// is done, and the last `update` receives exactly 1.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    double m_elapsed = 0.0;
    bool m_done = false;
};

// Happens in one step (its first); inside a Sequence it happens once, when the sequence's time
// reaches it, even if one large delta carries the sequence past it.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }

protected:
    bool m_done = false;
};

}  // namespace engine
