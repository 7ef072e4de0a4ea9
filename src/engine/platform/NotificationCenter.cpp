/*
 * Delivers named notifications by a linear search through one observer list, either at once or
 * from a queue that dispatchQueued feeds into the same immediate post. Removal both erases an
 * observer from the list and marks it, because a running post works on its own copy of the
 * pointers. The mutex covers the queue but not the observer list.
 */
#include "engine/platform/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Context.h"
#include "engine/base/Ref.h"

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    return &Context::current().get<NotificationCenter>(
        [] { return std::unique_ptr<NotificationCenter>(new NotificationCenter()); });
}

bool NotificationCenter::addObserver(const void* target, const std::string& name, Callback callback) {
    // Refusing duplicates keeps each pair of target and name unique, so removeObserver has at most
    // one entry to erase.
    if (!callback || hasObserver(target, name))
        return false;
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->name = name;
    observer->callback = std::move(callback);
    m_observers.push_back(std::move(observer));
    return true;
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    std::erase_if(m_observers, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->target != target || observer->name != name)
            return false;
        // Erasing only changes m_observers; the flag is what a running post sees through the
        // pointer in its snapshot.
        observer->removed = true;
        return true;
    });
}

std::size_t NotificationCenter::removeAllObservers(const void* target) {
    return std::erase_if(m_observers, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->target != target)
            return false;
        observer->removed = true;
        return true;
    });
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const std::shared_ptr<Observer>& observer) {
                           return observer->target == target && observer->name == name;
                       });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    const RefPtr<Ref> keepAlive(object);
    // A snapshot, so observers may add or remove observers; the shared pointers keep a callback
    // alive while it runs even if its observer is removed meanwhile.
    std::vector<std::shared_ptr<Observer>> matching;
    for (const std::shared_ptr<Observer>& observer : m_observers) {
        if (observer->name == name)
            matching.push_back(observer);
    }
    for (const std::shared_ptr<Observer>& observer : matching) {
        // Tested just before each call, since an earlier callback in this loop may have removed
        // this observer.
        if (!observer->removed)
            observer->callback(object);
    }
}

void NotificationCenter::postNotificationQueued(const std::string& name, Ref* object) {
    const std::lock_guard lock(m_queueMutex);
    // Retaining and queueing under one lock means the game thread cannot take the entry and give
    // up its reference before the retain has happened.
    if (object != nullptr)
        object->retain();
    m_queue.push_back({name, object});
}

void NotificationCenter::postNotificationQueuedTakingReference(const std::string& name, Ref* object) {
    const std::lock_guard lock(m_queueMutex);
    m_queue.push_back({name, object});
}

void NotificationCenter::dispatchQueued() {
    std::vector<Queued> batch;
    {
        const std::lock_guard lock(m_queueMutex);
        // The swap empties the queue and ends the locked section before callbacks run, so an
        // observer can queue another notification without locking the mutex twice.
        batch.swap(m_queue);
    }
    // The queue's references go to the pool first, so nothing leaks whatever the observers do.
    for (const Queued& queued : batch) {
        if (queued.object != nullptr)
            queued.object->autorelease();
    }
    for (const Queued& queued : batch)
        postNotification(queued.name, queued.object);
}

std::size_t NotificationCenter::getQueuedCount() const {
    const std::lock_guard lock(m_queueMutex);
    return m_queue.size();
}

void NotificationCenter::reset() {
    // Marked before the list is cleared, so a post that is under way skips the observers it has
    // not reached yet.
    for (const std::shared_ptr<Observer>& observer : m_observers)
        observer->removed = true;
    m_observers.clear();
    std::vector<Queued> dropped;
    {
        const std::lock_guard lock(m_queueMutex);
        dropped.swap(m_queue);
    }
    // Releases happen after the lock is gone, because a last release could run a destructor that
    // uses the queue.
    for (const Queued& queued : dropped) {
        if (queued.object != nullptr)
            queued.object->release();
    }
}

}  // namespace engine
