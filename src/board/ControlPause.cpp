/*
 * Runs a callback on a node after a pause, reusing one stored sequence whenever it is idle.
 */
#include "board/ControlPause.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Node.h"

ControlPause::ControlPause() = default;
ControlPause::~ControlPause() = default;

void ControlPause::run(engine::Node& node, int tag, float seconds, const std::function<void()>& onEnd) {
    // A sequence that still has a target belongs to a run in progress, so it is left untouched and
    // a new one is built.
    if (!m_sequence || m_sequence->getTarget() != nullptr) {
        m_wait = engine::DelayTime::create(seconds);
        m_sequence = engine::Sequence::create(m_wait.get(), engine::CallFunc::create(onEnd));
        m_seconds = seconds;
    } else if (m_seconds != seconds) {
        m_wait->init(seconds);
        m_sequence->retime();
        m_seconds = seconds;
    }
    m_sequence->setTag(tag);
    node.runAction(m_sequence.get());
}
