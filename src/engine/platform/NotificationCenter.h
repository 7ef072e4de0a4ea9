#pragma once
// Named notifications between parts of the game. Observers register a callback for a name under
// a target (any object, used only as a key for removal); a post calls the observers of that name
// in registration order, on the game thread. Other threads use the queued post, which the
// director delivers once a frame, in arrival order.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Ref;

class NotificationCenter final {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // Game thread only. Returns false (and changes nothing) when `target` already observes
    // `name`, or the callback is empty. An observer added during a post is called from the next
    // post of its name on.
    bool addObserver(const void* target, const std::string& name, Callback callback);
    // Safe during a post: a removed observer is not called any more, even by the running post.
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers were removed.
    std::size_t removeAllObservers(const void* target);
    bool hasObserver(const void* target, const std::string& name) const;
    std::size_t getObserverCount() const { return m_observers.size(); }

    // Calls the observers of `name` now (game thread); `object` is kept alive during the post.
    void postNotification(const std::string& name, Ref* object = nullptr);

    // Any thread. Retains `object` (under the queue's lock) until the notification is delivered.
    // Reference counts are not atomic: once another thread has posted an object, it must not
    // retain or release it any more, and the game thread must not be using it during the call.
    // Worker threads therefore hand over their own reference with the next function instead.
    void postNotificationQueued(const std::string& name, Ref* object = nullptr);
    // Any thread. Takes over one reference the caller owns (no retain): the usual form for a
    // fresh object made on a worker thread, which then never touches it again.
    void postNotificationQueuedTakingReference(const std::string& name, Ref* object);
    // Game thread: posts what was queued before this call, in arrival order (posts queued while
    // it runs wait for the next call). Each object then goes to the autorelease pool, so
    // observers may use it until the end of the frame.
    void dispatchQueued();
    std::size_t getQueuedCount() const;

    // Drops every observer and queued notification (tests).
    void reset();

private:
    struct Observer {
        const void* target = nullptr;  // weak: a key only
        std::string name;
        Callback callback;
        bool removed = false;
    };
    struct Queued {
        std::string name;
        Ref* object = nullptr;  // one reference owned by the queue
    };

    std::vector<std::shared_ptr<Observer>> m_observers;  // registration order

    mutable std::mutex m_queueMutex;
    std::vector<Queued> m_queue;  // guarded by m_queueMutex
};

}  // namespace engine
