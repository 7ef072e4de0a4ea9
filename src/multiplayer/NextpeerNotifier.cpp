/*
 * Runs a per-frame callback on an engine scheduler that moves events from the queue to the
 * notification centre. start registers it and stop removes it; both first ask isSchedulerAlive,
 * because the director's scheduler can vanish while this object still points to it.
 */
#include "multiplayer/NextpeerNotifier.h"

#include "engine/base/Scheduler.h"
#include "engine/nodes/Director.h"
#include "engine/platform/NotificationCenter.h"

namespace nextpeer {

NextpeerNotifier::~NextpeerNotifier() {
    stop();
}

void NextpeerNotifier::start(engine::Scheduler* scheduler) {
    const bool onDirector = scheduler == nullptr;
    if (onDirector)
        scheduler = engine::Director::getInstance()->getScheduler();
    if (m_scheduler == scheduler && isSchedulerAlive())
        return;
    // Must precede the assignments below: stop unschedules from the old m_scheduler and judges it
    // by the old flag.
    stop();
    m_scheduler = scheduler;
    m_onDirectorScheduler = onDirector;
    m_scheduler->schedule([this](float) { notify(); }, this, 0.f, false, kScheduleKey);
}

void NextpeerNotifier::stop() {
    // A scheduler that is gone is only forgotten, never called.
    if (m_scheduler != nullptr && isSchedulerAlive())
        m_scheduler->unschedule(kScheduleKey, this);
    m_scheduler = nullptr;
}

bool NextpeerNotifier::isSchedulerAlive() const {
    // At process end, or after a test replaced the director, the director's old scheduler is gone.
    // Other schedulers outlive the notifier by contract.
    if (m_scheduler == nullptr)
        return false;
    if (!m_onDirectorScheduler)
        return true;
    const engine::Director* director = engine::Director::getInstanceIfExists();
    return director != nullptr && director->getScheduler() == m_scheduler;
}

std::size_t NextpeerNotifier::notify() {
    if (m_queue == nullptr)
        return 0;
    return m_queue->deliver([](const std::string& name, engine::Ref* object) {
        engine::NotificationCenter::getInstance()->postNotification(name, object);
    });
}

}  // namespace nextpeer
