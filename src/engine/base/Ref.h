#pragma once
// Intrusive reference counting for engine objects: a new object starts with one reference owned by
// its creator; `autorelease` hands that reference to the current autorelease pool, which drops it
// at the end of the frame, so an object nobody retained by then is destroyed.

#include <atomic>

namespace engine {

// The count is atomic so that an object handed to another thread (a queued notification, say) may
// be retained or released there; everything else about engine objects stays on the game thread.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object deletes itself when the count reaches zero.
    void release();
    // Puts the object in the current pool; returns `this` for chaining in factories.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount.load(std::memory_order_relaxed); }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    std::atomic<unsigned> m_referenceCount{1};
};

// Two-phase creation for engine classes: allocate, run `init(args...)`, autorelease, or return
// null when init fails. Factories of subclasses are one line: `return makeAutoreleased<T>(...)`.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
