#pragma once
// The pause after which a board takes input again: one delay-then-call action, built once and
// run again every turn (a turn builds no action for it), retimed when another length is asked.

#include <functional>

#include "engine/base/RefPtr.h"

namespace engine {
class DelayTime;
class Node;
class Sequence;
}  // namespace engine

class ControlPause final {
public:
    // Out of line: the actions' types are complete only there.
    ControlPause();
    ~ControlPause();
    ControlPause(const ControlPause&) = delete;
    ControlPause& operator=(const ControlPause&) = delete;

    // Runs `onEnd` on `node` after `seconds`, under `tag`. The first call's `onEnd` is kept for
    // every run until a run still going needs a fresh action.
    void run(engine::Node& node, int tag, float seconds, const std::function<void()>& onEnd);

private:
    engine::RefPtr<engine::Sequence> m_sequence;  // null until the first run
    engine::RefPtr<engine::DelayTime> m_wait;     // inside m_sequence, retimed per length
    float m_seconds = -1.f;                       // the length m_sequence runs with now
};
